// The setup wizard in the real wizard window over an engine that plays the service: the
// registration's outcomes on the finish page, the registration page opened by the shell (an
// http handler of the test's own records the addresses), and a registration the service refuses.
#include "features/antitheft/setup/Setup.h"
#include "core/base/Result.h"
#include "core/resources/StringTable.h"
#include "features/antitheft/testing/FakeAntiTheftEngine.h"
#include "features/antitheft/testing/UrlRecorder.h"
#include "product/testing/TestProductUI.h"
#include "product/ui/Wizard.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::AntiTheft;
using namespace Velmorak::TestWindows;
using Velmorak::AntiTheftTesting::CFakeEngine;
using Velmorak::AntiTheftTesting::CUrlRecorder;

TEST(AntiTheftUrlRecorder, DISABLED_Record)
{
    AntiTheftTesting::RecordUrl();
}

namespace {

const char kProductBody[] = "<Name value=\"Tavrix\"/><Properties><strWebHost value=\"127.0.0.1:8080\"/></Properties>";
const wchar_t kRegistrationUrl[] = L"http://127.0.0.1:8080/?area=AntiTheft&product=T&language=EN&guid=abc&registered=1";

std::wstring WindowText(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// The service's report as the tracking service answers it: an identifier and a retention
// period, or none.
class CReportingEngine : public CFakeEngine {
public:
    int Connect() override
    {
        const int result = CFakeEngine::Connect();
        if (result == RESULT_SUCCESS) {
            m_guid = m_givenGuid;
            m_saveTime = m_givenDays;
            m_lastResult = m_givenResult;
        }
        return result;
    }
    std::wstring m_givenGuid = L"abc";
    std::wstring m_givenDays = L"30";
    std::wstring m_givenResult = L"12/16/2026 14:03:05 OK";
};

bool IsWizard(HWND dialog)
{
    return GetDlgItem(dialog, WIZARD_NEXT) != nullptr;
}

void Click(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

class AntiTheftSetup : public testing::Test {
protected:
    AntiTheftSetup() : m_env(kProductBody), m_setup(m_engine) {}

    // Runs the wizard; the steps run on it in turn.
    int Run(std::vector<CModalDriver::Step> steps)
    {
        CModalDriver driver(std::move(steps));
        return m_env.m_ui.RunWizard(&m_setup, L"");
    }
    // A step that waits for the page to be shown in the wizard.
    static bool On(HWND dialog, CSetup& setup, ITask& page)
    {
        if (!IsWizard(dialog) || setup.GetCurrentTask() != &page || !page.GetFormWindow() ||
            !IsWindowVisible(page.GetFormWindow())) {
            CModalDriver::Again();
            return false;
        }
        return true;
    }
    // Welcome, Next, then the register page's button.
    std::vector<CModalDriver::Step> ToRegistration()
    {
        return {[this](HWND wizard) {
                    if (On(wizard, m_setup, m_setup.m_welcome))
                        Click(wizard, WIZARD_NEXT);
                },
                [this](HWND wizard) {
                    if (!On(wizard, m_setup, m_setup.m_register))
                        return;
                    m_nextBeforeRegistration = IsWindowEnabled(GetDlgItem(wizard, WIZARD_NEXT)) != FALSE;
                    const int button = m_setup.m_register.GetControlId(L"CtrlButtonRegister", true);
                    PostMessageW(m_setup.m_register.GetControlWindow(button), BM_CLICK, 0, 0);
                }};
    }

    CTestProductUI m_env;
    CReportingEngine m_engine;
    CSetup m_setup;
    bool m_nextBeforeRegistration = true;
};

// The tracking service answers with an identifier and 30 days: the success panel names both,
// Back is closed; the button opens the registration page each time it is pressed, finishing
// then opens it no more. Without the button, finishing opens it once.
TEST_F(AntiTheftSetup, RegisteredOpensTheRegistrationPage)
{
    CUrlRecorder recorder;
    ASSERT_TRUE(recorder.Ready());
    CSetup::CTaskFinish& finish = m_setup.m_finish;
    bool success = false, failed = true, back = true;
    std::vector<size_t> recorded;
    std::wstring days, id, title;
    std::vector<CModalDriver::Step> steps = ToRegistration();
    steps.push_back([&](HWND wizard) {
        if (!On(wizard, m_setup, finish))
            return;
        success = IsWindowVisible(finish.GetControlWindow(CSetup::CTaskFinish::ID_PANELSUCCESS)) != FALSE;
        failed = IsWindowVisible(finish.GetControlWindow(CSetup::CTaskFinish::ID_PANELFAILED)) != FALSE;
        days = WindowText(finish.GetControlWindow(CSetup::CTaskFinish::ID_LABELCONTENTSUCCESS));
        id = WindowText(finish.GetControlWindow(CSetup::CTaskFinish::ID_LABELANTITHEFTID));
        back = IsWindowEnabled(GetDlgItem(wizard, WIZARD_BACK)) != FALSE;
        // two presses of the button, as the page's window hears them, then Finish. Wine's shell
        // loses a second start of the handler while the first one starts: each press waits
        // for the address before it
        const int button = finish.GetControlId(L"CtrlButtonShowRegistration", true);
        HWND pressed = finish.GetControlWindow(button);
        for (size_t press = 1; press <= 2; ++press) {
            SendMessageW(GetParent(pressed), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(pressed), BN_CLICKED), LPARAM(pressed));
            recorded.push_back(recorder.Urls(press).size());
        }
        Click(wizard, WIZARD_FINALIZE);
    });
    EXPECT_EQ(Run(steps), RESULT_SUCCESS);
    EXPECT_FALSE(m_nextBeforeRegistration);
    EXPECT_TRUE(success);
    EXPECT_FALSE(failed);
    EXPECT_NE(days.find(L" 30 days"), std::wstring::npos) << days;
    EXPECT_EQ(id, L"abc");
    EXPECT_FALSE(back);
    EXPECT_EQ(recorded, (std::vector<size_t>{1, 2}));
    EXPECT_EQ(std::wstring(m_setup.GetGuid().GetBuffer()), L"abc");
    std::vector<std::wstring> urls = recorder.UrlsBeforeMarker();
    ASSERT_EQ(urls.size(), 2u) << testing::PrintToString(urls);
    for (const std::wstring& url : urls)
        EXPECT_EQ(url.rfind(kRegistrationUrl, 0), 0u) << url;

    CReportingEngine again;
    CSetup plain(again);
    std::vector<CModalDriver::Step> finishOnly = {
        [&](HWND wizard) {
            if (On(wizard, plain, plain.m_welcome))
                Click(wizard, WIZARD_NEXT);
        },
        [&](HWND wizard) {
            if (!On(wizard, plain, plain.m_register))
                return;
            const int button = plain.m_register.GetControlId(L"CtrlButtonRegister", true);
            PostMessageW(plain.m_register.GetControlWindow(button), BM_CLICK, 0, 0);
        },
        [&](HWND wizard) {
            if (On(wizard, plain, plain.m_finish))
                Click(wizard, WIZARD_FINALIZE);
        }};
    {
        CModalDriver driver(finishOnly);
        EXPECT_EQ(m_env.m_ui.RunWizard(&plain, L""), RESULT_SUCCESS);
    }
    urls = recorder.UrlsBeforeMarker();
    ASSERT_EQ(urls.size(), 3u);
    for (const std::wstring& url : urls)
        EXPECT_EQ(url.rfind(kRegistrationUrl, 0), 0u) << url;
}

// A report without identifier shows the failure panel, a deprecated version its own panel;
// neither opens the registration page on finishing.
TEST_F(AntiTheftSetup, FailedAndDeprecatedOutcomes)
{
    const struct {
        const char* name;
        const wchar_t* result;
        int panel;
        const wchar_t* title;
    } rows[] = {
        {"no answer", L"12/16/2026 14:03:05 NOCONNECTION", CSetup::CTaskFinish::ID_PANELFAILED,
         L"IDS_ANTITHEFT_TASK_FINISH_TITLE_FAILED"},
        {"deprecated", L"12/16/2026 2:03:05 PM DEPRECATED", CSetup::CTaskFinish::ID_PANELDEPRECATED,
         L"IDS_ANTITHEFT_TASK_FINISH_TITLE_DEPRECATED"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CReportingEngine engine;
        engine.m_givenGuid = row.panel == CSetup::CTaskFinish::ID_PANELFAILED ? L"" : L"abc";
        engine.m_givenResult = row.result;
        CSetup setup(engine);
        std::vector<bool> shown;
        std::wstring title;
        std::vector<CModalDriver::Step> steps = {
            [&](HWND wizard) {
                if (On(wizard, setup, setup.m_welcome))
                    Click(wizard, WIZARD_NEXT);
            },
            [&](HWND wizard) {
                if (!On(wizard, setup, setup.m_register))
                    return;
                const int button = setup.m_register.GetControlId(L"CtrlButtonRegister", true);
                PostMessageW(setup.m_register.GetControlWindow(button), BM_CLICK, 0, 0);
            },
            [&](HWND wizard) {
                if (!On(wizard, setup, setup.m_finish))
                    return;
                for (int panel = 0; panel <= 2; ++panel)
                    shown.push_back(IsWindowVisible(setup.m_finish.GetControlWindow(panel)) != FALSE);
                title = ControlTexts(wizard);
                Click(wizard, WIZARD_FINALIZE);
            }};
        CModalDriver driver(steps);
        EXPECT_EQ(m_env.m_ui.RunWizard(&setup, L""), RESULT_SUCCESS);
        ASSERT_EQ(shown.size(), 3u);
        for (int panel = 0; panel <= 2; ++panel)
            EXPECT_EQ(shown[panel], panel == row.panel) << panel;
        EXPECT_NE(title.find(std::wstring(LoadStringTableText(row.title).GetBuffer())), std::wstring::npos) << title;
        EXPECT_TRUE(setup.m_finish.IsDeprecated() == (row.panel == CSetup::CTaskFinish::ID_PANELDEPRECATED));
    }
}

// A service without report address refuses the request: the message, and the page stays with
// Next closed.
TEST_F(AntiTheftSetup, RefusedRegistrationStaysOnThePage)
{
    m_engine.m_connectResult = RESULT_ITEM_NOT_SPECIFIED;
    std::wstring message;
    bool next = true;
    std::vector<CModalDriver::Step> steps = ToRegistration();
    const std::wstring error(LoadStringTableText(L"IDS_ANTITHEFT_TASK_REGISTER_ERR_REGISTRATION").GetBuffer());
    steps.push_back([&](HWND dialog) {
        // the message over the wizard, after the wait dialog
        message = ControlTexts(dialog);
        if (message.find(error) == std::wstring::npos) {
            CModalDriver::Again();
            return;
        }
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    });
    steps.push_back([&](HWND wizard) {
        if (!On(wizard, m_setup, m_setup.m_register))
            return;
        next = IsWindowEnabled(GetDlgItem(wizard, WIZARD_NEXT)) != FALSE;
        Click(wizard, WIZARD_CANCEL);
    });
    EXPECT_EQ(Run(steps), RESULT_USER_CANCELED);
    EXPECT_NE(message.find(error), std::wstring::npos) << std::string(message.begin(), message.end());
    EXPECT_FALSE(next);
    EXPECT_TRUE(m_setup.GetGuid().IsEmpty());
}

} // namespace
