// Tests of the agent client against the stand-in agent installed where the product looks for
// the real one: its command lines, the answers, the update run and its log, the real address.
// One suite, so that installing and removing the agent never races another case.
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include "core/testing/TestPaths.h"
#include "features/securesurfing/testing/AgentLog.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/testing/LoopbackHttpServer.h"
#include "core/testing/TestPeerProcess.h"
#include "core/testing/TestRegistryKey.h"
#include <winsock2.h>
#include <wininet.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::SecureSurfingEngine;

using namespace Velmorak::SecureSurfing::Testing;

namespace {

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(line);
    }
    return lines;
}

std::string Narrow(const wchar_t* text)
{
    std::string out;
    for (; *text; ++text)
        out += char(*text);
    return out;
}

const wchar_t kInternetSettings[] = L"Software/Microsoft/Windows/CurrentVersion/Internet Settings";

// A GET through WinINet with the user's proxy settings: the status and the body.
std::pair<DWORD, std::string> Fetch(const std::wstring& url, const wchar_t* headers = nullptr)
{
    std::pair<DWORD, std::string> result(0, std::string());
    HINTERNET session = InternetOpenW(L"SurfAgentTest", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    if (!session)
        return result;
    HINTERNET request = InternetOpenUrlW(session, url.c_str(), headers, headers ? DWORD(-1) : 0,
                                         INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE | INTERNET_FLAG_NO_COOKIES,
                                         0);
    if (request) {
        DWORD status = 0, size = sizeof(status);
        HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
        result.first = status;
        char buffer[4096];
        DWORD read = 0;
        while (InternetReadFile(request, buffer, sizeof(buffer), &read) && read)
            result.second.append(buffer, read);
        InternetCloseHandle(request);
    }
    InternetCloseHandle(session);
    return result;
}

// A listener on 127.0.0.1 that answers every GET with the address of the client it sees.
class CEchoServer : public CLoopbackHttpServer {
public:
    CEchoServer() : CLoopbackHttpServer([](const std::string& from) { return from; }) {}
};

class SurfAgentClient : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = Native(GetAgentFolder());
        CreateDirectoryW(m_folder.c_str(), nullptr);
        DeleteRunFiles();
        Install(true);
        SaveInternetSettings();
        m_engine.SetRegistryPath(m_key.Path());
    }
    void TearDown() override
    {
        StopResident();
        // agents not waited for may still be running from the program file
        EXPECT_TRUE(PumpUntil([&] {
            DeleteFileW((m_folder + L"vopagent.exe").c_str());
            return GetFileAttributesW((m_folder + L"vopagent.exe").c_str()) == INVALID_FILE_ATTRIBUTES;
        }));
        RestoreInternetSettings();
        DeleteRunFiles();
        DeleteFileW((m_folder + L"vopsetup.dll").c_str());
        RemoveDirectoryW(m_folder.c_str());
    }

    // What the agent leaves beside itself; an earlier run's would be counted as this one's.
    void DeleteRunFiles()
    {
        for (const wchar_t* name : {L"arguments.log", L"switches.ini", L"vopsetup.registered", L"vopsetup.fail",
                                    L"resident.log", L"resident.pid", L"config.lock", L"config.pending"})
            DeleteFileW((m_folder + name).c_str());
    }

    void StopResident()
    {
        const std::string pid = ReadAll(m_folder + L"resident.pid");
        if (pid.empty())
            return;
        if (HANDLE resident = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, DWORD(atol(pid.c_str())))) {
            TerminateProcess(resident, 1);
            WaitForSingleObject(resident, 5000);
            CloseHandle(resident);
        }
        DeleteFileW((m_folder + L"resident.pid").c_str());
    }
    void SaveInternetSettings()
    {
        m_savedEnable = InternetSetting(L"ProxyEnable");
        m_savedServer = InternetServer();
    }
    void RestoreInternetSettings()
    {
        if (m_savedEnable == DWORD(-1))
            return;
        (void)RegistryWriteDWORD(HKEY_CURRENT_USER, kInternetSettings, L"ProxyEnable", m_savedEnable);
        if (!m_savedServer.IsEmpty())
            (void)RegistryWriteString(HKEY_CURRENT_USER, kInternetSettings, L"ProxyServer", m_savedServer);
    }
    static DWORD InternetSetting(const wchar_t* name)
    {
        DWORD value = 0;
        (void)RegistryReadDWORD(HKEY_CURRENT_USER, kInternetSettings, name, value);   // missing: 0
        return value;
    }
    static TStrW InternetServer()
    {
        TStrW server;
        (void)RegistryReadString(HKEY_CURRENT_USER, kInternetSettings, L"ProxyServer", server);   // missing: empty
        return server;
    }
    void Install(bool present)
    {
        const std::wstring source = Native(TStrW(TestPaths::Build(L"standins/surfagent/").c_str()));
        for (const wchar_t* name : {L"vopagent.exe", L"vopsetup.dll"}) {
            if (present)
                ASSERT_TRUE(CopyFileW((source + name).c_str(), (m_folder + name).c_str(), FALSE)) << Narrow(name);
            else
                DeleteFileW((m_folder + name).c_str());
        }
    }
    void SetSwitches(const char* text)
    {
        std::ofstream((m_folder + L"switches.ini").c_str(), std::ios::binary) << text;
    }
    std::vector<std::string> Arguments() { return Lines(ReadAll(m_folder + L"arguments.log")); }
    // Waits for the agent's processes that were not waited for.
    bool ArgumentLines(size_t count)
    {
        return PumpUntil([&] { return Arguments().size() >= count; });
    }
    std::wstring AgentProgram() const
    {
        wchar_t shortForm[MAX_PATH] = {};
        GetShortPathNameW((m_folder + L"vopagent.exe").c_str(), shortForm, MAX_PATH);
        return shortForm;
    }
    void WriteUpdateLog(const char* text)
    {
        const TStrW path = m_engine.GetUpdateLogPath();
        (void)CreateDirectoryW(Native(GetAgentLogFolder()).c_str(), nullptr);
        std::ofstream(Native(path).c_str(), std::ios::binary) << text;
    }

    std::wstring m_folder;
    DWORD m_savedEnable = DWORD(-1);
    TStrW m_savedServer;
    CTestRegistryKey m_key;
    CSecureSurfingEngine m_engine{L"service.example"};
};

const char kMutexAttributes[] = " vopversion=\"4\" setmutex=\"VOP2_IsActiveMutex\" ";

} // namespace

TEST_F(SurfAgentClient, StartCommandLineAndMutex)
{
    CSecureSurfingEngine engine(L"service.example");   // the product's own registry root
    ASSERT_EQ(engine.Start(), 0);
    const HANDLE mutex = engine.GetMutexHandle();
    ASSERT_NE(mutex, nullptr);
    EXPECT_STREQ(engine.GetMutexName().GetBuffer(), L"VOP2_IsActiveMutex");
    ASSERT_EQ(engine.Start(), 0);
    EXPECT_EQ(engine.GetMutexHandle(), mutex);   // created once

    wchar_t logFolder[MAX_PATH] = {};
    ASSERT_NE(0u, GetShortPathNameW(Native(RemoveTrailingSlash(GetAgentLogFolder())).c_str(), logFolder, MAX_PATH));
    const std::string expected = "\"" + Narrow(AgentProgram().c_str()) +
                                 "\" start setregkey=\"Software\\Velmorak\\SecureSurfingEngine\\3\" logfile=\"" +
                                 Narrow(logFolder) + "\\vop.log\"" + kMutexAttributes;
    const auto lines = Arguments();
    ASSERT_EQ(lines.size(), 4u);   // isinstalled, start, isinstalled, start
    EXPECT_EQ(lines[1], expected);
    EXPECT_EQ(lines[3], expected);

    EXPECT_EQ(engine.Stop(), 0);
    EXPECT_EQ(engine.GetMutexHandle(), nullptr);
    ASSERT_TRUE(ArgumentLines(6));
    ASSERT_EQ(engine.Start(), 0);
    EXPECT_NE(engine.GetMutexHandle(), nullptr);
    EXPECT_EQ(engine.Stop(), 0);
    ASSERT_TRUE(ArgumentLines(10));
}

// A client that started the agent and is gone holds the agent no longer: its mutex handle went
// with it, so the mutex is free and the agent, which runs while some process holds it, ends.
TEST_F(SurfAgentClient, AClientThatIsGoneLeavesTheMutexFree)
{
    std::string pid;
    {
        CSecureSurfingEngine engine(L"service.example");
        engine.SetRegistryPath(m_key.Path());
        ASSERT_EQ(engine.Start(), 0);
        ASSERT_NE(engine.GetMutexHandle(), nullptr);
        pid = ReadAll(m_folder + L"resident.pid");
        ASSERT_FALSE(pid.empty());
    }
    HANDLE resident = OpenProcess(SYNCHRONIZE, FALSE, DWORD(atol(pid.c_str())));
    if (resident) {
        EXPECT_TRUE(PumpUntil([&] { return WaitForSingleObject(resident, 0) == WAIT_OBJECT_0; }, 30000))
            << "the agent still runs: the mutex is held";
        CloseHandle(resident);
    }
    HANDLE mutex = OpenMutexW(SYNCHRONIZE, FALSE, L"VOP2_IsActiveMutex");
    EXPECT_EQ(mutex, nullptr);
    if (mutex)
        CloseHandle(mutex);
}

TEST_F(SurfAgentClient, EveryCommandCarriesVersionAndMutex)
{
    const std::string key = Narrow(MakeBackslashPath(m_key.Path()));
    const std::string program = "\"" + Narrow(AgentProgram().c_str()) + "\" ";
    EXPECT_EQ(m_engine.Lock(), 0);
    EXPECT_EQ(m_engine.Unlock(), 0);
    EXPECT_EQ(m_engine.UpdateConfig(), 0);
    EXPECT_EQ(m_engine.NextProxy(L"HTTPS"), 0);
    EXPECT_EQ(m_engine.IsEngineRunning(), 0);
    EXPECT_EQ(m_engine.CheckStop(), 0);
    ASSERT_TRUE(ArgumentLines(9));
    std::vector<std::string> lines = Arguments();
    std::sort(lines.begin(), lines.end());
    std::vector<std::string> expected = {
        "isinstalled", "isinstalled", "isinstalled", "lock setregkey=\"" + key + "\"",
        "unlock setregkey=\"" + key + "\"", "updateconfig",
        "setregkey=\"" + key + "\" protocol=\"HTTPS\" nextproxy", "isenginerunning", "checkstop",
    };
    for (auto& line : expected)
        line = program + line + kMutexAttributes;
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(lines, expected);
    EXPECT_NE(m_engine.GetLastCheck(), 0u);
}

TEST_F(SurfAgentClient, WithoutTheAgent)
{
    Install(false);
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Proxy"), L"RealIP", L"10.1.2.3"), 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing"), L"Connection", 0), 0);
    EXPECT_EQ(m_engine.IsInstalled(), 0);
    EXPECT_EQ(m_engine.Start(), 80);
    EXPECT_EQ(m_engine.GetMutexHandle(), nullptr);
    EXPECT_EQ(m_engine.Stop(), 80);
    EXPECT_EQ(m_engine.Lock(), 80);
    EXPECT_EQ(m_engine.Unlock(), 80);
    EXPECT_EQ(m_engine.IsEngineRunning(), 0);
    EXPECT_EQ(m_engine.Update(), kAgentProgramMissing);
    EXPECT_EQ(m_engine.UpdateConfig(), kAgentProgramMissing);
    EXPECT_STREQ(m_engine.QueryRealIP().GetBuffer(), L"10.1.2.3");
    EXPECT_EQ(m_engine.IsConnected(), 0u);
    EXPECT_EQ(m_engine.RegisterSetupLibrary(), 201);
    // the switch: "on" is refused with the lock's answer and never stored, "off" is stored
    const TStrW proxy = m_key.Sub(L"SecureSurfing/Proxy");
    EXPECT_EQ(m_engine.SetActive(1), 80);
    EXPECT_EQ(m_engine.IsActive(), 0u);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, proxy, L"Active", 1), 0);
    EXPECT_EQ(m_engine.SetActive(0), 80);
    EXPECT_EQ(m_engine.IsActive(), 0u);
    EXPECT_TRUE(Arguments().empty());
}

TEST_F(SurfAgentClient, QuestionsAnswerTheExitCode)
{
    SetSwitches("[exit]\r\nisenginerunning=1\r\nischeckrunning=3\r\n");
    EXPECT_EQ(m_engine.IsEngineRunning(), 1);
    EXPECT_EQ(m_engine.IsCheckRunning(), 3);
    EXPECT_EQ(m_engine.IsUpdateRunning(), 0);
    // An agent that does not answer holds the caller at most for the limit; the question then
    // answers no. The stand-in holds its answer ("installed") until the release below, so a "no"
    // here can only come from the caller's own limit.
    SetSwitches("[hang]\r\nisinstalled=1\r\n");
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, L"VopStandin.ReleaseHang");
    EXPECT_EQ(m_engine.IsInstalled(), 0);
    SetEvent(release);
    CloseHandle(release);
}

TEST_F(SurfAgentClient, UpdateResultFromTheLog)
{
    const struct { const char* name; const char* log; int success, count; const char* message; } rows[] = {
        {"complete", "2026-01-01 10:00:00 VOP UPDATE SERVER COUNT HTTP 25\n"
                     "2026-01-01 10:00:00 VOP UPDATE COMMAND MESSAGE DE \"Fertig\"\r\n"
                     "2026-01-01 10:00:01 VOP UPDATE END\n", 1, 25, "Fertig"},
        {"end then error", "2026-01-01 10:00:00 VOP UPDATE END\n2026-01-01 10:00:00 VOP UPDATE ERROR\n", 0, 0, "old"},
        {"no end", "2026-01-01 10:00:00 VOP UPDATE SERVER COUNT HTTP 3\n", 0, 3, "old"},
        {"no closing quote", "2026-01-01 10:00:00 VOP UPDATE COMMAND MESSAGE DE \"Fertig\n"
                             "2026-01-01 10:00:00 VOP UPDATE END", 1, 0, "Ferti"},
        {"short lines", "VOP UPDATE END\n12345678901234567890\n1234567890123456789VOP UPDATE END\n", 0, 0, "old"},
        {"empty", "", 0, 0, "old"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        WriteUpdateLog(row.log);
        int success = 7, count = 7;
        TStrW message(L"old");
        EXPECT_EQ(m_engine.GetUpdateResult(success, message, count), 0);
        EXPECT_EQ(success, row.success);
        EXPECT_EQ(count, row.count);
        EXPECT_EQ(Narrow(message), row.message);
    }
    DeleteFileW(Native(m_engine.GetUpdateLogPath()).c_str());
    int success = 7, count = 7;
    TStrW message(L"old");
    EXPECT_EQ(m_engine.GetUpdateResult(success, message, count), 0);
    EXPECT_EQ(success, 0);
    EXPECT_EQ(count, 0);
}

TEST_F(SurfAgentClient, RealUpdateRun)
{
    // the service is the local echo server: the agent times a request through each server
    CEchoServer service;
    CSecureSurfingEngine engine(StrFormat(L"127.0.0.1:%d", service.Port()));
    engine.SetRegistryPath(m_key.Path());
    ASSERT_EQ(engine.InitializeDefaults(), 0);
    for (bool failing : {false, true}) {
        SCOPED_TRACE(failing ? "failing" : "succeeding");
        SetSwitches(failing ? "[update]\r\nfail=1\r\n" : "");
        WriteUpdateLog("2026-01-01 10:00:00 VOP UPDATE END\n");   // an earlier run's log is emptied
        ASSERT_EQ(m_engine.Update(), 0);
        ASSERT_TRUE(PumpUntil([&] {
            const std::string log = ReadAll(Native(m_engine.GetUpdateLogPath()));
            return log.find("VOP UPDATE END") != std::string::npos || log.find("VOP UPDATE ERROR") != std::string::npos;
        }));
        int success = 7, count = 0;
        TStrW message;
        EXPECT_EQ(m_engine.GetUpdateResult(success, message, count), 0);
        EXPECT_EQ(success, failing ? 0 : 1);
        EXPECT_EQ(count, 8);
        EXPECT_STREQ(message.GetBuffer(), L"Serverliste aktualisiert");
    }
    TArray<TStrW> servers;
    EXPECT_EQ(RegistryReadValues(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Proxy/HTTP/ServerList/paris"), &servers), 6);
    DWORD ping = 0;
    ASSERT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Proxy/HTTP/ServerList/capetown"), L"Ping2",
                                ping), 0);
    EXPECT_GE(ping, 25u);   // the server's added delay
    const auto seen = service.Seen();
    EXPECT_NE(std::find(seen.begin(), seen.end(), "127.0.0.9"), seen.end());
    CSecureSurfingEngineConfig& config = m_engine.GetConfig();
    EXPECT_STREQ(config.GetCurrentProxyName(L"HTTP").GetBuffer(), L"Paris");
    EXPECT_DOUBLE_EQ(config.GetServerLatitude(L"HTTP", L"berlin"), -52.52);

    EXPECT_EQ(m_engine.NextProxy(L"HTTP"), 0);
    EXPECT_STREQ(config.GetCurrentProxy(L"HTTP").GetBuffer(), L"berlin");

    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Proxy/HTTPS"), L"UpdateRequired", 1), 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Proxy/HTTP"), L"UpdateRequired", 1), 0);
    EXPECT_EQ(m_engine.UpdateStop(), 0);
    EXPECT_EQ(m_engine.IsUpdateRequired(L"HTTP"), 0);
    EXPECT_EQ(m_engine.IsUpdateRequired(L"HTTPS"), 0);
    EXPECT_LE(m_engine.GetLastUpdate() - static_cast<DWORD>(time(nullptr)) + 5, 10u);
}

TEST_F(SurfAgentClient, RealAddressAndConnection)
{
    CEchoServer echo;
    CSecureSurfingEngine engine(StrFormat(L"127.0.0.1:%d", echo.Port()));
    engine.SetRegistryPath(m_key.Path());
    ASSERT_EQ(engine.InitializeDefaults(), 0);
    // a stored value of blanks only counts as none: the agent is asked
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Proxy"), L"RealIP", L" \n\t"), 0);
    EXPECT_STREQ(engine.GetRealIP().GetBuffer(), L"127.0.0.1");
    const size_t asked = Arguments().size();
    EXPECT_STREQ(engine.GetRealIP().GetBuffer(), L"127.0.0.1");
    EXPECT_EQ(Arguments().size(), asked);   // the stored value answers

    EXPECT_EQ(engine.IsConnected(), 1u);
    EXPECT_EQ(engine.IsConnected(), 1u);
    EXPECT_EQ(Arguments().size(), asked + 1);   // asked while "Connection" was 0 only
}

TEST_F(SurfAgentClient, SetupLibrary)
{
    // the library works in its own folder
    EXPECT_EQ(m_engine.RegisterSetupLibrary(), 0);
    EXPECT_NE(GetFileAttributesW((m_folder + L"vopsetup.registered").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_EQ(m_engine.UnregisterSetupLibrary(), 0);
    EXPECT_EQ(GetFileAttributesW((m_folder + L"vopsetup.registered").c_str()), INVALID_FILE_ATTRIBUTES);
    std::ofstream((m_folder + L"vopsetup.fail").c_str()) << "x";
    EXPECT_EQ(m_engine.RegisterSetupLibrary(), 1);
    DeleteFileW((m_folder + L"vopsetup.fail").c_str());
}

TEST_F(SurfAgentClient, TrafficThroughTheResident)
{
    CEchoServer echo, excludedSite;
    const std::wstring url = L"http://127.0.0.1:" + std::to_wstring(echo.Port()) + L"/";
    const std::wstring excludedUrl = L"http://127.0.0.1:" + std::to_wstring(excludedSite.Port()) + L"/page";
    const TStrW root = m_key.Sub(L"SecureSurfing");
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, root + L"/Proxy/HTTP", L"CurrentProxy", L"berlin"), 0);
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, root + L"/Proxy", L"HTTPGetRemoteIPURL",
                                  (url + L"?area=vop&command=getremoteip").c_str()), 0);
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, root, L"EventLog", m_engine.GetEventLogPath()), 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, root + L"/Cookies", L"BlockAll", 1), 0);
    TArray<TStrW> excluded;
    excluded.Add(GetSiteFromURL(excludedUrl.c_str()));
    ASSERT_EQ(m_engine.SetExcludeList(excluded), 1);

    ASSERT_EQ(m_engine.Start(), 0);
    ASSERT_TRUE(PumpUntil([&] { return !ReadAll(m_folder + L"resident.pid").empty(); }));
    EXPECT_EQ(m_engine.IsEngineRunning(), 1);
    EXPECT_EQ(m_engine.SetActive(1), 0);
    ASSERT_TRUE(PumpUntil([&] { return InternetSetting(L"ProxyEnable") == 1; }));

    // through the agent: the server sees the current server's address, the real one stays
    const auto proxied = Fetch(url, L"Cookie: session=1\r\n");
    EXPECT_EQ(proxied.first, 200u);
    EXPECT_EQ(proxied.second, "127.0.0.3");
    EXPECT_STREQ(m_engine.QueryRealIP().GetBuffer(), L"127.0.0.1");
    EXPECT_GE(m_engine.GetBlockCount(1), 1u);
    EXPECT_NE(ReadAll(Native(m_engine.GetEventLogPath())).find("Cookies"), std::string::npos);
    TArray<DWORD, DWORD> processes;
    EXPECT_EQ(m_engine.GetActiveProcesses(processes), 0);
    bool listed = false;
    for (DWORD process : processes)
        listed = listed || process == GetCurrentProcessId();
    EXPECT_TRUE(listed);

    EXPECT_EQ(Fetch(excludedUrl).second, "127.0.0.1");   // an excluded site goes direct
    const auto blocked = Fetch(L"http://192.0.2.1/");
    EXPECT_EQ(blocked.first, 403u);
    const std::string residentLog = ReadAll(m_folder + L"resident.log");
    EXPECT_NE(residentLog.find("blocked 192.0.2.1"), std::string::npos);
    EXPECT_EQ(residentLog.find("connect 192.0.2.1"), std::string::npos);

    EXPECT_EQ(m_engine.SetActive(0), 0);
    ASSERT_TRUE(PumpUntil([&] { return InternetSetting(L"ProxyEnable") == m_savedEnable; }));
    EXPECT_EQ(Fetch(url).second, "127.0.0.1");

    EXPECT_EQ(m_engine.Stop(), 0);
    ASSERT_TRUE(PumpUntil([&] { return GetFileAttributesW((m_folder + L"resident.pid").c_str()) == INVALID_FILE_ATTRIBUTES; }));
    EXPECT_EQ(InternetSetting(L"ProxyEnable"), m_savedEnable);
}
