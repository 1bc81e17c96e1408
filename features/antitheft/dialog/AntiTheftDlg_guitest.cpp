// The anti-theft dialog over an engine that plays the service: the panel each situation shows,
// the setting handed to the service on opening, the wizard that opens by itself, a signal sent,
// and the notice on closing.
#include "features/antitheft/dialog/AntiTheftDlg.h"
#include "core/base/Result.h"
#include "core/resources/StringTable.h"
#include "core/testing/TestRegistryKey.h"
#include "features/antitheft/testing/FakeAntiTheftEngine.h"
#include "product/testing/TestProductUI.h"
#include "product/ui/Wizard.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::TestWindows;
using Velmorak::AntiTheftTesting::CFakeEngine;

namespace {

std::wstring WindowText(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

// The UI service of the dialog: its notices recorded with their don't-show keys, not shown.
class CNoticeUI : public CUI {
public:
    int ShowInformation(const wchar_t* text, const wchar_t* dontShowKey, int) override
    {
        m_notices.push_back(std::wstring(text ? text : L"") + L"|" + (dontShowKey ? dontShowKey : L""));
        return RESULT_SUCCESS;
    }
    void ErrorDlg(const wchar_t* message, int code) override
    {
        m_errors.push_back(std::wstring(message ? message : L"") + L"|" + std::to_wstring(code));
    }
    std::vector<std::wstring> m_notices;
    std::vector<std::wstring> m_errors;
};

// A report made at once moves the last result on.
class CSignalEngine : public CFakeEngine {
public:
    int Connect() override
    {
        const int result = CFakeEngine::Connect();
        if (result == RESULT_SUCCESS)
            m_lastResult = L"12/16/2026 15:00:00 OK";
        return result;
    }
};

class CTestDlg : public CAntiTheftDlg {
public:
    CTestDlg(CUI& ui, CFakeEngine* engine) : CAntiTheftDlg(ui, engine) {}
    bool IsAdministrator() override { return true; }
};

class AntiTheftDialog : public testing::Test {
protected:
    AntiTheftDialog()
        : m_env("<Name value=\"Tavrix\"/><ConfigurationPath value=\"" + std::string(TStrA(m_key.Path()).GetBuffer()) +
                "\"/>"),
          m_config(m_key.Path())
    {
        m_config.AddRoot(HKEY_CURRENT_USER, m_key.Path(), CONFIG_USER_SETTINGS);
        m_ui.CopyFrom(&m_env.m_ui);
        m_product = m_ui.GetProductObject();
    }
    void Store(int enabled)
    {
        m_config.WriteDWORD(HKEY_CURRENT_USER, L"AntiTheft", L"EnableService", DWORD(enabled));
    }
    // Runs the dialog over the engine (owned by it) and the product's settings below the test
    // key; the steps run on the open dialog.
    void Run(CFakeEngine* engine, std::vector<CModalDriver::Step> steps)
    {
        CTestDlg dialog(m_ui, engine);
        m_dialog = &dialog;
        CModalDriver driver(std::move(steps));
        m_result = dialog.DoModal(nullptr);
        m_dialog = nullptr;
    }
    HWND Control(int id) { return m_dialog->GetControlWindow(id); }
    HWND Named(const wchar_t* name) { return m_dialog->GetControlWindow(m_dialog->GetControlId(name, true)); }
    // The panel shown; -1 for none, -2 for more than one.
    int ShownPanel()
    {
        int shown = -1;
        for (int panel = CAntiTheftDlg::ID_PANELUNREGISTERED; panel <= CAntiTheftDlg::ID_PANELDEPRECATED; ++panel)
            if (IsWindowVisible(Control(panel)))
                shown = shown == -1 ? panel : -2;
        return shown;
    }
    static void Close(HWND dialog) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

    CTestRegistryKey m_key;
    CTestProductUI m_env;
    CConfig m_config;
    CNoticeUI m_ui;
    CProduct* m_product = nullptr;
    CAntiTheftDlg* m_dialog = nullptr;
    INT_PTR m_result = 0;
};

// One panel per situation, first match wins: deprecated over everything, then reporting off,
// then registered; the registration button only with an identifier; the closing notice only
// while registered and active.
TEST_F(AntiTheftDialog, PanelsFollowTheService)
{
    const struct {
        const char* name;
        int enabled;
        const wchar_t* guid;
        const wchar_t* lastResult;
        bool installable;
        int panel;
        const wchar_t* label;
    } rows[] = {
        {"off and not registered", 0, L"", L"12/16/2026 14:03:05 INACTIVE", true, CAntiTheftDlg::ID_PANELINACTIVE,
         nullptr},
        {"deprecated", 1, L"abc", L"12/16/2026 3:04:05 PM DEPRECATED", true, CAntiTheftDlg::ID_PANELDEPRECATED,
         nullptr},
        {"registered and on", 1, L"abc", L"12/16/2026 14:03:05 OK", true, CAntiTheftDlg::ID_PANELACTIVE,
         L"Last signal: 12/16/2026 at 14:03:05"},
        {"registered, off", 0, L"abc", L"12/16/2026 14:03:05 OK", true, CAntiTheftDlg::ID_PANELINACTIVE, nullptr},
        // a service that cannot be put in place: no answers, no wizard
        {"no service", 1, L"", L"", false, CAntiTheftDlg::ID_PANELUNREGISTERED, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Store(row.enabled);
        m_ui.m_notices.clear();
        CFakeEngine* engine = new CFakeEngine;
        engine->m_guid = row.guid;
        engine->m_lastResult = row.lastResult;
        if (!row.installable) {
            engine->m_installed = engine->m_running = false;
            engine->m_installResult = RESULT_FILE_NOTFOUND;
        }
        std::vector<std::wstring> calls;
        std::wstring target, label;
        int panel = -1;
        bool registration = false;
        Run(engine, {[&](HWND dialog) {
                PumpPending();
                panel = ShownPanel();
                registration = IsWindowVisible(Control(CAntiTheftDlg::ID_BUTTONSHOWREGISTRATION)) != FALSE;
                label = WindowText(Control(CAntiTheftDlg::ID_LABELLASTSIGNAL));
                calls = engine->m_calls;
                target = engine->m_target;
                Close(dialog);
            }});
        EXPECT_EQ(m_result, IDCANCEL);
        EXPECT_EQ(panel, row.panel);
        EXPECT_EQ(registration, *row.guid != L'\0' && row.installable);
        if (row.label) {
            EXPECT_EQ(label, row.label);
        }
        // the administrator's setting reaches the service, and the report target always
        if (row.installable) {
            EXPECT_NE(std::find(calls.begin(), calls.end(), row.enabled ? L"Enable" : L"Disable"), calls.end());
            EXPECT_EQ(target.rfind(L"http://www.velmorak.com/?area=antitheft-sossignal&product=T&language=EN", 0), 0u)
                << target;
        }
        const bool notice = row.panel == CAntiTheftDlg::ID_PANELACTIVE;
        ASSERT_EQ(m_ui.m_notices.size(), notice ? 1u : 0u);
        if (notice) {
            EXPECT_EQ(m_ui.m_notices[0], std::wstring(LoadStringTableText(L"IDS_ANTITHEFT_ON_CLOSE_UI").GetBuffer()) +
                                             L"|AntiTheft_OnCloseUI");
        }
    }
}

// A report address the service refuses as too long is shown as an error with the limit, once;
// any other refusal shows in the panels only.
TEST_F(AntiTheftDialog, RefusedTargetIsShown)
{
    Store(0);
    for (const int refusal : {int(RESULT_PARAMETER_TOOLONG), int(RESULT_ERROR)}) {
        SCOPED_TRACE(refusal);
        m_ui.m_errors.clear();
        CFakeEngine* engine = new CFakeEngine;
        engine->m_targetResult = refusal;
        int synced = -1;
        Run(engine, {[&](HWND dialog) {
                synced = m_dialog->SyncServiceState();
                Close(dialog);
            }});
        EXPECT_EQ(synced, refusal);
        if (refusal == RESULT_PARAMETER_TOOLONG) {
            // once on opening, once for the call above
            ASSERT_EQ(m_ui.m_errors.size(), 2u);
            EXPECT_NE(m_ui.m_errors[0].find(L"1024"), std::wstring::npos) << m_ui.m_errors[0];
            EXPECT_EQ(m_ui.m_errors[0].substr(m_ui.m_errors[0].rfind(L'|')), L"|31");
        } else {
            EXPECT_TRUE(m_ui.m_errors.empty());
        }
    }
}

// Reporting on, no identifier, the service running: the setup wizard opens by itself.
TEST_F(AntiTheftDialog, UnregisteredOpensTheWizard)
{
    Store(1);
    CFakeEngine* engine = new CFakeEngine;
    bool wizard = false;
    int panel = -1;
    Run(engine, {[&](HWND dialog) {
                     if (!GetDlgItem(dialog, WIZARD_NEXT)) {
                         CModalDriver::Again();
                         return;
                     }
                     wizard = true;
                     PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(WIZARD_CANCEL, BN_CLICKED), 0);
                 },
                 [&](HWND dialog) {
                     if (GetDlgItem(dialog, WIZARD_NEXT)) {
                         CModalDriver::Again();
                         return;
                     }
                     panel = ShownPanel();
                     Close(dialog);
                 }});
    EXPECT_TRUE(wizard);
    EXPECT_EQ(panel, CAntiTheftDlg::ID_PANELUNREGISTERED);
}

// Send signal asks the service for a report and shows the time of the new last result.
TEST_F(AntiTheftDialog, SendSignalShowsTheNewTime)
{
    Store(1);
    CSignalEngine* engine = new CSignalEngine;
    engine->m_guid = L"abc";
    engine->m_lastResult = L"12/16/2026 14:03:05 OK";
    HWND main = nullptr;
    std::wstring before, after;
    bool connected = false;
    Run(engine, {[&](HWND dialog) {
                     main = dialog;
                     before = WindowText(Control(CAntiTheftDlg::ID_LABELLASTSIGNAL));
                     PostMessageW(Named(L"CtrlButtonSendSignal"), BM_CLICK, 0, 0);
                 },
                 [&](HWND) {
                     after = WindowText(Control(CAntiTheftDlg::ID_LABELLASTSIGNAL));
                     if (after.find(L"15:00:00") == std::wstring::npos || !IsWindowEnabled(main)) {
                         CModalDriver::Again();
                         return;
                     }
                     connected = std::find(engine->m_calls.begin(), engine->m_calls.end(), L"Connect") !=
                                 engine->m_calls.end();
                     Close(main);
                 }});
    EXPECT_EQ(before, L"Last signal: 12/16/2026 at 14:03:05");
    EXPECT_EQ(after, L"Last signal: 12/16/2026 at 15:00:00");
    EXPECT_TRUE(connected);
}

} // namespace
