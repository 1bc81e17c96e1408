// The password manager feature in a product: names, number, tray entry and command, the window
// seam, and in the resident run mode its station methods and the form fill with its agent.
#include "features/passwordmanager/feature/FeaturePasswordManager.h"
#include "core/base/Result.h"
#include "core/ipc/ProductStation.h"
#include "core/resources/StringTable.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestPatience.h"
#include "core/testing/TestPeerProcess.h"
#include "core/testing/TestRegistryKey.h"
#include "features/passwordmanager/feature/PasswordManagerWindowSeam.h"
#include "features/passwordmanager/formfill/FormFillAgent.h"
#include "features/passwordmanager/formfill/PasswordAutoFill.h"
#include "features/passwordmanager/manager/PasswordManager.h"
#include "product/framework/XMLProduct.h"
#include "ui/menu/EZMenuItem.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;

namespace {

class CPwmTestProduct : public CXMLProduct {
public:
    explicit CPwmTestProduct(CConfig& config) : m_config(config) {}
    CConfig* GetConfig() override { return &m_config; }
    TStrW GetID() override { return TStrW(L"PwmTestProduct"); }
    TStrW GetName(int) override { return TStrW().Format(L"PwmTestProduct%lu", static_cast<unsigned long>(GetCurrentProcessId())); }
    TStrW GetFeatureTitleOf(CFeature*, int kind) override { return TStrW().Format(L"title %i", kind); }
    int ExecuteCommand(CFeature* feature, const wchar_t* entry) override
    {
        m_executed.push_back(std::wstring(feature->GetID()) + L"|" + (entry ? entry : L"(null)"));
        return 0;
    }
    CConfig& m_config;
    std::vector<std::wstring> m_executed;
};

// A password manager window of another process, as the feature's station sees it.
class COpenWindow : public CIPCStationEventHandler {
public:
    int OnUserMessage(IIPCStation*, HWND, uint32_t type, int32_t* a, int32_t*) override
    {
        if (type == 1)
            *a = 1;
        return 0;
    }
};

CFeaturePasswordManager* s_windowFeature = nullptr;
int RecordWindow(CFeaturePasswordManager& feature, CUI&)
{
    s_windowFeature = &feature;
    return RESULT_SUCCESS;
}

class FeaturePasswordManager : public ::testing::Test {
protected:
    FeaturePasswordManager()
    {
        m_feature = static_cast<CFeaturePasswordManager*>(CFeaturePasswordManager::Create());
        m_feature->SetProduct(&m_product);
    }
    ~FeaturePasswordManager() override
    {
        m_feature->SetProduct(nullptr);
        m_feature->Release();
    }

    CLanguageScope m_language{L"EN"};
    CTestRegistryKey m_key;
    CConfig m_config{m_key.Sub(L"Settings/")};
    CPwmTestProduct m_product{m_config};
    CFeaturePasswordManager* m_feature;
};

} // namespace

TEST_F(FeaturePasswordManager, NamesNumberAndIdentity)
{
    const struct {
        int kind;
        const wchar_t* key;
    } rows[] = {{0, L"IDS_PASSWORDMANAGER_NAME_SHORT"}, {1, L"IDS_PASSWORDMANAGER_NAME_SHORT"},
                {2, L"IDS_PASSWORDMANAGER_NAME"},       {5, L"IDS_PASSWORDMANAGER_NAME_SUITE"},
                {7, L"IDS_PASSWORDMANAGER_NAME"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.kind);
        EXPECT_EQ(std::wstring(m_feature->GetName(row.kind)), std::wstring(LoadStringTableText(row.key)));
        EXPECT_NE(std::wstring(m_feature->GetName(row.kind)), std::wstring(row.key)) << "the text ships";
    }
    EXPECT_EQ(m_feature->GetFeatureNumber(), 7);
    EXPECT_EQ(std::wstring(m_feature->GetID()), L"PasswordManager");
    EXPECT_EQ(m_feature->RunsInOwnProcess(), 1);
    // its logo fills the picture column of its dialogs and pages (the new-password page's)
    const CBitmapResource* logo = m_feature->GetLogoBitmap();
    ASSERT_NE(logo, nullptr);
    EXPECT_FALSE(logo->IsEmpty());
}

// The tray entry opens a new feature process with command 100 and shows whether a window is
// open; other commands do nothing.
TEST_F(FeaturePasswordManager, TrayEntryShowsTheWindowStateAndOpensTheFeature)
{
    ASSERT_EQ(m_feature->Init(), RESULT_SUCCESS);
    CEZMenuItemArray items;
    ASSERT_EQ(m_feature->AddTrayMenuItems(items), RESULT_SUCCESS);
    ASSERT_EQ(items.GetCount(), 1);
    EXPECT_EQ(items[0].m_command, 100);
    EXPECT_NE(items[0].m_icon16, nullptr);
    EXPECT_NE(items[0].m_icon32, nullptr);
    EXPECT_EQ(std::wstring(m_feature->GetStateIconName()), L"IDI_HVR_CLOSED");

    COpenWindow window;
    m_feature->GetIPCStation()->AddHandler(&window);
    EXPECT_EQ(std::wstring(m_feature->GetStateIconName()), L"IDI_HVR_OPENED");
    m_feature->GetIPCStation()->RemoveHandler(&window);

    EXPECT_EQ(m_feature->ExecuteTrayCommand(7), RESULT_SUCCESS);
    EXPECT_TRUE(m_product.m_executed.empty());
    EXPECT_EQ(m_feature->ExecuteTrayCommand(100), RESULT_SUCCESS);
    EXPECT_EQ(m_product.m_executed, std::vector<std::wstring>{L"PasswordManager|"});
}

// The feature process shows the window that is installed, for this feature.
TEST_F(FeaturePasswordManager, MainUIRunsTheInstalledWindow)
{
    SetPasswordManagerWindowRunner(&RecordWindow);
    s_windowFeature = nullptr;
    EXPECT_EQ(m_feature->ShowMainUI(), RESULT_SUCCESS);
    EXPECT_EQ(s_windowFeature, m_feature);
    SetPasswordManagerWindowRunner(nullptr);
}

namespace {

// An open window that takes the change of password and remembers whose it is.
class CChangingWindow : public COpenWindow {
public:
    int OnUserMessage(IIPCStation* station, HWND peer, uint32_t type, int32_t* a, int32_t* b) override
    {
        if (type == 2 && *a == 0) {
            m_owners.push_back(WindowFromWire(uint32_t(*b)));
            *a = 1;
        }
        return COpenWindow::OnUserMessage(station, peer, type, a, b);
    }
    std::vector<HWND> m_owners;
};

class CErrorRecordingUI : public CUI {
public:
    void ErrorDlg(const wchar_t* message, int code) override
    {
        m_errors.push_back(std::wstring(message ? message : L"") + L":" + std::to_wstring(code));
    }
    std::vector<std::wstring> m_errors;
};

// For a failure's message: whether the agent process was started and still runs, else its exit code.
std::string AgentState(HANDLE process)
{
    if (!process)
        return "no agent process was started";
    DWORD code = STILL_ACTIVE;
    if (WaitForSingleObject(process, 0) == WAIT_TIMEOUT || !GetExitCodeProcess(process, &code))
        return "the agent still runs";
    return "the agent ended with exit code " + std::to_string(code);
}

} // namespace

// The configuration dialog gets the password manager's page, one object however often it asks;
// the page's change of password goes to an open window with the page's window as owner, and
// without a window the page's UI says so.
TEST_F(FeaturePasswordManager, ConfigurationPageAndItsChangeOfPassword)
{
    TArray<IConfigPanel*, IConfigPanel*> panels, again;
    ASSERT_EQ(m_feature->GetConfigPanels(panels), RESULT_SUCCESS);
    ASSERT_EQ(m_feature->GetConfigPanels(again), RESULT_SUCCESS);
    ASSERT_EQ(panels.GetCount(), 1);
    ASSERT_EQ(again.GetCount(), 1);
    EXPECT_EQ(panels[0], again[0]);

    CErrorRecordingUI ui;
    HWND asker = CreateWindowExW(0, L"STATIC", L"asker", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    ui.GetContext().m_owner = asker;
    m_feature->RequestChangePassword(ui);
    EXPECT_EQ(ui.m_errors, std::vector<std::wstring>{std::wstring(ui.LoadString(L"IDS_HVR_CONFIGPANEL_CHANGEPASSWORD_LABEL")) + L":0"});

    CChangingWindow window;
    m_feature->GetIPCStation()->AddHandler(&window);
    m_feature->RequestChangePassword(ui);
    m_feature->GetIPCStation()->RemoveHandler(&window);
    EXPECT_EQ(window.m_owners, std::vector<HWND>{asker});
    EXPECT_EQ(ui.m_errors.size(), 1u);
    DestroyWindow(asker);
}

// A window in another process that answers a little late (a busy machine) is still open: the
// question waits the station's usual time for the answer rather than the short one.
TEST_F(FeaturePasswordManager, AWindowThatAnswersLateIsStillOpen)
{
    IIPCStation* station = m_feature->GetIPCStation();
    CPeerProcess window(L"pwm_feature_peer.exe", TStrW(L"window ") + m_product.GetID() + L"." + m_feature->GetID() + L" 200");
    ASSERT_TRUE(window.Started());
    HWND peer = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (peer = StationWindowOf(*station, window.Id())) != nullptr; }));
    // The window is there before its process serves messages: a process that has not asked for
    // a message for five seconds counts as hung, and a question to it ends at once, which on a
    // loaded machine the start alone can take. Asked once it has answered a first message, it is
    // late only by its answer.
    DWORD_PTR unused = 0;
    ASSERT_NE(SendMessageTimeoutW(peer, WM_NULL, 0, 0, SMTO_NORMAL, TestPatience(60000), &unused), 0);
    EXPECT_TRUE(m_feature->IsWindowOpen());
    EXPECT_STREQ(m_feature->GetStateIconName(), L"IDI_HVR_OPENED");
    window.Kill();
}

// In the resident run mode the start publishes the station methods and runs the form fill,
// which starts its agent; the quit ends that agent. Other run modes do neither.
TEST_F(FeaturePasswordManager, ResidentStartRunsTheFormFillAndQuitEndsIt)
{
    ASSERT_EQ(CFormFillAgent::IsAgentRunning(), 0u);
    ASSERT_EQ(GetProductStation().Create(L"VelmorakPwmFeatureTest"), RESULT_SUCCESS);
    TStrW standIns(TestPaths::Build(L"standins/pwfill/out/").c_str());
    m_feature->SetProgramFolder(standIns);
    m_product.SetRunMode(RUNMODE_RESIDENT);
    ASSERT_EQ(m_feature->Init(), RESULT_SUCCESS);
    ASSERT_NE(m_feature->GetPeers(), nullptr);
    EXPECT_TRUE(m_feature->GetPeers()->IsRegistered());
    ASSERT_NE(m_feature->GetAutoFill(), nullptr);
    EXPECT_TRUE(PumpUntil([] { return CFormFillAgent::IsAgentRunning() == 1; }))
        << AgentState(m_feature->GetAutoFill()->GetAgent().GetProcess());
    HANDLE agent = nullptr;
    ASSERT_TRUE(DuplicateHandle(GetCurrentProcess(), m_feature->GetAutoFill()->GetAgent().GetProcess(),
                                GetCurrentProcess(), &agent, SYNCHRONIZE, FALSE, 0));
    m_feature->OnTimer(); // a running agent is not started twice
    EXPECT_EQ(WaitForSingleObject(agent, 0), DWORD(WAIT_TIMEOUT));
    EXPECT_EQ(m_feature->OnQuit(), RESULT_SUCCESS);
    EXPECT_EQ(WaitForSingleObject(agent, TestPatience(60000)), DWORD(WAIT_OBJECT_0));
    CloseHandle(agent);
    EXPECT_TRUE(PumpUntil([] { return CFormFillAgent::IsAgentRunning() == 0; }));
    (void)GetProductStation().Close();
}

TEST_F(FeaturePasswordManager, OutsideTheResidentModeThereIsNoFormFill)
{
    m_product.SetRunMode(RUNMODE_PROGRAM);
    ASSERT_EQ(m_feature->Init(), RESULT_SUCCESS);
    EXPECT_EQ(m_feature->GetAutoFill(), nullptr);
    EXPECT_EQ(m_feature->GetPeers(), nullptr);
}
