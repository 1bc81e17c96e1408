// The anti-theft dialog over an engine that plays the service: the panel each situation of the
// service shows, an administrator's setting handed to the service on opening, the wizard that opens by itself, a signal sent,
// and the notice on closing.
#include "features/antitheft/dialog/AntiTheftDlg.h"
#include "core/base/Result.h"
#include "core/resources/StringTable.h"
#include "core/registry/Registry.h"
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
    CTestDlg(CUI& ui, CFakeEngine* engine, bool admin = true) : CAntiTheftDlg(ui, engine), m_admin(admin) {}
    bool IsAdministrator() override { return m_admin; }
    bool m_admin;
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
    // The user's stored setting; -1 removes it.
    void Store(int enabled)
    {
        if (enabled < 0)
            m_config.DeleteValue(HKEY_CURRENT_USER, L"AntiTheft", L"EnableService");
        else
            m_config.WriteDWORD(HKEY_CURRENT_USER, L"AntiTheft", L"EnableService", DWORD(enabled));
    }
    // Runs the dialog over the engine (owned by it) and the product's settings below the test
    // key; the steps run on the open dialog.
    void Run(CFakeEngine* engine, std::vector<CModalDriver::Step> steps, bool admin = true)
    {
        CTestDlg dialog(m_ui, engine, admin);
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
        for (int panel : {CAntiTheftDlg::ID_PANELUNREGISTERED, CAntiTheftDlg::ID_PANELINACTIVE,
                          CAntiTheftDlg::ID_PANELACTIVE, CAntiTheftDlg::ID_PANELDEPRECATED,
                          CAntiTheftDlg::ID_PANELNOTINSTALLED, CAntiTheftDlg::ID_PANELNOTRUNNING})
            if (IsWindowVisible(Control(panel)))
                shown = shown == -1 ? panel : -2;
        return shown;
    }
    // The stored setting; -1 when none is stored.
    int Stored()
    {
        DWORD value = 0;
        return RegistryReadDWORD(HKEY_CURRENT_USER, m_key.Sub(L"AntiTheft"), L"EnableService", value) == RESULT_SUCCESS
                   ? int(value)
                   : -1;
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

// One panel per situation of the service, first match wins: not installed, not running,
// deprecated, reporting off, registered; the registration button only with an identifier; the
// closing notice only while registered and active. An administrator's setting reaches the
// service; nobody's setting is rewritten by opening the window.
TEST_F(AntiTheftDialog, PanelsFollowTheService)
{
    enum Service { NONE, STOPPED, RUNNING };
    const struct {
        const char* name;
        bool admin;
        int stored;  // -1: none stored, as at the first opening
        Service service;
        bool active;  // before the window opens
        const wchar_t* guid;
        const wchar_t* lastResult;
        int panel;
        const wchar_t* label;
    } rows[] = {
        {"off and not registered", true, 0, RUNNING, true, L"", L"12/16/2026 14:03:05 INACTIVE",
         CAntiTheftDlg::ID_PANELINACTIVE, nullptr},
        {"deprecated", true, 1, RUNNING, true, L"abc", L"12/16/2026 3:04:05 PM DEPRECATED",
         CAntiTheftDlg::ID_PANELDEPRECATED, nullptr},
        {"registered and on", true, 1, RUNNING, false, L"abc", L"12/16/2026 14:03:05 OK", CAntiTheftDlg::ID_PANELACTIVE,
         L"Last signal: 12/16/2026 at 14:03:05"},
        {"registered, off", true, 0, RUNNING, true, L"abc", L"12/16/2026 14:03:05 OK", CAntiTheftDlg::ID_PANELINACTIVE,
         nullptr},
        // the first opening where nothing can be installed: the service's absence, not "on"
        {"no service", true, -1, NONE, false, L"", L"", CAntiTheftDlg::ID_PANELNOTINSTALLED, nullptr},
        {"installed, does not start", true, 1, STOPPED, false, L"", L"", CAntiTheftDlg::ID_PANELNOTRUNNING, nullptr},
        // others see what the service does, whatever their stored setting says
        {"user, stored on, service off", false, 1, RUNNING, false, L"abc", L"12/16/2026 14:03:05 OK",
         CAntiTheftDlg::ID_PANELINACTIVE, nullptr},
        {"user, stored off, service on", false, 0, RUNNING, true, L"abc", L"12/16/2026 14:03:05 OK",
         CAntiTheftDlg::ID_PANELACTIVE, L"Last signal: 12/16/2026 at 14:03:05"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        Store(row.stored);
        m_ui.m_notices.clear();
        CFakeEngine* engine = new CFakeEngine;
        engine->m_guid = row.guid;
        engine->m_lastResult = row.lastResult;
        engine->m_active = row.active;
        if (row.service != RUNNING) {
            engine->m_running = false;
            engine->m_installed = row.service == STOPPED;
            engine->m_installResult = RESULT_FILE_NOTFOUND;
            engine->m_startResult = RESULT_ERROR;
        }
        std::vector<std::wstring> calls;
        std::wstring target, label;
        int panel = -1;
        bool registration = false, setup = false, signal = false;
        Run(
            engine,
            {[&](HWND dialog) {
                PumpPending();
                panel = ShownPanel();
                registration = IsWindowVisible(Control(CAntiTheftDlg::ID_BUTTONSHOWREGISTRATION)) != FALSE;
                setup = IsWindowEnabled(Control(CAntiTheftDlg::ID_BUTTONSETUP)) != FALSE;
                signal = IsWindowEnabled(Control(CAntiTheftDlg::ID_BUTTONSENDSIGNAL)) != FALSE;
                label = WindowText(Control(CAntiTheftDlg::ID_LABELLASTSIGNAL));
                calls = engine->m_calls;
                target = engine->m_target;
                Close(dialog);
            }},
            row.admin);
        EXPECT_EQ(m_result, IDCANCEL);
        EXPECT_EQ(panel, row.panel);
        EXPECT_EQ(registration, *row.guid != L'\0');
        EXPECT_EQ(setup, row.service == RUNNING);
        EXPECT_EQ(signal, row.service == RUNNING);
        if (row.label) {
            EXPECT_EQ(label, row.label);
        }
        EXPECT_EQ(Stored(), row.stored) << "the setting is not rewritten";
        const bool switched = std::find(calls.begin(), calls.end(), L"Enable") != calls.end() ||
                              std::find(calls.begin(), calls.end(), L"Disable") != calls.end();
        if (row.admin && row.service == RUNNING) {
            EXPECT_NE(std::find(calls.begin(), calls.end(), row.stored != 0 ? L"Enable" : L"Disable"), calls.end());
        } else {
            EXPECT_FALSE(switched);
        }
        // the report target always
        EXPECT_EQ(target.rfind(L"http://www.velmorak.com/?area=antitheft-sossignal&product=T&language=EN", 0), 0u)
            << target;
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
