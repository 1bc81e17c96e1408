// Pictures of the anti-theft window's six panels and of the setup wizard's three pages, in
// English and German, saved for people to look at, with the layout check: texts whole and apart.
#include "features/antitheft/dialog/AntiTheftDlg.h"
#include "core/testing/TestRegistryKey.h"
#include "features/antitheft/setup/Setup.h"
#include "features/antitheft/testing/FakeAntiTheftEngine.h"
#include "features/antitheft/testing/UrlRecorder.h"
#include "product/testing/Screenshots.h"
#include "product/testing/TestProductUI.h"
#include "product/ui/Wizard.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/ModalDriver.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;
using Velmorak::AntiTheftTesting::CFakeEngine;

TEST(AntiTheftUrlRecorder, DISABLED_Record)
{
    AntiTheftTesting::RecordUrl();
}

namespace {

// Notices are not shown: the pictures are of the window.
class CQuietUI : public CUI {
public:
    int ShowInformation(const wchar_t*, const wchar_t*, int) override { return 0; }
};

class CShotDlg : public CAntiTheftDlg {
public:
    CShotDlg(CUI& ui, CFakeEngine* engine) : CAntiTheftDlg(ui, engine) {}
    bool IsAdministrator() override { return true; }
};

// The registration as the tracking service answers it.
class CRegisteringEngine : public CFakeEngine {
public:
    int Connect() override
    {
        m_guid = L"6F9619FF-8B86-D011-B42D-00C04FC964FF";
        m_saveTime = L"30";
        m_lastResult = L"16.12.2026 14:03:05 OK";
        return CFakeEngine::Connect();
    }
};

void Shoot(HWND window, const std::wstring& name)
{
    PumpPending();
    CPixels pixels = CaptureClientArea(window);
    EXPECT_TRUE(SaveShot(pixels, name));
    ExpectLayoutFits(window, ExtendedLayout());
}

void Panels(const wchar_t* language, const std::wstring& suffix)
{
    CTestRegistryKey key;
    CTestProductUI env("<Name value=\"Tavrix\"/><ConfigurationPath value=\"" + std::string(TStrA(key.Path()).GetBuffer()) +
                       "\"/>");
    CLanguageScope scope(language);
    CQuietUI ui;
    ui.CopyFrom(&env.m_ui);
    CConfig config(key.Path());
    config.AddRoot(HKEY_CURRENT_USER, key.Path(), CONFIG_USER_SETTINGS);
    enum Service { NONE, STOPPED, RUNNING };
    const struct {
        const char* name;
        int enabled;
        const wchar_t* guid;
        const wchar_t* lastResult;
        Service service;
    } rows[] = {
        {"unregistered", 1, L"", L"16.12.2026 14:03:05 NOURL", RUNNING},
        {"inactive", 0, L"", L"16.12.2026 14:03:05 INACTIVE", RUNNING},
        {"active", 1, L"abc", L"16.12.2026 14:03:05 OK", RUNNING},
        {"deprecated", 1, L"abc", L"16.12.2026 14:03:05 DEPRECATED", RUNNING},
        {"notinstalled", 1, L"", L"", NONE},
        {"notrunning", 1, L"", L"", STOPPED},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        config.WriteDWORD(HKEY_CURRENT_USER, L"AntiTheft", L"EnableService", DWORD(row.enabled));
        CFakeEngine* engine = new CFakeEngine;
        engine->m_guid = row.guid;
        engine->m_lastResult = row.lastResult;
        if (row.service != RUNNING) {
            engine->m_running = false;
            engine->m_installed = row.service == STOPPED;
            engine->m_installResult = RESULT_FILE_NOTFOUND;
            engine->m_startResult = RESULT_ERROR;
        }
        CShotDlg dialog(ui, engine);
        bool wizardClosed = false;
        CModalDriver driver({[&](HWND window) {
            // reporting on without an identifier opens the setup wizard over the window at once
            if (GetDlgItem(window, WIZARD_NEXT)) {
                if (!wizardClosed)
                    PostMessageW(window, WM_COMMAND, MAKEWPARAM(WIZARD_CANCEL, BN_CLICKED), 0);
                wizardClosed = true;
                CModalDriver::Again();
                return;
            }
            if (wizardClosed) {
                // the window lay under the wizard: drawn again before the picture
                if (!IsWindowEnabled(window)) {
                    CModalDriver::Again();
                    return;
                }
                RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            }
            Shoot(window, L"antitheft_dialog_" + std::wstring(TStrW(row.name).GetBuffer()) + suffix);
            PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        }});
        (void)dialog.DoModal(nullptr);
    }
}

void Pages(const wchar_t* language, const std::wstring& suffix)
{
    CTestProductUI env;
    CLanguageScope scope(language);
    AntiTheftTesting::CUrlRecorder recorder;
    CRegisteringEngine engine;
    AntiTheft::CSetup setup(engine);
    auto on = [&](HWND wizard, ITask& page) {
        if (!GetDlgItem(wizard, WIZARD_NEXT) || setup.GetCurrentTask() != &page || !page.GetFormWindow() ||
            !IsWindowVisible(page.GetFormWindow())) {
            CModalDriver::Again();
            return false;
        }
        return true;
    };
    CModalDriver driver({[&](HWND wizard) {
                             if (!on(wizard, setup.m_welcome))
                                 return;
                             Shoot(wizard, L"antitheft_setup_welcome" + suffix);
                             PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(WIZARD_NEXT, BN_CLICKED), 0);
                         },
                         [&](HWND wizard) {
                             if (!on(wizard, setup.m_register))
                                 return;
                             Shoot(wizard, L"antitheft_setup_register" + suffix);
                             const int button = setup.m_register.GetControlId(L"CtrlButtonRegister", true);
                             HWND pressed = setup.m_register.GetControlWindow(button);
                             PostMessageW(GetParent(pressed), WM_COMMAND,
                                          MAKEWPARAM(GetDlgCtrlID(pressed), BN_CLICKED), LPARAM(pressed));
                         },
                         [&](HWND wizard) {
                             if (!on(wizard, setup.m_finish))
                                 return;
                             Shoot(wizard, L"antitheft_setup_finish" + suffix);
                             // Finish opens the registration page: the recorder takes it
                             PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(WIZARD_FINALIZE, BN_CLICKED), 0);
                         }});
    (void)env.m_ui.RunWizard(&setup, L"");
    EXPECT_EQ(recorder.UrlsBeforeMarker().size(), 1u);
}

} // namespace

TEST(AntiTheftDlgScreen, PanelsAndPages)
{
    const struct {
        const wchar_t* language;
        const wchar_t* suffix;
    } cases[] = {{L"EN", L""}, {L"DE", L"_de"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(TStrA(TStrW(c.language)).GetBuffer()));
        Panels(c.language, c.suffix);
        Pages(c.language, c.suffix);
    }
}
