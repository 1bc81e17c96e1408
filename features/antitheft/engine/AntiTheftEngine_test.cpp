// The anti-theft engine: the pieces of the last result, the replies as the operations read them,
// the waits that must end, the front end's web addresses, the pipe's failures, and the service's
// whole life under Wine's service manager.
#include <winsock2.h>
#include "features/antitheft/engine/AntiTheftEngine.h"
#include "features/antitheft/engine/AntiTheftService.h"
#include "core/base/Result.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPatience.h"
#include "features/antitheft/testing/ServiceRecord.h"
#include "features/antitheft/testing/TheftServiceLeftover.h"
#include "product/testing/TestProduct.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <aclapi.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::AntiTheftEngine;

namespace {

std::wstring Text(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

// An engine whose pipe answers from a script: each command's replies in turn (the last one
// again once they are used up); a command without replies gets no answer.
class CScriptedEngine : public CAntiTheftEngine {
public:
    int SendPipeCommand(const wchar_t* command, TStrW& reply) override
    {
        m_sent.push_back(command);
        std::vector<std::wstring>& replies = m_replies[command];
        if (replies.empty()) {
            reply.Empty();
            return RESULT_FILE_CREATE_ERROR;
        }
        reply = replies.front().c_str();
        if (replies.size() > 1)
            replies.erase(replies.begin());
        return RESULT_SUCCESS;
    }
    std::map<std::wstring, std::vector<std::wstring>> m_replies;
    std::vector<std::wstring> m_sent;
};

// The service writes a short date, the locale's time (which may hold a blank) and one word.
TEST(AntiTheftLastResult, DateTimeAndState)
{
    const struct {
        const wchar_t* text;
        const wchar_t* date;
        const wchar_t* time;
        const wchar_t* state;
    } rows[] = {
        {L"16.12.2026 14:03:05 WORKING", L"16.12.2026", L"14:03:05", L"WORKING"},
        // a 12-hour clock: the marker belongs to the time, the state is still the last word
        {L"12/16/2026 3:04:05 PM DEPRECATED", L"12/16/2026", L"3:04:05 PM", L"DEPRECATED"},
        {L"", L"", L"", L""},
        {L"12/16/2026", L"12/16/2026", L"", L""},
        {L"12/16/2026 3:04:05", L"12/16/2026", L"3:04:05", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        EXPECT_EQ(Text(LastResultPart(row.text, LASTRESULT_DATE)), row.date);
        EXPECT_EQ(Text(LastResultPart(row.text, LASTRESULT_TIME)), row.time);
        EXPECT_EQ(Text(LastResultPart(row.text, LASTRESULT_STATE)), row.state);
        EXPECT_EQ(Text(LastResultPart(row.text, LASTRESULT_WHOLE)), row.text);
        EXPECT_EQ(Text(LastResultPart(row.text, 7)), row.text);
    }
}

// What each operation sends and makes of the reply; no reply reads as the reply that matches
// nothing.
TEST(AntiTheftEngineReplies, OperationsReadTheReplies)
{
    CScriptedEngine engine;
    EXPECT_FALSE(engine.IsActive());
    EXPECT_EQ(Text(engine.GetGuid()), L"");
    EXPECT_EQ(Text(engine.GetUrlSaveTime()), L"");
    EXPECT_EQ(engine.Connect(), RESULT_ERROR);
    EXPECT_EQ(Text(engine.GetLastResult(LASTRESULT_WHOLE)), L"");
    EXPECT_FALSE(engine.IsDeprecated());
    EXPECT_EQ(Text(engine.Enable()), L"");

    engine.m_replies = {
        {L"ISACTIVE", {L"INACTIVE", L"ACTIVE"}},
        {L"GETGUID", {L"NOGUID", L"{5-seg}"}},
        {L"GETURLSAVETIME", {L"NOSAVETIME", L"30"}},
        {L"CONNECT", {L"NOURL", L"OK", L"UNKNOWN"}},
        {L"LASTRESULT", {L"12/16/2026 3:04:05 PM DEPRECATED"}},
        {L"ENABLE", {L"OK"}},
        {L"DISABLE", {L"OK"}},
    };
    EXPECT_FALSE(engine.IsActive());
    EXPECT_TRUE(engine.IsActive());
    EXPECT_EQ(Text(engine.GetGuid()), L"");
    EXPECT_EQ(Text(engine.GetGuid()), L"{5-seg}");
    EXPECT_EQ(Text(engine.GetUrlSaveTime()), L"");
    EXPECT_EQ(Text(engine.GetUrlSaveTime()), L"30");
    EXPECT_EQ(engine.Connect(), RESULT_ITEM_NOT_SPECIFIED);
    EXPECT_EQ(engine.Connect(), RESULT_SUCCESS);
    EXPECT_EQ(engine.Connect(), RESULT_ERROR);
    EXPECT_TRUE(engine.IsDeprecated()) << "a 12-hour time must not hide the state";
    EXPECT_EQ(Text(engine.GetLastResult(LASTRESULT_TIME)), L"3:04:05 PM");
    EXPECT_EQ(Text(engine.Enable()), L"OK");
    EXPECT_EQ(Text(engine.Disable()), L"OK");

    engine.m_sent.clear();
    EXPECT_EQ(engine.SetTarget(L"http://h/?area=x"), RESULT_ERROR) << "no reply";
    ASSERT_EQ(engine.m_sent.size(), 1u);
    EXPECT_EQ(engine.m_sent[0], L"SETTARGET:http://h/?area=x");
    engine.m_replies[L"SETTARGET:a"] = {L"OK"};
    engine.m_replies[L"SETTARGET:b"] = {kTooLongReply};
    engine.m_replies[L"SETTARGET:c"] = {L"UNKNOWN"};
    EXPECT_EQ(engine.SetTarget(L"a"), RESULT_SUCCESS);
    EXPECT_EQ(engine.SetTarget(L"b"), RESULT_PARAMETER_TOOLONG);
    EXPECT_EQ(engine.SetTarget(L"c"), RESULT_ERROR);
}

// The waits for the service's state end after their limit when the service stays silent or
// busy, and as soon as it answers otherwise.
TEST(AntiTheftServiceWait, EndsAtTheLimit)
{
    const struct {
        const char* name;
        std::vector<std::wstring> replies;
        bool settled;
    } rows[] = {
        {"silent", {}, false},
        {"busy", {L"1.1.2026 10:00:00 WORKING"}, false},
        {"busy, then done", {L"1.1.2026 10:00:00 WORKING", L"1.1.2026 10:00:01 OK"}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CScriptedEngine engine;
        if (!row.replies.empty())
            engine.m_replies[L"LASTRESULT"] = row.replies;
        const DWORD start = GetTickCount();
        EXPECT_EQ(WaitWhileServiceState(engine, L"WORKING", 1200), row.settled);
        if (!row.settled) {
            EXPECT_GE(GetTickCount() - start, 1100u);
        }
    }
}

// A product whose web address is a host of the test's.
class CWebProduct : public CRecordingProduct {
public:
    using CRecordingProduct::CRecordingProduct;
    TStrW GetWebHost() override { return TStrW(L"127.0.0.1:8080"); }
};

// Both addresses: the maker's address, the keys in order, then the channel's parameters.
TEST(AntiTheftUrls, ReportTargetAndRegistration)
{
    CLanguageScope language(L"DE");
    const std::string channel =
        ChannelXml("Shop", R"(<VelmorakUrlParams><UrlParam key="partner" value="p 1"/></VelmorakUrlParams>)");
    CTestProductFolder folder(ProductXml("Tavrix", ""), {DescriptionEntry("XMLCHANNEL", "CHANNEL_DEFAULT", "qyc", channel)});
    ASSERT_TRUE(folder.Written());
    CWebProduct* product = new CWebProduct(&folder.Archives());
    ASSERT_EQ(product->LoadDescription(L"PRODUCT_TEST"), RESULT_SUCCESS);
    std::unique_ptr<CXMLProduct, CProductRelease> holder(product);

    EXPECT_EQ(Text(BuildReportTargetUrl(product)),
              L"http://127.0.0.1:8080/?area=antitheft-sossignal&product=Tavrix&language=DE&channel=shop&partner=p%201");
    EXPECT_EQ(Text(BuildReportTargetUrl(nullptr)), L"");

    CScriptedEngine engine;
    EXPECT_EQ(Text(BuildRegistrationUrl(product, &engine)), L"") << "no GUID, no page";
    engine.m_replies[L"GETGUID"] = {L"abc"};
    EXPECT_EQ(Text(BuildRegistrationUrl(product, &engine)),
              L"http://127.0.0.1:8080/?area=AntiTheft&product=Tavrix&language=DE&guid=abc&registered=1"
              L"&channel=shop&partner=p%201");
    EXPECT_EQ(Text(BuildRegistrationUrl(product, nullptr)), L"");
    EXPECT_EQ(Text(BuildRegistrationUrl(nullptr, &engine)), L"");
}

// A pipe of the service's name that this test serves itself: one request, one reply.
class CPipeServer {
public:
    explicit CPipeServer(std::wstring reply, DWORD instances = 1) : m_reply(std::move(reply))
    {
        m_pipe = CreateNamedPipeW(kPipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                                  instances, kPipeMessageBytes * 4, kPipeMessageBytes, 100, nullptr);
    }
    ~CPipeServer()
    {
        if (m_thread) {
            WaitForSingleObject(m_thread, TestPatience(30000));
            CloseHandle(m_thread);
        }
        if (m_pipe != INVALID_HANDLE_VALUE)
            CloseHandle(m_pipe);
    }
    bool Created() const { return m_pipe != INVALID_HANDLE_VALUE; }
    // Waits until the one client was served.
    void Finish()
    {
        if (m_thread)
            WaitForSingleObject(m_thread, TestPatience(30000));
    }
    // Serves one client on a thread of its own.
    void ServeOne() { m_thread = CreateThread(nullptr, 0, &Serve, this, 0, nullptr); }
    std::wstring m_request;

private:
    static DWORD WINAPI Serve(void* self)
    {
        CPipeServer& server = *static_cast<CPipeServer*>(self);
        if (!ConnectNamedPipe(server.m_pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED)
            return 1;
        wchar_t request[kPipeMessageBytes] = {};
        DWORD count = 0;
        if (ReadFile(server.m_pipe, request, kPipeMessageBytes, &count, nullptr))
            server.m_request.assign(request, count / sizeof(wchar_t));
        WriteFile(server.m_pipe, server.m_reply.data(), DWORD(server.m_reply.size() * sizeof(wchar_t)), &count,
                  nullptr);
        FlushFileBuffers(server.m_pipe);
        DisconnectNamedPipe(server.m_pipe);
        return 0;
    }

    std::wstring m_reply;
    HANDLE m_pipe = INVALID_HANDLE_VALUE;
    HANDLE m_thread = nullptr;
};

// An engine that takes the test's own pipe server for the service.
class CTrustingEngine : public CAntiTheftEngine {
public:
    bool IsServicePipe(HANDLE) override { return true; }
};

// The pipe's tests serve the service's pipe name themselves: a service that an earlier run of the
// program installed in the prefix (automatic start) would hold the name, and goes first.
class AntiTheftEnginePipe : public testing::Test {
protected:
    void SetUp() override { ASSERT_EQ(AntiTheftTesting::RemoveTheftService(), RESULT_SUCCESS) << "a service stays"; }
};

// The pipe's failures: none there, a reply longer than one message, and a busy pipe, which the
// engine waits for a while and then gives up on.
TEST_F(AntiTheftEnginePipe, Failures)
{
    CTrustingEngine engine;
    TStrW reply(L"old");
    EXPECT_EQ(engine.SendPipeCommand(L"ISACTIVE", reply), RESULT_FILE_CREATE_ERROR);
    EXPECT_EQ(engine.GetLastPipeError(), DWORD(ERROR_FILE_NOT_FOUND));
    EXPECT_EQ(Text(reply), L"");

    {
        CPipeServer server(L"ACTIVE");
        ASSERT_TRUE(server.Created()) << GetLastError();
        server.ServeOne();
        EXPECT_EQ(engine.SendPipeCommand(L"ISACTIVE", reply), RESULT_SUCCESS);
        EXPECT_EQ(Text(reply), L"ACTIVE");
    }
    EXPECT_EQ(engine.SendPipeCommand(L"ISACTIVE", reply), RESULT_FILE_CREATE_ERROR);
    {
        CPipeServer server(std::wstring(129, L'x'));
        ASSERT_TRUE(server.Created()) << GetLastError();
        server.ServeOne();
        EXPECT_EQ(engine.SendPipeCommand(L"GETGUID", reply), RESULT_FILE_READ_ERROR);
        EXPECT_EQ(Text(reply), L"");
        EXPECT_EQ(server.m_request, L"GETGUID");
    }
    {
        // the one instance is taken by a client that does not go away
        CPipeServer server(L"OK");
        ASSERT_TRUE(server.Created()) << GetLastError();
        HANDLE holder = CreateFileW(kPipeName, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE) << GetLastError();
        const DWORD start = GetTickCount();
        EXPECT_EQ(engine.SendPipeCommand(L"ISACTIVE", reply), RESULT_TIME_OUT);
        const DWORD waited = GetTickCount() - start;
        EXPECT_GE(waited, CAntiTheftEngine::kBusyPipeWaitMs - 100);
        CloseHandle(holder);
    }
}

// A pipe of the service's name held by a process that is not the service (here: this test)
// hears nothing and is not believed, whatever it would answer.
TEST_F(AntiTheftEnginePipe, ServerMustBeTheService)
{
    CPipeServer server(L"ACTIVE");
    ASSERT_TRUE(server.Created()) << GetLastError();
    server.ServeOne();
    CAntiTheftEngine engine;
    TStrW reply(L"old");
    EXPECT_EQ(engine.SendPipeCommand(L"ISACTIVE", reply), RESULT_ACCESSDENIED);
    EXPECT_EQ(engine.GetLastPipeError(), DWORD(ERROR_ACCESS_DENIED));
    EXPECT_EQ(Text(reply), L"");
    server.Finish();
    EXPECT_EQ(server.m_request, L"") << "the refused client sent nothing";
}

std::wstring ModuleDir()
{
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring path(module);
    return path.substr(0, path.find_last_of(L"\\/") + 1);
}

// A port on 127.0.0.1 where nothing listens.
int ClosedPort()
{
    WSADATA data;
    WSAStartup(MAKEWORD(2, 2), &data);
    SOCKET s = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address = {};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(s, reinterpret_cast<sockaddr*>(&address), sizeof(address));
    int size = sizeof(address);
    getsockname(s, reinterpret_cast<sockaddr*>(&address), &size);
    closesocket(s);
    WSACleanup();
    return ntohs(address.sin_port);
}

const wchar_t kServiceConfigKey[] = L"SOFTWARE/Velmorak/AntiTheft/8/Configuration";

// The service as the front end installs it; no service, program or configuration before and
// after.
class AntiTheftEngineService : public testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override { Clean(); }
    static void Clean()
    {
        CAntiTheftEngine engine;
        EXPECT_EQ(engine.UninstallService(), RESULT_SUCCESS);
        (void)DeleteConfigKeyTree(HKEY_LOCAL_MACHINE, kServiceConfigKey);
    }
    // A program folder without the service's program.
    CTestFolder m_empty;
};

// Whether a user who is no administrator may open the pipe with the access asked for, by the
// pipe's own security descriptor (Wine does not check a pipe's access when it is opened).
bool UserMayOpen(PSECURITY_DESCRIPTOR descriptor, ACCESS_MASK access)
{
    HANDLE process = nullptr, user = nullptr, impersonation = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_DUPLICATE | TOKEN_QUERY, &process))
        return false;
    BYTE admins[SECURITY_MAX_SID_SIZE];
    DWORD size = sizeof(admins);
    CreateWellKnownSid(WinBuiltinAdministratorsSid, nullptr, admins, &size);
    SID_AND_ATTRIBUTES denied = {admins, 0};
    const BOOL made = CreateRestrictedToken(process, 0, 1, &denied, 0, nullptr, 0, nullptr, &user);
    CloseHandle(process);
    if (!made)
        return false;
    const BOOL duplicated = DuplicateToken(user, SecurityImpersonation, &impersonation);
    CloseHandle(user);
    if (!duplicated)
        return false;
    GENERIC_MAPPING mapping = {FILE_GENERIC_READ, FILE_GENERIC_WRITE, FILE_GENERIC_EXECUTE, FILE_ALL_ACCESS};
    MapGenericMask(&access, &mapping);
    PRIVILEGE_SET privileges = {};
    DWORD privilegesSize = sizeof(privileges), granted = 0;
    BOOL allowed = FALSE;
    const BOOL checked = AccessCheck(descriptor, impersonation, access, &mapping, &privileges, &privilegesSize,
                                     &granted, &allowed);
    CloseHandle(impersonation);
    return checked && allowed;
}

TEST_F(AntiTheftEngineService, InstallControlAndRemove)
{
    CAntiTheftEngine missing(m_empty.Path());
    EXPECT_EQ(missing.InstallService(), RESULT_FILE_NOTFOUND);
    EXPECT_FALSE(missing.IsServiceInstalled());
    EXPECT_FALSE(missing.IsServiceRunning());

    // the program beside this test program, as setup puts it beside the product's
    CAntiTheftEngine engine;
    const std::wstring program = ModuleDir() + kServiceProgram;
    EXPECT_EQ(_wcsicmp(Text(engine.GetServiceProgramPath()).c_str(), program.c_str()), 0);
    ASSERT_EQ(engine.InstallService(), RESULT_SUCCESS);
    EXPECT_TRUE(engine.IsServiceInstalled());
    EXPECT_TRUE(engine.IsServiceRunning());
    const AntiTheftTesting::CServiceRecord record = AntiTheftTesting::ReadServiceRecord();
    ASSERT_TRUE(record.read);
    EXPECT_EQ(record.type & ~DWORD(SERVICE_INTERACTIVE_PROCESS), DWORD(SERVICE_WIN32_OWN_PROCESS));
    EXPECT_EQ(record.start, DWORD(SERVICE_AUTO_START));
    EXPECT_EQ(record.displayName, kServiceDisplayName);
    EXPECT_EQ(_wcsicmp(record.program.c_str(), (L"\"" + program + L"\"").c_str()), 0) << record.program;
    EXPECT_EQ(_wcsicmp(record.account.c_str(), L"LocalSystem"), 0) << record.account;
    ASSERT_TRUE(WaitWhileServiceState(engine, L"INITIALIZE", TestPatience(60000)));
    EXPECT_EQ(engine.InstallService(), RESULT_SUCCESS) << "over the running service";
    EXPECT_EQ(engine.StartService(), RESULT_SUCCESS) << "running already";

    EXPECT_FALSE(engine.IsActive());
    EXPECT_EQ(Text(engine.Enable()), L"OK");
    EXPECT_TRUE(engine.IsActive());
    EXPECT_EQ(Text(engine.GetGuid()), L"");
    EXPECT_EQ(Text(engine.GetUrlSaveTime()), L"");
    EXPECT_EQ(engine.Connect(), RESULT_ITEM_NOT_SPECIFIED);
    // the longest address the service takes, and one character more
    EXPECT_EQ(engine.SetTarget(std::wstring(kMaxTargetChars + 1, L'b').c_str()), RESULT_PARAMETER_TOOLONG);
    EXPECT_EQ(engine.Connect(), RESULT_ITEM_NOT_SPECIFIED) << "nothing stored";
    EXPECT_EQ(engine.SetTarget(std::wstring(kMaxTargetChars, L'a').c_str()), RESULT_SUCCESS);
    TStrW stored;
    ASSERT_EQ(RegistryReadString(HKEY_LOCAL_MACHINE, kServiceConfigKey, L"AntiTheftServer", stored), RESULT_SUCCESS);
    EXPECT_EQ(Text(stored), std::wstring(kMaxTargetChars, L'a'));
    ASSERT_EQ(engine.SetTarget(TStrW().Format(L"127.0.0.1:%i/?x=1", ClosedPort())), RESULT_SUCCESS);
    EXPECT_EQ(engine.Connect(), RESULT_SUCCESS);
    // the report finds no one and ends as no connection
    const DWORD start = GetTickCount();
    while (engine.GetLastResultState() != L"NOCONNECTION" && GetTickCount() - start < TestPatience(60000))
        Sleep(100);
    EXPECT_EQ(Text(engine.GetLastResultState()), L"NOCONNECTION");
    EXPECT_FALSE(engine.GetLastResult(LASTRESULT_DATE).IsEmpty());
    EXPECT_FALSE(engine.GetLastResult(LASTRESULT_TIME).IsEmpty());
    EXPECT_EQ(Text(engine.Disable()), L"OK");

    EXPECT_EQ(engine.StopService(), RESULT_SUCCESS);
    EXPECT_FALSE(engine.IsServiceRunning());
    EXPECT_TRUE(engine.IsServiceInstalled());
    EXPECT_FALSE(engine.IsActive());
    EXPECT_EQ(Text(engine.GetGuid()), L"");
    EXPECT_EQ(engine.Connect(), RESULT_ERROR);
    EXPECT_EQ(Text(engine.GetLastResult(LASTRESULT_WHOLE)), L"");
    EXPECT_EQ(engine.StopService(), RESULT_SUCCESS) << "stopped already";

    // the shared preparation starts it again and waits until it has left its start-up state
    EXPECT_EQ(PrepareService(nullptr, &engine), RESULT_SUCCESS);
    EXPECT_TRUE(engine.IsServiceRunning());
    const TStrW state = engine.GetLastResultState();
    EXPECT_FALSE(state.IsEmpty());
    EXPECT_NE(Text(state), L"INITIALIZE");

    EXPECT_EQ(engine.UninstallService(), RESULT_SUCCESS);
    EXPECT_FALSE(engine.IsServiceInstalled());
    EXPECT_FALSE(engine.IsServiceRunning());
    EXPECT_EQ(engine.UninstallService(), RESULT_SUCCESS) << "gone already";
    EXPECT_EQ(engine.StartService(), RESULT_ERROR);
    EXPECT_EQ(PrepareService(nullptr, nullptr), RESULT_ERROR);
}

// A user who is no administrator may open the running service's pipe as the front end does; the
// read and write of a plain file open would also ask to make pipe instances, which only the
// service's own accounts may.
TEST_F(AntiTheftEngineService, UsersMayOpenThePipe)
{
    CAntiTheftEngine engine;
    ASSERT_EQ(engine.InstallService(), RESULT_SUCCESS);
    ASSERT_TRUE(WaitWhileServiceState(engine, L"INITIALIZE", TestPatience(60000)));
    HANDLE pipe = CreateFileW(kPipeName, READ_CONTROL, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(pipe, INVALID_HANDLE_VALUE) << GetLastError();
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    const DWORD read = GetSecurityInfo(pipe, SE_KERNEL_OBJECT,
                                       OWNER_SECURITY_INFORMATION | GROUP_SECURITY_INFORMATION
                                           | DACL_SECURITY_INFORMATION,
                                       nullptr, nullptr, nullptr, nullptr, &descriptor);
    CloseHandle(pipe);
    ASSERT_EQ(read, DWORD(ERROR_SUCCESS));
    EXPECT_TRUE(UserMayOpen(descriptor, kPipeClientAccess));
    EXPECT_FALSE(UserMayOpen(descriptor, GENERIC_READ | GENERIC_WRITE)) << "the check can refuse";
    LocalFree(descriptor);
    // and the front end's own open is served
    EXPECT_FALSE(engine.GetLastResult(LASTRESULT_WHOLE).IsEmpty());
}

// Without the program the preparation installs nothing and says why.
TEST_F(AntiTheftEngineService, PrepareWithoutProgram)
{
    CAntiTheftEngine engine(m_empty.Path());
    EXPECT_EQ(PrepareService(nullptr, &engine), RESULT_FILE_NOTFOUND);
    EXPECT_FALSE(engine.IsServiceInstalled());
}

} // namespace
