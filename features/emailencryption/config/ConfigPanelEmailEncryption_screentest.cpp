// Pictures of the e-mail encryption page in the configuration dialog, in English and German,
// saved for people to look at, with the layout check of the dialog: the page's texts whole and
// apart.
#include "features/emailencryption/config/ConfigPanelEmailEncryption.h"
#include "core/testing/TestRegistryKey.h"
#include "product/testing/ConfigDlgShots.h"
#include "product/testing/TestProductUI.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::EmailEncryption;
using namespace Velmorak::TestWindows;

TEST(ConfigPanelEmailEncryptionScreen, EnglishAndGerman)
{
    const struct {
        const wchar_t* language;
        const wchar_t* picture;
    } cases[] = {{L"EN", L"emailencryption_configpanel"}, {L"DE", L"emailencryption_configpanel_de"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(TStrA(TStrW(c.language)).GetBuffer()));
        CTestProductUI env;
        CLanguageScope scope(c.language);
        CTestRegistryKey key;
        CConfigPanelEmailEncryption panel;
        panel.GetConfig().SetPath(key.Path());
        CConfigPanels panels;
        panels.Add(&panel);
        CModalDriver driver(ConfigPageShotSteps({c.picture}));
        (void)env.m_ui.ShowConfiguration(&panels, 0, 0, L"");
    }
}
