// TheftSrv.exe under Wine's service manager: the commands of its pipe, its reports to a tracking
// service on 127.0.0.1 (testing/tracker.py, which runs this program and is driven over its
// "/control/" requests), its stop, and the refusal of setting changes from other users.
#include "theftsrv/PipeServer.h"
#include "theftsrv/Reporter.h"
#include "theftsrv/Service.h"
#include "theftsrv/TheftState.h"
#include "theftsrv/testing/TrackerClient.h"
#include "core/registry/Registry.h"
#include <gtest/gtest.h>
#include <winsock2.h>
#include <windows.h>
#include <initializer_list>
#include <string>
#include <vector>

namespace Velmorak {
namespace TheftSrv {
namespace {

const wchar_t kNoReply[] = L"<no reply>";
// Generous bounds for a loaded machine: the waits end as soon as their condition holds.
const DWORD kWaitMs = 120000;

std::wstring W(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

std::wstring Word(const std::wstring& lastResult)
{
    return lastResult.substr(lastResult.find_last_of(L' ') + 1);
}

std::wstring ModuleDir()
{
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring path(module);
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

using TrackerClient::Control;
using TrackerClient::Logged;
using TrackerClient::TrackerPort;

void SetReply(const std::string& reply, int segments = 1)
{
    ASSERT_TRUE(TrackerClient::SetReply(reply, segments));
}

// A port on 127.0.0.1 where nothing listens.
int ClosedPort()
{
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    int size = sizeof(address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    closesocket(s);
    return ntohs(address.sin_port);
}

// One request as the front end sends it; the reply, or kNoReply.
std::wstring Ask(const std::wstring& request)
{
    HANDLE pipe = INVALID_HANDLE_VALUE;
    const DWORD start = GetTickCount();
    while ((pipe = CreateFileW(kPipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr))
           == INVALID_HANDLE_VALUE) {
        if (GetTickCount() - start > kWaitMs)
            return L"<no pipe>";
        if (GetLastError() != ERROR_PIPE_BUSY || !WaitNamedPipeW(kPipeName, 1000))
            Sleep(50);
    }
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
    DWORD count = 0;
    std::wstring reply = kNoReply;
    if (WriteFile(pipe, request.data(), DWORD(request.size() * sizeof(wchar_t)), &count, nullptr)) {
        wchar_t buffer[kPipeMessageBytes / sizeof(wchar_t) + 1] = {};
        if (ReadFile(pipe, buffer, kPipeMessageBytes, &count, nullptr))
            reply.assign(buffer, count / sizeof(wchar_t));
    }
    CloseHandle(pipe);
    return reply;
}

// Requests sent one after another, each with the reply it must get.
struct PipeExchange {
    std::wstring request;
    std::wstring reply;
};

void ExpectReplies(std::initializer_list<PipeExchange> exchanges)
{
    for (const PipeExchange& exchange : exchanges) {
        SCOPED_TRACE(testing::PrintToString(exchange.request));
        EXPECT_EQ(Ask(exchange.request), exchange.reply);
    }
}

// Waits until LASTRESULT ends with the word (or, with none given, with a word other than
// WORKING); the last text seen.
std::wstring WaitForResult(const wchar_t* word = nullptr)
{
    const DWORD start = GetTickCount();
    std::wstring result;
    do {
        result = Ask(L"LASTRESULT");
        if (word ? Word(result) == word : Word(result) != L"WORKING")
            break;
        Sleep(50);
    } while (GetTickCount() - start < kWaitMs);
    return result;
}

std::wstring ConfigString(const wchar_t* name)
{
    TStrW text;
    if (RegistryReadString(HKEY_LOCAL_MACHINE, kConfigKey, name, text) != 0)
        return L"<missing>";
    return W(text);
}

DWORD ConfigDWORD(const wchar_t* name)
{
    DWORD value = 0xFFFFFFFF;
    (void)RegistryReadDWORD(HKEY_LOCAL_MACHINE, kConfigKey, name, value);
    return value;
}

class CServiceManager {
public:
    CServiceManager() : m_manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS)) {}
    ~CServiceManager()
    {
        if (m_manager)
            CloseServiceHandle(m_manager);
    }
    SC_HANDLE Handle() const { return m_manager; }

private:
    SC_HANDLE m_manager;
};

DWORD ServiceState(SC_HANDLE service)
{
    SERVICE_STATUS status = {};
    return QueryServiceStatus(service, &status) ? status.dwCurrentState : 0;
}

bool WaitForState(SC_HANDLE service, DWORD state)
{
    const DWORD start = GetTickCount();
    while (ServiceState(service) != state) {
        if (GetTickCount() - start > kWaitMs)
            return false;
        Sleep(50);
    }
    return true;
}

// The service as the front end installs it, in the prefix's system folder; no configuration
// before and after each case.
class TheftService : public testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
        ASSERT_NE(TrackerPort(), 0) << "run by testing/tracker.py";
        Remove();
        (void)DeleteConfigKeyTree(HKEY_LOCAL_MACHINE, kConfigKey);
        wchar_t system[MAX_PATH] = {};
        GetSystemDirectoryW(system, MAX_PATH);
        m_program = std::wstring(system) + L"\\TheftSrv.exe";
        ASSERT_TRUE(CopyFileW((ModuleDir() + L"TheftSrv.exe").c_str(), m_program.c_str(), FALSE)) << GetLastError();
        CServiceManager manager;
        ASSERT_NE(manager.Handle(), nullptr);
        SC_HANDLE service = CreateServiceW(manager.Handle(), kServiceName, kDisplayName, SERVICE_ALL_ACCESS,
                                           SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                           m_program.c_str(), nullptr, nullptr, nullptr, nullptr, nullptr);
        ASSERT_NE(service, nullptr) << GetLastError();
        CloseServiceHandle(service);
        m_target = L"SETTARGET:http://127.0.0.1:" + std::to_wstring(TrackerPort())
                   + L"/?area=antitheft-sossignal&product=x";
    }
    void TearDown() override
    {
        Remove();
        (void)DeleteConfigKeyTree(HKEY_LOCAL_MACHINE, kConfigKey);
        if (!m_program.empty())
            DeleteFileW(m_program.c_str());
        WSACleanup();
    }
    static void Remove()
    {
        CServiceManager manager;
        SC_HANDLE service = OpenServiceW(manager.Handle(), kServiceName, SERVICE_ALL_ACCESS);
        if (!service)
            return;
        SERVICE_STATUS status = {};
        if (ControlService(service, SERVICE_CONTROL_STOP, &status)) {
            EXPECT_TRUE(WaitForState(service, SERVICE_STOPPED));
        }
        EXPECT_TRUE(DeleteService(service)) << GetLastError();
        CloseServiceHandle(service);
    }
    // Started and answering on its pipe.
    static void Start()
    {
        CServiceManager manager;
        SC_HANDLE service = OpenServiceW(manager.Handle(), kServiceName, SERVICE_ALL_ACCESS);
        ASSERT_NE(service, nullptr);
        ASSERT_TRUE(StartServiceW(service, 0, nullptr)) << GetLastError();
        EXPECT_TRUE(WaitForState(service, SERVICE_RUNNING));
        CloseServiceHandle(service);
        ASSERT_NE(Ask(L"ISACTIVE"), L"<no pipe>");
    }
    // Stopped as `sc stop` does it.
    static void Stop()
    {
        CServiceManager manager;
        SC_HANDLE service = OpenServiceW(manager.Handle(), kServiceName, SERVICE_ALL_ACCESS);
        ASSERT_NE(service, nullptr);
        SERVICE_STATUS status = {};
        ASSERT_TRUE(ControlService(service, SERVICE_CONTROL_STOP, &status)) << GetLastError();
        EXPECT_TRUE(WaitForState(service, SERVICE_STOPPED));
        CloseServiceHandle(service);
    }

    std::wstring m_program;
    std::wstring m_target;
};

// A first start with an empty key, each command of the pipe, and requests that are not whole.
TEST_F(TheftService, FirstStartAndCommands)
{
    Start();
    const std::wstring first = Ask(L"LASTRESULT");
    EXPECT_TRUE(Word(first) == L"INITIALIZE" || Word(first) == L"INACTIVE") << testing::PrintToString(first);
    const std::wstring inactive = WaitForResult(L"INACTIVE");
    EXPECT_EQ(Word(inactive), L"INACTIVE");
    // date, time, word: the time may hold a space of its own
    EXPECT_GE(std::count(inactive.begin(), inactive.end(), L' '), 2) << testing::PrintToString(inactive);

    const std::wstring address(118, L'a');
    ExpectReplies({
        {L"GETGUID", L"NOGUID"},
        {L"GETURLSAVETIME", L"NOSAVETIME"},
        {L"connect", L"UNKNOWN"},
        {L"CONNECT", L"NOURL"},
        {L"ISACTIVE", L"INACTIVE"},
        {L"CONNECT ", L"UNKNOWN"},
        {L"SETTARGET:" + address, L"OK"},
        {L"ENABLE", L"OK"},
        {L"ISACTIVE", L"ACTIVE"},
        {L"TERMINATE", kNoReply},
        {L"DISABLE", L"OK"},
        {L"ISACTIVE", L"INACTIVE"},
    });
    EXPECT_EQ(ConfigString(L"AntiTheftServer"), address);
    EXPECT_EQ(ConfigDWORD(L"ServiceActive"), 0u);
    EXPECT_EQ(Word(Ask(L"LASTRESULT")), L"INACTIVE");
    EXPECT_EQ(Ask(L"ENABLE"), L"OK");
    EXPECT_EQ(ConfigDWORD(L"ServiceActive"), 1u);

    // an address of the documented length is taken whole; a request longer than the longest
    // SETTARGET is refused in so many words and changes nothing, not even as its first part
    const std::wstring longest(kMaxTargetChars, L'l');
    EXPECT_EQ(Ask(L"SETTARGET:" + longest), L"OK");
    EXPECT_EQ(ConfigString(L"AntiTheftServer"), longest);
    for (const std::wstring& tooLong :
         {L"SETTARGET:" + std::wstring(kMaxTargetChars + 1, L'b'), L"DISABLE" + std::wstring(3000, L' ')}) {
        SCOPED_TRACE(tooLong.size());
        EXPECT_EQ(Ask(tooLong), kTooLongReply);
    }
    EXPECT_EQ(ConfigString(L"AntiTheftServer"), longest);
    EXPECT_EQ(Ask(L"ISACTIVE"), L"ACTIVE");
    EXPECT_EQ(Ask(L"GETGUID"), L"NOGUID") << "the server goes on";

    // the next start reads the long address back: a report can be made due
    EXPECT_EQ(Ask(L"DISABLE"), L"OK");
    Stop();
    Start();
    EXPECT_EQ(Ask(L"CONNECT"), L"OK");
}

// A client that connects and sends nothing holds one instance of the pipe for a while: the others
// serve meanwhile, and the silent one is dropped.
TEST_F(TheftService, SilentClientBlocksNoOne)
{
    Start();
    HANDLE silent = CreateFileW(kPipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(silent, INVALID_HANDLE_VALUE) << GetLastError();
    EXPECT_EQ(Ask(L"GETGUID"), L"NOGUID");
    EXPECT_EQ(Ask(L"ISACTIVE"), L"INACTIVE");
    // the server lets go of it: its read ends without a reply
    struct CRead {
        HANDLE pipe;
        BOOL read = TRUE;
        DWORD error = 0;
    } read = {silent};
    HANDLE reader = CreateThread(
        nullptr, 0,
        [](void* data) WINAPI -> DWORD {
            auto* r = static_cast<CRead*>(data);
            wchar_t buffer[kPipeMessageBytes / sizeof(wchar_t)] = {};
            DWORD count = 0;
            r->read = ReadFile(r->pipe, buffer, sizeof(buffer), &count, nullptr);
            r->error = GetLastError();
            return 0;
        },
        &read, 0, nullptr);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(WaitForSingleObject(reader, kWaitMs), WAIT_OBJECT_0);
    CloseHandle(reader);
    EXPECT_FALSE(read.read);
    EXPECT_NE(read.error, DWORD(ERROR_MORE_DATA));
    CloseHandle(silent);
    EXPECT_EQ(Ask(L"GETGUID"), L"NOGUID");
}

// While another process owns the pipe's name the service does not start: it reports STOPPED with
// its own exit code, and no client can mistake the other process for it. Once the name is free
// it starts as usual.
TEST_F(TheftService, NameTakenStopsTheStart)
{
    HANDLE squatter = CreateNamedPipeW(kPipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE,
                                       PIPE_UNLIMITED_INSTANCES, 256, 256, 100, nullptr);
    ASSERT_NE(squatter, INVALID_HANDLE_VALUE) << GetLastError();
    {
        CServiceManager manager;
        SC_HANDLE service = OpenServiceW(manager.Handle(), kServiceName, SERVICE_ALL_ACCESS);
        ASSERT_NE(service, nullptr);
        (void)StartServiceW(service, 0, nullptr);  // its end is what counts
        const DWORD start = GetTickCount();
        SERVICE_STATUS status = {};
        while (QueryServiceStatus(service, &status)
               && (status.dwCurrentState != SERVICE_STOPPED || status.dwWin32ExitCode == NO_ERROR)
               && GetTickCount() - start < kWaitMs)
            Sleep(50);
        EXPECT_EQ(status.dwCurrentState, DWORD(SERVICE_STOPPED));
        EXPECT_EQ(status.dwWin32ExitCode, DWORD(ERROR_SERVICE_SPECIFIC_ERROR));
        EXPECT_EQ(status.dwServiceSpecificExitCode, 1u);
        CloseServiceHandle(service);
    }
    CloseHandle(squatter);
    Start();
    EXPECT_EQ(Ask(L"GETGUID"), L"NOGUID");
}

// A stop while a client holds the pipe without a word: the pipe server ends at once, so the stop
// routine does not give up on it.
TEST_F(TheftService, StopWithSilentClient)
{
    State().Reset();
    ASSERT_EQ(InitializeService(), 1);
    HANDLE silent = INVALID_HANDLE_VALUE;
    for (const DWORD start = GetTickCount(); silent == INVALID_HANDLE_VALUE && GetTickCount() - start < kWaitMs;)
        silent = CreateFileW(kPipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(silent, INVALID_HANDLE_VALUE);
    EXPECT_EQ(ServiceControlHandler(SERVICE_CONTROL_STOP, 0, nullptr, nullptr), DWORD(NO_ERROR));
    EXPECT_EQ(State().pipeServerFinished.load(), 1);
    EXPECT_EQ(State().reporterFinished.load(), 1);
    CloseHandle(silent);
    State().Reset();
}

// The stored address is read back up to the documented length; a longer value is not read.
TEST_F(TheftService, StoredAddressLength)
{
    const struct {
        size_t length;
        size_t read;
    } rows[] = {{kMaxTargetChars, kMaxTargetChars}, {kMaxTargetChars + 1, 0}, {129, 129}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.length);
        State().Reset();
        const std::wstring address(row.length, L'x');
        ASSERT_EQ(RegistryWriteString(HKEY_LOCAL_MACHINE, kConfigKey, L"AntiTheftServer", address.c_str()), 0);
        ReadConfiguration();
        EXPECT_EQ(W(State().ServerAddress()).size(), row.read);
    }
    State().Reset();
}

// Reports to the tracking service: the request as it relies on it, and each kind of reply.
TEST_F(TheftService, Reports)
{
    Start();
    const std::string port = std::to_string(TrackerPort());
    const std::string ok = "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\n\r\n";

    // nothing listens: no connection, and the report waits for the next CONNECT
    EXPECT_EQ(Ask(L"SETTARGET:http://127.0.0.1:" + std::to_wstring(ClosedPort()) + L"/?x=1"), L"OK");
    EXPECT_EQ(Ask(L"ENABLE"), L"OK");
    EXPECT_EQ(Ask(L"CONNECT"), L"OK");
    EXPECT_EQ(Word(WaitForResult(L"NOCONNECTION")), L"NOCONNECTION");

    EXPECT_EQ(Ask(m_target), L"OK");
    const std::string guid130(130, 'g');
    const struct {
        const char* name;
        std::string reply;
        int segments;
        const char* sentGuid;
        const wchar_t* word;
        const wchar_t* guid;
        const wchar_t* saveTime;
    } rows[] = {
        {"ok", ok + "[AntiTheft]\r\nstatus=ok\r\nguid=abc\r\nlogdays=30\r\n", 1, "", L"OK", L"abc", L"30"},
        {"five segments", ok + "[AntiTheft]\r\nstatus=ok\r\nlogdays=31\r\nguid={5-seg}\r\n", 5, "abc", L"OK",
         L"{5-seg}", L"31"},
        {"no block", ok + "status=ok\r\nguid=zzz\r\n", 1, "%7B5-seg%7D", L"UNEXPECTED", L"{5-seg}", L"31"},
        {"GUID of 130 characters", ok + "[AntiTheft]\r\nstatus=ok\r\nguid=" + guid130 + "\r\n", 1, "%7B5-seg%7D",
         L"UNEXPECTED", L"{5-seg}", L"31"},
        {"logdays to the end", ok + "[AntiTheft]\r\nguid=abc\r\nlogdays=45", 1, "%7B5-seg%7D", L"OK", L"abc", L"45"},
        {"deprecated", ok + "[AntiTheft]\r\nstatus=deprecated\r\nguid=new\r\n", 1, "abc", L"DEPRECATED", L"abc",
         L"45"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_EQ(Control("/control/clear"), "ok");
        SetReply(row.reply, row.segments);
        ASSERT_EQ(Ask(L"CONNECT"), L"OK");
        const std::vector<std::string> requests = Logged(1);
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0], std::string("GET /?area=antitheft-sossignal&product=x&guid=") + row.sentGuid
                                   + "&version=8.0 HTTP/1.0\r\nHost: 127.0.0.1:" + port + "\r\n\r\n");
        EXPECT_EQ(Word(WaitForResult()), row.word);
        EXPECT_EQ(Ask(L"GETGUID"), row.guid);
        EXPECT_EQ(Ask(L"GETURLSAVETIME"), row.saveTime);
        EXPECT_EQ(ConfigString(L"Guid"), row.guid);
        EXPECT_EQ(ConfigString(L"UrlSaveTime"), row.saveTime);
    }
    EXPECT_EQ(ConfigDWORD(L"ServiceDeprecated"), 1u);
    // the flag stays: every later report ends deprecated
    ASSERT_EQ(Control("/control/clear"), "ok");
    SetReply(ok + "[AntiTheft]\r\nstatus=ok\r\n");
    ASSERT_EQ(Ask(L"CONNECT"), L"OK");
    ASSERT_EQ(Logged(1).size(), 1u);
    EXPECT_EQ(Word(WaitForResult(L"DEPRECATED")), L"DEPRECATED");
}

// A start with a stored GUID reports at once while reporting is on; a GUID value too long to be
// one is not read, so nothing is due.
TEST_F(TheftService, StartWithStoredGuid)
{
    const std::wstring target = m_target.substr(10);
    ASSERT_EQ(RegistryWriteString(HKEY_LOCAL_MACHINE, kConfigKey, L"AntiTheftServer", target.c_str()), 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_LOCAL_MACHINE, kConfigKey, L"ServiceActive", 1), 0);
    const std::wstring tooLong(130, L'c');
    ASSERT_EQ(RegistryWriteString(HKEY_LOCAL_MACHINE, kConfigKey, L"Guid", tooLong.c_str()), 0);
    Start();
    EXPECT_EQ(Ask(L"GETGUID"), L"NOGUID");
    EXPECT_EQ(Ask(L"ISACTIVE"), L"ACTIVE");
    Stop();

    ASSERT_EQ(Control("/control/clear"), "ok");
    SetReply("HTTP/1.0 200 OK\r\n\r\n[AntiTheft]\r\nstatus=ok\r\n");
    ASSERT_EQ(RegistryWriteString(HKEY_LOCAL_MACHINE, kConfigKey, L"Guid", L"abc"), 0);
    Start();
    const std::vector<std::string> requests = Logged(1);
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].substr(0, requests[0].find("\r\n")),
              "GET /?area=antitheft-sossignal&product=x&guid=abc&version=8.0 HTTP/1.0");
    EXPECT_EQ(Word(WaitForResult()), L"OK");
}

// `sc stop` while the pipe server waits for a client: the service ends and its pipe with it.
TEST_F(TheftService, StopWhileWaiting)
{
    Start();
    EXPECT_EQ(Word(WaitForResult(L"INACTIVE")), L"INACTIVE");
    Stop();
    EXPECT_EQ(CreateFileW(kPipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr),
              INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), DWORD(ERROR_FILE_NOT_FOUND));
}

// The stop has begun once the pipe server, woken by the stop routine, has closed its pipe.
bool WaitUntilPipeGone()
{
    const DWORD start = GetTickCount();
    while (WaitNamedPipeW(kPipeName, 1) || GetLastError() != ERROR_FILE_NOT_FOUND) {
        if (GetTickCount() - start > kWaitMs)
            return false;
        Sleep(20);
    }
    return true;
}

// A tracking service of the test's own that takes one report and answers it only once a stop has
// begun, so that the stop comes while the report is in progress.
class CHeldReport {
public:
    CHeldReport() : m_listener(socket(AF_INET, SOCK_STREAM, 0))
    {
        sockaddr_in address = {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        int size = sizeof(address);
        if (bind(m_listener, reinterpret_cast<sockaddr*>(&address), sizeof(address)) == 0
            && getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &size) == 0 && listen(m_listener, 1) == 0)
            m_port = ntohs(address.sin_port);
    }
    ~CHeldReport()
    {
        closesocket(m_report);
        closesocket(m_listener);
    }
    // The server address for SETTARGET and AntiTheftServer.
    std::wstring Address() const { return L"127.0.0.1:" + std::to_wstring(m_port) + L"/?x=1"; }
    // Waits for the report, runs the stop on a thread of its own, answers the report once the
    // stop has begun and waits for the stop to return: its thread's exit code, or kNoStop.
    DWORD StopWhileHeld(LPTHREAD_START_ROUTINE stop)
    {
        fd_set ready;
        FD_ZERO(&ready);
        FD_SET(m_listener, &ready);
        timeval wait = {kWaitMs / 1000, 0};
        if (m_port == 0 || select(0, &ready, nullptr, nullptr, &wait) != 1)
            return kNoStop;
        m_report = accept(m_listener, nullptr, nullptr);
        HANDLE stopper = m_report != INVALID_SOCKET ? CreateThread(nullptr, 0, stop, nullptr, 0, nullptr) : nullptr;
        if (!stopper)
            return kNoStop;
        const bool begun = WaitUntilPipeGone();
        const std::string reply = "HTTP/1.0 200 OK\r\n\r\n[AntiTheft]\r\nstatus=ok\r\n";
        send(m_report, reply.data(), int(reply.size()), 0);
        closesocket(m_report);
        m_report = INVALID_SOCKET;
        DWORD result = kNoStop;
        if (WaitForSingleObject(stopper, kWaitMs) != WAIT_OBJECT_0 || !GetExitCodeThread(stopper, &result) || !begun)
            result = kNoStop;
        CloseHandle(stopper);
        return result;
    }
    static const DWORD kNoStop = 0xFFFFFFFF;

private:
    SOCKET m_listener;
    SOCKET m_report = INVALID_SOCKET;
    int m_port = 0;
};

DWORD WINAPI StopAsScStopDoes(void*)
{
    CServiceManager manager;
    SC_HANDLE service = OpenServiceW(manager.Handle(), kServiceName, SERVICE_STOP);
    SERVICE_STATUS status = {};
    const BOOL sent = service && ControlService(service, SERVICE_CONTROL_STOP, &status);
    if (service)
        CloseServiceHandle(service);
    return sent ? 0 : GetLastError();
}

DWORD WINAPI StopControl(void*)
{
    return ServiceControlHandler(SERVICE_CONTROL_STOP, 0, nullptr, nullptr);
}

// A stop while a report waits for its reply, the reply coming once the stop has begun: `sc stop`
// reaches STOPPED; and, with the service's threads in this process, the stop control returns
// only after both threads have ended, not after giving up on the reporter.
TEST_F(TheftService, StopDuringReport)
{
    {
        CHeldReport tracker;
        Start();
        EXPECT_EQ(Ask(L"SETTARGET:" + tracker.Address()), L"OK");
        EXPECT_EQ(Ask(L"ENABLE"), L"OK");
        EXPECT_EQ(Ask(L"CONNECT"), L"OK");
        EXPECT_EQ(tracker.StopWhileHeld(&StopAsScStopDoes), 0u);
        CServiceManager manager;
        SC_HANDLE service = OpenServiceW(manager.Handle(), kServiceName, SERVICE_QUERY_STATUS);
        ASSERT_NE(service, nullptr);
        EXPECT_TRUE(WaitForState(service, SERVICE_STOPPED));
        CloseServiceHandle(service);
    }

    CHeldReport tracker;
    ASSERT_EQ(RegistryWriteString(HKEY_LOCAL_MACHINE, kConfigKey, L"AntiTheftServer", tracker.Address().c_str()), 0);
    ASSERT_EQ(RegistryWriteString(HKEY_LOCAL_MACHINE, kConfigKey, L"Guid", L"abc"), 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_LOCAL_MACHINE, kConfigKey, L"ServiceActive", 1), 0);
    State().Reset();
    ASSERT_EQ(InitializeService(), 1);
    EXPECT_EQ(tracker.StopWhileHeld(&StopControl), DWORD(NO_ERROR));
    EXPECT_EQ(State().reporterFinished.load(), 1);
    EXPECT_EQ(State().pipeServerFinished.load(), 1);
    // a reporter that missed the stop is ended before the next case
    State().workState = WORK_STOPPING;
    for (const DWORD start = GetTickCount(); !State().reporterFinished && GetTickCount() - start < kWaitMs;)
        Sleep(50);
    State().Reset();
}

DWORD WINAPI ServeClientsOn(void* pipe)
{
    ServeClients(static_cast<HANDLE>(pipe));
    return 0;
}

// A client that opens the pipe and leaves before the server first waits for one: the next client
// is still served.
TEST_F(TheftService, ClientGoneBeforeTheServerWaits)
{
    State().Reset();
    State().workState = WORK_UNREGISTERED;
    HANDLE pipe = CreateCommandPipe(true);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE);
    HANDLE gone = CreateFileW(kPipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(gone, INVALID_HANDLE_VALUE) << GetLastError();
    CloseHandle(gone);
    HANDLE server = CreateThread(nullptr, 0, &ServeClientsOn, pipe, 0, nullptr);
    ASSERT_NE(server, nullptr);
    EXPECT_EQ(Ask(L"GETGUID"), L"NOGUID");
    ServiceStopRoutine();
    EXPECT_EQ(WaitForSingleObject(server, kWaitMs), WAIT_OBJECT_0);
    CloseHandle(server);
    CloseHandle(pipe);
    State().Reset();
}

bool DenyEveryCaller(HANDLE)
{
    return false;
}

// A caller that is not an administrator may ask but not change: ENABLE, DISABLE and SETTARGET
// get "UNKNOWN" and change nothing. Wine's pipe impersonation gives the server its own token
// whoever the client is, so the server here runs in this process with the check replaced.
TEST_F(TheftService, ChangesNeedAnAdministrator)
{
    State().Reset();
    State().workState = WORK_UNREGISTERED;
    State().Record(L"INACTIVE");
    SetCallerCheck(&DenyEveryCaller);
    HANDLE first = CreateCommandPipe(true);
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    HANDLE server = CreateThread(nullptr, 0, &PipeServerThread, first, 0, nullptr);
    ASSERT_NE(server, nullptr);
    ExpectReplies({
        {L"ENABLE", L"UNKNOWN"},
        {L"ISACTIVE", L"INACTIVE"},
        {L"SETTARGET:evil.example/?x=1", L"UNKNOWN"},
        {L"SETTARGET", L"UNKNOWN"},
        {L"CONNECT", L"NOURL"},
        {L"GETGUID", L"NOGUID"},
        {L"GETURLSAVETIME", L"NOSAVETIME"},
    });
    EXPECT_EQ(ConfigString(L"AntiTheftServer"), L"<missing>");
    EXPECT_EQ(ConfigDWORD(L"ServiceActive"), 0xFFFFFFFFu);

    State().active = 1;
    EXPECT_EQ(Ask(L"DISABLE"), L"UNKNOWN");
    EXPECT_EQ(Ask(L"ISACTIVE"), L"ACTIVE");
    EXPECT_EQ(Word(Ask(L"LASTRESULT")), L"INACTIVE");

    SetCallerCheck(nullptr);
    EXPECT_EQ(Ask(L"DISABLE"), L"OK") << "this process runs as an administrator";
    ServiceStopRoutine();
    EXPECT_EQ(WaitForSingleObject(server, kWaitMs), WAIT_OBJECT_0);
    CloseHandle(server);
    State().Reset();
}

// Each report writes one event-log record 1001 of source "TheftSrv" with its result. Wine's
// event log prints records on its debug channels: a copy of this program makes one report with
// them on, its output going where the tracker collects this program's.
TEST_F(TheftService, EventLogRecord)
{
    SetReply("HTTP/1.0 200 OK\r\n\r\n[AntiTheft]\r\nstatus=ok\r\nguid=evt\r\n");
    const size_t before = Control("/control/output").size();
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(module)
                           + L"\" --gtest_also_run_disabled_tests --gtest_filter=TheftServiceHelper.DISABLED_OneReport";
    SetEnvironmentVariableW(L"WINEDEBUG", L"-all,fixme+eventlog,fixme+advapi,trace+eventlog");
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    const BOOL started = CreateProcessW(module, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                                        &process);
    SetEnvironmentVariableW(L"WINEDEBUG", L"-all");
    ASSERT_TRUE(started) << GetLastError();
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD exitCode = 1;
    GetExitCodeProcess(process.hProcess, &exitCode);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    EXPECT_EQ(exitCode, 0u);
    const std::string output = Control("/control/output").substr(before);
    const auto count = [&output](const std::string& text) {
        size_t n = 0;
        for (size_t at = output.find(text); at != std::string::npos; at = output.find(text, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(count("RegisterEventSourceW"), 1u) << output;
    EXPECT_EQ(count("L\"TheftSrv\""), 1u) << output;
    EXPECT_EQ(count("ReportEventW"), 2u) << output; // the stub's call line and the record's text
    EXPECT_EQ(count(",0x000003e9,"), 1u) << output;
    EXPECT_EQ(count(" OK\""), 1u) << output;
}

// Run by EventLogRecord in a process of its own: one report to the tracker.
TEST(TheftServiceHelper, DISABLED_OneReport)
{
    WSADATA data;
    ASSERT_EQ(WSAStartup(MAKEWORD(1, 1), &data), 0);
    State().SetServerAddress(TStrW(("127.0.0.1:" + std::to_string(TrackerPort()) + "/?area=a").c_str()));
    EXPECT_TRUE(SendReport());
    EXPECT_EQ(W(State().Guid()), L"evt");
    WSACleanup();
}

} // namespace
} // namespace TheftSrv
} // namespace Velmorak
