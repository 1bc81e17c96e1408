// Pictures of the anti-theft page in the configuration dialog, in English and German, saved for
// people to look at, with the layout check of the dialog: the page's texts whole and apart.
#include "features/antitheft/feature/ConfigPanelAntiTheft.h"
#include "core/testing/TestRegistryKey.h"
#include "features/antitheft/testing/FakeAntiTheftEngine.h"
#include "product/testing/Screenshots.h"
#include "product/testing/TestProductUI.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/ModalDriver.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::AntiTheft;
using namespace Velmorak::TestWindows;

namespace {

class CShotPanel : public CConfigPanelAntiTheft {
public:
    // installed: the service exists; running: it runs (and reports).
    CShotPanel(bool installed, bool running)
    {
        auto* engine = new AntiTheftTesting::CFakeEngine;
        engine->m_installed = installed;
        engine->m_running = running;
        engine->m_active = running;
        SetEngine(engine);
    }
    bool IsAdministrator() override { return true; }
};

void Picture(const wchar_t* language, const std::wstring& name, bool installed, bool running)
{
    CTestProductUI env;
    CLanguageScope scope(language);
    CTestRegistryKey key;
    CConfig config(key.Path());
    config.AddRoot(HKEY_CURRENT_USER, key.Path(), CONFIG_USER_SETTINGS);
    CShotPanel panel(installed, running);
    panel.Bind(&config);
    CConfigPanels panels;
    panels.Add(&panel);
    CPixels pixels;
    CModalDriver driver({[](HWND) {},
                         [&](HWND dialog) {
                             PumpPending();
                             pixels = CaptureClientArea(dialog);
                             EXPECT_TRUE(SaveShot(pixels, name));
                             ExpectLayoutFits(dialog, ExtendedLayout());
                             PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                         }});
    (void)env.m_ui.ShowConfiguration(&panels, 0, 0, L"");
    ASSERT_GT(pixels.m_width, 0);
}

} // namespace

// The page with the service running, missing and stopped.
TEST(ConfigPanelAntiTheftScreen, EnglishAndGerman)
{
    const struct {
        const wchar_t* language;
        const wchar_t* suffix;
    } languages[] = {{L"EN", L""}, {L"DE", L"_de"}};
    const struct {
        const wchar_t* name;
        bool installed;
        bool running;
    } states[] = {{L"", true, true}, {L"_notinstalled", false, false}, {L"_notrunning", true, false}};
    for (const auto& language : languages) {
        for (const auto& state : states) {
            SCOPED_TRACE(std::string(TStrA(TStrW(language.language)).GetBuffer()) + TStrA(TStrW(state.name)).GetBuffer());
            Picture(language.language, std::wstring(L"antitheft_configpanel") + state.name + language.suffix,
                    state.installed, state.running);
        }
    }
}
