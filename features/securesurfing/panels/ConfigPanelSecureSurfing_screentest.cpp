// Pictures of the three secure-surfing pages in the configuration dialog, in English and German,
// saved for people to look at, with the layout check of the dialog: the tree's names and the
// pages' texts whole and apart.
#include "features/securesurfing/panels/ConfigPanelSecureSurfing.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include "product/testing/ConfigDlgShots.h"
#include "product/testing/TestProductUI.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::SecureSurfing;
using namespace Velmorak::TestWindows;

namespace {

// The agent client over a test key; the lock and the update of the running agent are left out.
class CQuietAgent : public SecureSurfingEngine::CSecureSurfingEngine {
public:
    explicit CQuietAgent(const wchar_t* root) : CSecureSurfingEngine(L"service.example") { SetRegistryPath(root); }
    int Lock() override { return 0; }
    int Unlock() override { return 0; }
    int UpdateConfig() override { return 0; }
};

} // namespace

TEST(ConfigPanelSecureSurfingScreen, ThreePagesInEnglishAndGerman)
{
    CTestRegistryKey key;
    CQuietAgent agent(key.Path());
    agent.GetConfig().SetAnonymizeMode(1);
    agent.GetConfig().SetRoulette(L"HTTP", 1);
    agent.GetConfig().SetRouletteSpeed(L"HTTP", 20);
    agent.GetConfig().SetCheckInterval(30);
    agent.SetIdleToDisconnect(15);
    TArray<TStrW> sites;
    for (const wchar_t* site : {L"bank.example", L"mail.example.org", L"intranet.local"})
        sites.Add(TStrW(site));
    (void)agent.SetExcludeList(sites);
    const struct {
        const wchar_t* language;
        const wchar_t* suffix;
    } languages[] = {{L"EN", L""}, {L"DE", L"_de"}};
    for (const auto& l : languages) {
        SCOPED_TRACE(std::string(TStrA(TStrW(l.language)).GetBuffer()));
        CTestProductUI env;
        CLanguageScope scope(l.language);
        CConfigPanelSecureSurfing main;
        CConfigPanelSecureSurfingBlacklist blacklist;
        CConfigPanelSecureSurfingDisplay display;
        main.SetContext(nullptr, &agent);
        blacklist.SetContext(nullptr, &agent);
        CConfigPanels panels;
        panels.Add(&main);
        panels.Add(&blacklist);
        panels.Add(&display);
        CModalDriver driver(ConfigPageShotSteps({std::wstring(L"securesurfing_configpanel") + l.suffix,
                                                 std::wstring(L"securesurfing_configpanel_blacklist") + l.suffix,
                                                 std::wstring(L"securesurfing_configpanel_display") + l.suffix}));
        (void)env.m_ui.ShowConfiguration(&panels, 0, 0, L"");
        EXPECT_TRUE(driver.RanAllSteps());
    }
}
