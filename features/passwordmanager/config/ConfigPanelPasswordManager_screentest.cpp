// Pictures of the password manager's page in the configuration dialog, in English and German,
// saved for people to look at, with the layout check of the dialog: the tree's item, the page's
// texts and buttons whole and apart.
#include "features/passwordmanager/config/ConfigPanelPasswordManager.h"
#include "features/passwordmanager/testing/PasswordManagerFixture.h"
#include "product/testing/Screenshots.h"
#include "product/testing/TestProductUI.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/ModalDriver.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using namespace Velmorak::TestWindows;

namespace {

void Picture(const wchar_t* language, const wchar_t* name)
{
    CTestProductUI env;
    CLanguageScope scope(language);
    CTestHost host;
    CTestManager manager(host);
    CScriptedUI quiet;
    CPassword password = Typed(L"Tr0ub4dor&3");
    ASSERT_EQ(manager.Open(quiet, password, 1), RESULT_SUCCESS);
    ASSERT_EQ(manager.Close(quiet, 1), RESULT_SUCCESS);
    CConfigPanelPasswordManager panel;
    panel.Bind(host.GetConfig());
    panel.SetPasswordManager(&manager);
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
    EXPECT_GT(pixels.CountOther(0, 0, pixels.m_width, pixels.m_height, pixels.At(pixels.m_width - 1, pixels.m_height - 1)),
              500);
}

} // namespace

TEST(ConfigPanelPasswordManagerScreen, EnglishAndGerman)
{
    const struct {
        const wchar_t* language;
        const wchar_t* picture;
    } cases[] = {{L"EN", L"passwordmanager_configpanel"}, {L"DE", L"passwordmanager_configpanel_de"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(TStrA(TStrW(c.language)).GetBuffer()));
        Picture(c.language, c.picture);
    }
}
