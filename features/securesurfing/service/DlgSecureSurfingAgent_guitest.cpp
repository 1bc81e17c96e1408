// The main dialog run by the service with the stand-in agent installed where the product looks
// for the real one and its resident proxy started as the feature starts it, while a WinINet
// client of the test makes traffic through the proxy: the server in use with its country, the
// client's icon, the agent's next server, and the proxy gone with the dialog.
#include "features/securesurfing/service/DlgSecureSurfingTesting.h"
#include "core/testing/TestPaths.h"
#include "features/securesurfing/testing/AgentLog.h"
#include "core/files/Path.h"
#include "core/resources/StringTable.h"
#include "core/testing/LoopbackHttpServer.h"
#include "features/securesurfing/service/SecureSurfing.h"
#include <wininet.h>
#include <fstream>
#include <sstream>

using namespace Velmorak;
using namespace Velmorak::SecureSurfing;
using namespace Velmorak::SecureSurfing::Testing;

namespace {

const wchar_t kInternetSettings[] = L"Software/Microsoft/Windows/CurrentVersion/Internet Settings";

DWORD InternetSetting(const wchar_t* name)
{
    DWORD value = 0;
    (void)RegistryReadDWORD(HKEY_CURRENT_USER, kInternetSettings, name, value);   // missing: 0
    return value;
}

// A GET of the page with the user's WinINet settings, as a browser makes it; its status.
DWORD WINAPI FetchPage(void* url)
{
    DWORD status = 0, size = sizeof(status);
    HINTERNET session = InternetOpenW(L"SurfClient", INTERNET_OPEN_TYPE_PRECONFIG, nullptr, nullptr, 0);
    HINTERNET request = session ? InternetOpenUrlW(session, static_cast<const wchar_t*>(url), nullptr, 0,
                                                   INTERNET_FLAG_RELOAD | INTERNET_FLAG_NO_CACHE_WRITE, 0)
                                : nullptr;
    if (request) {
        HttpQueryInfoW(request, HTTP_QUERY_STATUS_CODE | HTTP_QUERY_FLAG_NUMBER, &status, &size, nullptr);
        char buffer[512];
        DWORD read = 0;
        while (InternetReadFile(request, buffer, sizeof(buffer), &read) && read) {
        }
        InternetCloseHandle(request);
    }
    if (session)
        InternetCloseHandle(session);
    return status;
}

// The agent's "nextproxy" asked by a client of another thread, as the tray and the browser's
// toolbar ask it.
DWORD WINAPI AskNextProxy(void* root)
{
    CAgentEngine other(static_cast<const wchar_t*>(root));
    return DWORD(other.NextProxy(L"HTTP"));
}

class SecureSurfingMainDlgAgent : public TMainDlgTest<CAgentEngine> {
protected:
    void SetUp() override
    {
        m_folder = Native(SecureSurfingEngine::GetAgentFolder());
        CreateDirectoryW(m_folder.c_str(), nullptr);
        DeleteRunFiles();
        const std::wstring source = Native(TStrW(TestPaths::Build(L"standins/surfagent/").c_str()));
        for (const wchar_t* name : {L"vopagent.exe", L"vopsetup.dll"})
            ASSERT_TRUE(CopyFileW((source + name).c_str(), (m_folder + name).c_str(), FALSE));
        m_savedEnable = InternetSetting(L"ProxyEnable");
        (void)RegistryReadString(HKEY_CURRENT_USER, kInternetSettings, L"ProxyServer", m_savedServer);
    }
    void TearDown() override
    {
        // the resident ends by itself once this program is gone; the next test starts its own
        const std::string pid = ReadAll(m_folder + L"resident.pid");
        if (HANDLE resident = OpenProcess(PROCESS_TERMINATE | SYNCHRONIZE, FALSE, DWORD(atol(pid.c_str())))) {
            TerminateProcess(resident, 1);
            WaitForSingleObject(resident, 5000);
            CloseHandle(resident);
        }
        // commands not waited for may still be running from the program file
        EXPECT_TRUE(PumpUntil([&] {
            DeleteFileW((m_folder + L"vopagent.exe").c_str());
            return GetFileAttributesW((m_folder + L"vopagent.exe").c_str()) == INVALID_FILE_ATTRIBUTES;
        }));
        (void)RegistryWriteDWORD(HKEY_CURRENT_USER, kInternetSettings, L"ProxyEnable", m_savedEnable);
        if (!m_savedServer.IsEmpty())
            (void)RegistryWriteString(HKEY_CURRENT_USER, kInternetSettings, L"ProxyServer", m_savedServer);
        DeleteRunFiles();
        DeleteFileW((m_folder + L"vopsetup.dll").c_str());
        RemoveDirectoryW(m_folder.c_str());
    }
    void DeleteRunFiles()
    {
        for (const wchar_t* name : {L"arguments.log", L"switches.ini", L"resident.log", L"resident.pid", L"config.lock",
                                    L"config.pending"})
            DeleteFileW((m_folder + name).c_str());
    }
    std::wstring Text(int id) { return WindowText(Control(id)); }
    std::wstring Loaded(const wchar_t* id) { return W(LoadStringTableText(id)); }
    std::vector<DWORD> ActiveProcesses()
    {
        TArray<DWORD, DWORD> processes;
        (void)m_engine.GetActiveProcesses(processes);
        return std::vector<DWORD>(processes.begin(), processes.end());
    }

    std::wstring m_folder;
    DWORD m_savedEnable = 0;
    TStrW m_savedServer;
};

} // namespace

// Opened with the proxy on: the agent's server in use shows with its country, a web client's
// traffic goes out from that server and its program's icon appears within the icons' interval;
// the agent moving to its next server shows at the next look; closing switches the proxy off.
TEST_F(SecureSurfingMainDlgAgent, TrafficThroughTheServerInUse)
{
    CLoopbackHttpServer echo([](const std::string& from) { return from; });
    CSecureSurfing service;
    ASSERT_EQ(service.Init(&m_engine, m_feature), 0);
    // the server in use changes only when the test asks
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Proxy/HTTP"), L"Roulette", 0), 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing"), L"Connection", 1), 0);
    Proxy(L"RealIP", L"127.0.0.1");
    // two of the agent's servers and more than ten in all: the dialog opened on its second
    // panel keeps the list
    AddServer({L"paris", L"Paris", L"FR", L"-48.85", L"2.35", 80, 0});
    AddServer({L"berlin", L"Berlin", L"DE", L"-52,52", L"13,40", 150, 0});
    AddManyServers();
    CurrentProxy(L"paris");
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Proxy"), L"Active", 1), 0);
    ASSERT_EQ(m_engine.Start(), 0);

    const std::wstring page = echo.Url(L"/page");
    const TStrW root = m_key.Path();
    HANDLE fetch = nullptr, nextProxy = nullptr;
    DWORD listedAt = 0, iconAt = 0, movedAt = 0, shownAt = 0;
    bool onShown = false, iconShown = false, moved = false;
    std::vector<DWORD> listed;
    CModalDriver driver({
        [&](HWND dialog) {
            m_dialog = dynamic_cast<CDlgSecureSurfing*>(Zuli::CWnd::FromHandle(dialog));
            ASSERT_NE(m_dialog, nullptr);
            PostMessageW(Control(CDlgSecureSurfing::ID_BUTTON_ANONYMITY), BM_CLICK, 0, 0);
        },
        [&](HWND) {
            if (ShownPanel() != 0 || InternetSetting(L"ProxyEnable") != 1 ||
                Text(CDlgSecureSurfing::ID_LABEL_IP) != L"Paris") {
                CModalDriver::Again();
                return;
            }
            onShown = true;
            EXPECT_EQ(Text(CDlgSecureSurfing::ID_LABEL_COUNTRY), Loaded(L"IDS_COUNTRY_FR"));
            EXPECT_TRUE(Shown(CDlgSecureSurfing::ID_LABEL_COUNTRY));
            EXPECT_TRUE(Shown(CDlgSecureSurfing::ID_IMAGE_FLAG));
            EXPECT_TRUE(ShowsPicture(CDlgSecureSurfing::ID_IMAGE_FLAG, L"BMP_COUNTRY_FR"));
            EXPECT_FALSE(Shown(CDlgSecureSurfing::ID_LABEL_CLICKTOSURF));
            EXPECT_TRUE(Shown(CDlgSecureSurfing::ID_WORLDMAP));
            EXPECT_FALSE(HasPicture(CDlgSecureSurfing::ID_IMAGE_APPICON0));
            fetch = CreateThread(nullptr, 0, FetchPage, const_cast<wchar_t*>(page.c_str()), 0, nullptr);
        },
        [&](HWND) {
            // the agent lists the client's program when it connects; the icons follow within
            // their interval
            listed = ActiveProcesses();
            if (!listedAt && std::find(listed.begin(), listed.end(), GetCurrentProcessId()) != listed.end())
                listedAt = GetTickCount();
            if (!listedAt || !HasPicture(CDlgSecureSurfing::ID_IMAGE_APPICON0)) {
                CModalDriver::Again();
                return;
            }
            iconShown = true;
            iconAt = GetTickCount();
            EXPECT_TRUE(Shown(CDlgSecureSurfing::ID_IMAGE_APPICON0));
            EXPECT_FALSE(HasPicture(CDlgSecureSurfing::ID_IMAGE_APPICON0 + 1));
            nextProxy = CreateThread(nullptr, 0, AskNextProxy, const_cast<wchar_t*>(root.GetBuffer()), 0, nullptr);
        },
        [&](HWND dialog) {
            if (!movedAt && W(m_engine.GetConfig().ReadString(HKEY_CURRENT_USER, L"SecureSurfing/Proxy/HTTP",
                                                               L"CurrentProxy")) == L"berlin")
                movedAt = GetTickCount();
            if (!movedAt || Text(CDlgSecureSurfing::ID_LABEL_IP) != L"Berlin") {
                CModalDriver::Again();
                return;
            }
            moved = true;
            shownAt = GetTickCount();
            EXPECT_EQ(Text(CDlgSecureSurfing::ID_LABEL_COUNTRY), Loaded(L"IDS_COUNTRY_DE"));
            EXPECT_TRUE(ShowsPicture(CDlgSecureSurfing::ID_IMAGE_FLAG, L"BMP_COUNTRY_DE"));
            m_ui->m_yes = 1;
            Close(dialog);
        },
    });
    EXPECT_EQ(service.ShowMainDialogSecondPanel(nullptr), RESULT_SUCCESS);
    m_dialog = nullptr;
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_FALSE(driver.EndedByDriver());
    EXPECT_TRUE(onShown);
    EXPECT_TRUE(iconShown);
    EXPECT_TRUE(moved);
    EXPECT_LE(iconAt - listedAt, TestPatience(CDlgSecureSurfing::ICONS_INTERVAL + 1000));
    EXPECT_LE(shownAt - movedAt, TestPatience(1000));
    // the client went out from the server in use, and nothing else did
    DWORD status = 0;
    ASSERT_NE(fetch, nullptr);
    EXPECT_EQ(WaitForSingleObject(fetch, TestPatience(30000)), WAIT_OBJECT_0);
    EXPECT_TRUE(GetExitCodeThread(fetch, &status));
    EXPECT_EQ(status, 200u);
    CloseHandle(fetch);
    EXPECT_EQ(echo.Seen(), std::vector<std::string>{"127.0.0.2"});
    EXPECT_EQ(listed, std::vector<DWORD>{GetCurrentProcessId()});
    ASSERT_NE(nextProxy, nullptr);
    EXPECT_EQ(WaitForSingleObject(nextProxy, TestPatience(30000)), WAIT_OBJECT_0);
    CloseHandle(nextProxy);
    // the dialog's end switched the proxy off, and the agent gave the user's setting back
    EXPECT_EQ(Active(), 0u);
    EXPECT_TRUE(PumpUntil([&] { return InternetSetting(L"ProxyEnable") == m_savedEnable; }));
    EXPECT_EQ(CountCommand(ReadAll(m_folder + L"arguments.log"), "update"), 0u);
}

// The switch with the agent installed: while its resident proxy does not run, a click leaves
// anonymous surfing off and says that the engine does not run and what to do; once it runs, a
// click switches on, the button offers to stop and the map shows.
TEST_F(SecureSurfingMainDlgAgent, SwitchOnlyWithTheAgentRunning)
{
    AddManyServers();
    AddServer({L"paris", L"Paris", L"FR", L"-48.85", L"2.35", 80, 0});
    CurrentProxy(L"paris");
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing"), L"Connection", 1), 0);
    bool offShown = false, onShown = false;
    std::vector<std::wstring> warningsWhileOff;
    Run(0, {[&](HWND) {
                EXPECT_EQ(Text(CDlgSecureSurfing::ID_BUTTON_TOGGLE), Loaded(L"IDS_BUTTON_ANONYMITY_ACTIVATE"));
                m_dialog->PostControlCommand(CDlgSecureSurfing::ID_BUTTON_TOGGLE, BN_CLICKED);
            },
            [&](HWND) {
                if (m_ui->m_warnings.empty()) {
                    CModalDriver::Again();
                    return;
                }
                offShown = true;
                warningsWhileOff = m_ui->m_warnings;
                EXPECT_EQ(Active(), 0u);
                EXPECT_EQ(Text(CDlgSecureSurfing::ID_BUTTON_TOGGLE), Loaded(L"IDS_BUTTON_ANONYMITY_ACTIVATE"));
                EXPECT_FALSE(Shown(CDlgSecureSurfing::ID_WORLDMAP));
                // the feature starts the resident before its window; here the test does
                EXPECT_EQ(m_engine.Start(), 0);
                m_dialog->PostControlCommand(CDlgSecureSurfing::ID_BUTTON_TOGGLE, BN_CLICKED);
            },
            [&](HWND dialog) {
                if (Active() != 1 ||
                    Text(CDlgSecureSurfing::ID_BUTTON_TOGGLE) != Loaded(L"IDS_BUTTON_ANONYMITY_DEACTIVATE")) {
                    CModalDriver::Again();
                    return;
                }
                onShown = true;
                EXPECT_TRUE(Shown(CDlgSecureSurfing::ID_WORLDMAP));
                EXPECT_EQ(Text(CDlgSecureSurfing::ID_LABEL_IP), L"Paris");
                m_ui->m_yes = 1;
                Close(dialog);
            }});
    EXPECT_TRUE(offShown);
    EXPECT_TRUE(onShown);
    EXPECT_EQ(warningsWhileOff, std::vector<std::wstring>{Loaded(L"IDS_SECURESURFING_AGENT_NOT_RUNNING")});
    EXPECT_EQ(m_ui->m_warnings.size(), 1u);
    EXPECT_EQ(Active(), 0u);
}

namespace {

// The window where no agent is installed.
class SecureSurfingMainDlgNoAgent : public TMainDlgTest<CAgentEngine> {
protected:
    void SetUp() override
    {
        const std::wstring program = Native(SecureSurfingEngine::GetAgentFolder() + L"vopagent.exe");
        ASSERT_EQ(GetFileAttributesW(program.c_str()), INVALID_FILE_ATTRIBUTES);
    }
    std::wstring Text(int id) { return WindowText(Control(id)); }
    std::wstring Loaded(const wchar_t* id) { return W(LoadStringTableText(id)); }
};

} // namespace

// A switch stored as on by a window that ended without switching off shows off; a click leaves
// it off and says that the engine is not installed and how to get it.
TEST_F(SecureSurfingMainDlgNoAgent, SwitchStaysOffAndSaysWhy)
{
    AddManyServers();
    AddServer({L"paris", L"Paris", L"FR", L"-48.85", L"2.35", 80, 0});
    CurrentProxy(L"paris");
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing"), L"Connection", 1), 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Proxy"), L"Active", 1), 0);
    bool clicked = false;
    Run(0, {[&](HWND) {
                EXPECT_EQ(Active(), 0u);
                EXPECT_EQ(Text(CDlgSecureSurfing::ID_BUTTON_TOGGLE), Loaded(L"IDS_BUTTON_ANONYMITY_ACTIVATE"));
                EXPECT_FALSE(Shown(CDlgSecureSurfing::ID_WORLDMAP));
                EXPECT_TRUE(Shown(CDlgSecureSurfing::ID_LABEL_CLICKTOSURF));
                m_dialog->PostControlCommand(CDlgSecureSurfing::ID_BUTTON_TOGGLE, BN_CLICKED);
            },
            [&](HWND dialog) {
                if (m_ui->m_warnings.empty()) {
                    CModalDriver::Again();
                    return;
                }
                clicked = true;
                EXPECT_EQ(Active(), 0u);
                EXPECT_EQ(Text(CDlgSecureSurfing::ID_BUTTON_TOGGLE), Loaded(L"IDS_BUTTON_ANONYMITY_ACTIVATE"));
                EXPECT_FALSE(Shown(CDlgSecureSurfing::ID_WORLDMAP));
                m_ui->m_yes = 1;
                Close(dialog);
            }});
    EXPECT_TRUE(clicked);
    EXPECT_EQ(m_ui->m_warnings, std::vector<std::wstring>{Loaded(L"IDS_SECURESURFING_AGENT_NOT_INSTALLED")});
    EXPECT_EQ(Active(), 0u);
}
