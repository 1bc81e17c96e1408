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
    CShotPanel()
    {
        auto* engine = new AntiTheftTesting::CFakeEngine;
        engine->m_active = true;
        SetEngine(engine);
    }
    bool IsAdministrator() override { return true; }
};

void Picture(const wchar_t* language, const wchar_t* name)
{
    CTestProductUI env;
    CLanguageScope scope(language);
    CTestRegistryKey key;
    CConfig config(key.Path());
    config.AddRoot(HKEY_CURRENT_USER, key.Path(), CONFIG_USER_SETTINGS);
    CShotPanel panel;
    panel.Bind(&config);
    CConfigPanels panels;
    panels.Add(&panel);
    CPixels pixels;
    CModalDriver driver({[](HWND) {},
                         [&](HWND dialog) {
                             PumpPending();
                             pixels = CaptureClientArea(dialog);
                             EXPECT_TRUE(SaveShot(pixels, name));
                             ExpectLayoutFits(dialog);
                             PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                         }});
    (void)env.m_ui.ShowConfiguration(&panels, 0, 0, L"");
    ASSERT_GT(pixels.m_width, 0);
}

} // namespace

TEST(ConfigPanelAntiTheftScreen, EnglishAndGerman)
{
    const struct {
        const wchar_t* language;
        const wchar_t* picture;
    } cases[] = {{L"EN", L"antitheft_configpanel"}, {L"DE", L"antitheft_configpanel_de"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(TStrA(TStrW(c.language)).GetBuffer()));
        Picture(c.language, c.picture);
    }
}
