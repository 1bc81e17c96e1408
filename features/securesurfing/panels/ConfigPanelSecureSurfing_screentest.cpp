// Pictures of the three secure-surfing pages in the configuration dialog, in English and German,
// saved for people to look at, with the layout check of the dialog: the tree's names and the
// pages' texts whole and apart.
#include "features/securesurfing/panels/ConfigPanelSecureSurfing.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include "product/testing/Screenshots.h"
#include "product/testing/TestProductUI.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/ModalDriver.h"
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

void Picture(const wchar_t* language, IConfigPanel& panel, const std::wstring& name)
{
    CTestProductUI env;
    CLanguageScope scope(language);
    CConfigPanels panels;
    panels.Add(&panel);
    CPixels pixels;
    CModalDriver driver({[](HWND) {},
                         [&](HWND dialog) {
                             PumpPending();
                             pixels = CaptureClientArea(dialog);
                             EXPECT_TRUE(SaveShot(pixels, name.c_str()));
                             ExpectLayoutFits(dialog);
                             PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                         }});
    (void)env.m_ui.ShowConfiguration(&panels, 0, 0, L"");
    ASSERT_GT(pixels.m_width, 0);
    EXPECT_GT(pixels.CountOther(0, 0, pixels.m_width, pixels.m_height, pixels.At(pixels.m_width - 1, pixels.m_height - 1)),
              500);
}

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
        CConfigPanelSecureSurfing main;
        CConfigPanelSecureSurfingBlacklist blacklist;
        CConfigPanelSecureSurfingDisplay display;
        main.SetContext(nullptr, &agent);
        blacklist.SetContext(nullptr, &agent);
        Picture(l.language, main, std::wstring(L"securesurfing_configpanel") + l.suffix);
        Picture(l.language, blacklist, std::wstring(L"securesurfing_configpanel_blacklist") + l.suffix);
        Picture(l.language, display, std::wstring(L"securesurfing_configpanel_display") + l.suffix);
    }
}
