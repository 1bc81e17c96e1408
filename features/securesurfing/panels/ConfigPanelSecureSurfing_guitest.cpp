// The secure-surfing pages in the real configuration dialog: what the main page shows of the
// agent's values and what OK writes, the excluded sites' list and its buttons, the display
// switch in the product's configuration, and the agent's own log of the lock around reading and
// saving. Clicks and OK are real messages from a timer of the test's thread.
#include "features/securesurfing/panels/ConfigPanelSecureSurfing.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/testing/TestRegistryKey.h"
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"
#include "product/config/ConfigDlg.h"
#include "product/testing/TestProductUI.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <commctrl.h>
#include <gtest/gtest.h>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::SecureSurfing;
using namespace Velmorak::SecureSurfingEngine;
using TestWindows::CModalDriver;

namespace {

std::wstring W(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

// The agent client over a test key whose lock and update commands are recorded, not run.
class CRecordingAgent : public CSecureSurfingEngine {
public:
    explicit CRecordingAgent(const wchar_t* root) : CSecureSurfingEngine(L"service.example") { SetRegistryPath(root); }
    int Lock() override { return Record(L"lock"); }
    int Unlock() override { return Record(L"unlock"); }
    int UpdateConfig() override { return Record(L"updateconfig"); }
    std::vector<std::wstring> m_calls;

private:
    int Record(const wchar_t* command)
    {
        m_calls.push_back(command);
        return 0;
    }
};

using Main = CConfigPanelSecureSurfing;
using Sites = CConfigPanelSecureSurfingBlacklist;

class ConfigPanelSecureSurfing : public ::testing::Test {
protected:
    // Shows the configuration dialog with the one page; the steps run on the open dialog.
    void Show(IConfigPanel& panel, std::vector<CModalDriver::Step> steps)
    {
        CConfigPanels panels;
        panels.Add(&panel);
        steps.insert(steps.begin(), [](HWND) {});
        CModalDriver driver(std::move(steps));
        (void)m_env.m_ui.ShowConfiguration(&panels, 0, 0, L"");
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_FALSE(driver.EndedByDriver());   // no message held the dialog open
    }
    static void PressOK(HWND dialog)
    {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
    }
    static void PressCancel(HWND dialog)
    {
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDCANCEL)));
    }
    static std::wstring Text(HWND window)
    {
        wchar_t text[256] = {};
        GetWindowTextW(window, text, 256);
        return text;
    }
    static std::vector<std::wstring> Items(HWND list)
    {
        std::vector<std::wstring> items;
        for (int i = 0; i < ListView_GetItemCount(list); ++i) {
            wchar_t text[256] = {};
            ListView_GetItemText(list, i, 0, text, 256);
            items.push_back(text);
        }
        return items;
    }
    static int Selected(HWND list) { return ListView_GetNextItem(list, -1, LVNI_SELECTED); }
    static void Click(HWND button) { SendMessageW(button, BM_CLICK, 0, 0); }
    // Moves the slider as a drag would end and tells its page.
    static void Slide(HWND slider, int percent)
    {
        SendMessageW(slider, TBM_SETPOS, TRUE, LPARAM(percent * 16384 / 100));
        SendMessageW(GetParent(slider), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), LPARAM(slider));
    }
    std::vector<std::wstring> StoredSites()
    {
        TArray<TStrW> sites;
        (void)m_agent.GetExcludeList(sites);
        std::vector<std::wstring> names;
        for (const TStrW& site : sites)
            names.push_back(W(site));
        return names;
    }

    CTestRegistryKey m_productKey;
    CTestProductUI m_env{"<Name value=\"Tavrix\"/><ConfigurationPath value=\"" +
                         std::string(TStrA(m_productKey.Path()).GetBuffer()) + "\"/>"};
    CTestRegistryKey m_agentKey;
    CRecordingAgent m_agent{m_agentKey.Path()};
};

} // namespace

// The slider runs from 60 seconds (left) to 1 second (right); a missing speed shows the right
// end and one slower than 60 lies left of the slider.
TEST_F(ConfigPanelSecureSurfing, SliderPercentagesAndSeconds)
{
    EXPECT_DOUBLE_EQ(RoulettePercentFromSpeed(0), 100.0);
    EXPECT_DOUBLE_EQ(RoulettePercentFromSpeed(1), 100.0);
    EXPECT_NEAR(RoulettePercentFromSpeed(60), 0.0, 1e-4);
    EXPECT_LT(RoulettePercentFromSpeed(61), 0.0);
    EXPECT_EQ(RouletteSpeedFromPercent(0), 60u);
    EXPECT_EQ(RouletteSpeedFromPercent(100), 1u);
    EXPECT_EQ(RouletteSpeedFromPercent(50.9), 30u);
    for (DWORD seconds : {1u, 10u, 30u, 45u, 60u})
        EXPECT_NEAR(double(RouletteSpeedFromPercent(RoulettePercentFromSpeed(seconds))), double(seconds), 1.0) << seconds;
}

// What the page shows of the agent's values, with values outside its lists shown as the
// defaults, and what OK writes: only the listed values, always with the automatic check on. The
// agent is locked while the page reads and while it writes, and told to read the values anew.
TEST_F(ConfigPanelSecureSurfing, MainPageShowsAndSavesTheAgentsValues)
{
    const struct {
        const char* name;
        DWORD mode, interval, speed, idle;
        // shown
        LRESULT modeIndex, intervalIndex, sliderPercent;
        const wchar_t* speedText;
        LRESULT idleBox;
        // changed: interval index, slider percent (-1 none), idle box
        int newInterval, newPercent, newIdle;
        // saved
        DWORD savedMode, savedInterval, savedSpeed, savedIdle;
    } rows[] = {
        {"unknown values", 7, 45, 0, 0, 0, 1, 100, L"1 second", BST_UNCHECKED, -1, -1, BST_CHECKED, 0, 30, 1, 15},
        {"listed values", 1, 10, 60, 5, 1, 2, 0, L"60 seconds", BST_CHECKED, 0, 100, BST_UNCHECKED, 1, 60, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CSecureSurfingEngineConfig& config = m_agent.GetConfig();
        config.SetAnonymizeMode(row.mode);
        config.SetCheckInterval(row.interval);
        config.SetRouletteSpeed(L"HTTP", row.speed);
        config.SetRoulette(L"HTTP", 1);
        m_agent.SetIdleToDisconnect(row.idle);
        m_agent.SetAutoCheck(0);
        m_agent.m_calls.clear();
        Main panel;
        panel.SetContext(nullptr, &m_agent);
        LRESULT modeIndex = -1, intervalIndex = -1, position = -1, idleBox = -1, roulette = -1;
        std::wstring speedText, movedText;
        std::vector<std::wstring> callsShown;
        Show(panel, {[&](HWND dialog) {
            modeIndex = SendMessageW(panel.GetControlWindow(Main::ID_ANONYMIZEMODE), CB_GETCURSEL, 0, 0);
            intervalIndex = SendMessageW(panel.GetControlWindow(Main::ID_CHECKINTERVAL), CB_GETCURSEL, 0, 0);
            position = LRESULT(std::lround(panel.GetProgress(Main::ID_ROULETTESPEED)));
            speedText = Text(panel.GetControlWindow(Main::ID_ROULETTESPEEDTEXT));
            idleBox = SendMessageW(panel.GetControlWindow(Main::ID_IDLEDISCONNECT), BM_GETCHECK, 0, 0);
            roulette = SendMessageW(panel.GetControlWindow(Main::ID_ROULETTE), BM_GETCHECK, 0, 0);
            callsShown = m_agent.m_calls;
            if (row.newInterval >= 0)
                SendMessageW(panel.GetControlWindow(Main::ID_CHECKINTERVAL), CB_SETCURSEL, row.newInterval, 0);
            if (row.newPercent >= 0) {
                Slide(panel.GetControlWindow(Main::ID_ROULETTESPEED), row.newPercent);
                movedText = Text(panel.GetControlWindow(Main::ID_ROULETTESPEEDTEXT));
            }
            SendMessageW(panel.GetControlWindow(Main::ID_IDLEDISCONNECT), BM_SETCHECK, row.newIdle, 0);
            SendMessageW(panel.GetControlWindow(Main::ID_ROULETTE), BM_SETCHECK, BST_UNCHECKED, 0);
            PressOK(dialog);
        }});
        EXPECT_EQ(modeIndex, row.modeIndex);
        EXPECT_EQ(intervalIndex, row.intervalIndex);
        EXPECT_EQ(position, row.sliderPercent);
        EXPECT_EQ(speedText, row.speedText);
        EXPECT_EQ(idleBox, row.idleBox);
        EXPECT_EQ(roulette, BST_CHECKED);
        if (row.newPercent >= 0) {
            EXPECT_EQ(movedText, L"1 second");
        }
        EXPECT_EQ(callsShown, (std::vector<std::wstring>{L"lock", L"unlock"}));
        EXPECT_EQ(m_agent.m_calls, (std::vector<std::wstring>{L"lock", L"unlock", L"lock", L"updateconfig", L"unlock"}));
        EXPECT_EQ(config.GetAnonymizeMode(), row.savedMode);
        EXPECT_EQ(m_agent.GetCheckInterval(), row.savedInterval);
        EXPECT_EQ(m_agent.GetAutoCheck(), 1u);
        EXPECT_EQ(config.GetRouletteSpeed(L"HTTP"), row.savedSpeed);
        EXPECT_EQ(config.IsRoulette(L"HTTP"), 0u);
        EXPECT_EQ(m_agent.GetIdleToDisconnect(), row.savedIdle);
    }
}

// The list shows the stored sites sorted; an address adds its site and selects it, a listed one
// is only selected; removing the last item selects the new last; OK replaces the stored list.
TEST_F(ConfigPanelSecureSurfing, ExcludedSitesAddRemoveAndSave)
{
    TArray<TStrW> stored;
    for (const wchar_t* site : {L"c.example", L"b.example", L"A.example"})
        stored.Add(TStrW(site));
    (void)m_agent.SetExcludeList(stored);
    Sites panel;
    panel.SetContext(nullptr, &m_agent);
    std::vector<std::wstring> shown, added, again, removed;
    int addedSelected = -2, againSelected = -2, removedSelected = -2;
    std::wstring editAfterAdd;
    DWORD style = 0;
    Show(panel, {[&](HWND dialog) {
        HWND list = panel.GetControlWindow(Sites::ID_LIST);
        HWND edit = panel.GetControlWindow(Sites::ID_SITE);
        style = DWORD(GetWindowLongW(list, GWL_STYLE));
        shown = Items(list);
        SetWindowTextW(edit, L"https://host/p");
        Click(panel.GetControlWindow(Sites::ID_ADD));
        added = Items(list);
        addedSelected = Selected(list);
        editAfterAdd = Text(edit);
        SetWindowTextW(edit, L"http://b.example/x");
        Click(panel.GetControlWindow(Sites::ID_ADD));
        again = Items(list);
        againSelected = Selected(list);
        ListView_SetItemState(list, -1, 0, LVIS_SELECTED);
        ListView_SetItemState(list, 3, LVIS_SELECTED, LVIS_SELECTED);
        Click(panel.GetControlWindow(Sites::ID_REMOVE));
        Click(panel.GetControlWindow(Sites::ID_REMOVE));
        removed = Items(list);
        removedSelected = Selected(list);
        // nothing reaches the agent before OK
        EXPECT_EQ(StoredSites().size(), 3u);
        PressOK(dialog);
    }});
    EXPECT_EQ(style, 0x5000400Du);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"A.example", L"b.example", L"c.example"}));
    EXPECT_EQ(added, (std::vector<std::wstring>{L"A.example", L"b.example", L"c.example", L"host"}));
    EXPECT_EQ(addedSelected, 3);
    EXPECT_EQ(editAfterAdd, L"");
    EXPECT_EQ(again, added);
    EXPECT_EQ(againSelected, 1);
    EXPECT_EQ(removed, (std::vector<std::wstring>{L"A.example", L"b.example"}));
    EXPECT_EQ(removedSelected, 1);
    EXPECT_EQ(StoredSites(), (std::vector<std::wstring>{L"A.example", L"b.example"}));
    DWORD type = 0;
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, MakeBackslashPath(m_agentKey.Sub(L"SecureSurfing/ExcludeList")), 0,
                            KEY_READ, &key),
              ERROR_SUCCESS);
    EXPECT_EQ(RegQueryValueExW(key, L"b.example", nullptr, &type, nullptr, nullptr), ERROR_SUCCESS);
    EXPECT_EQ(type, DWORD(REG_SZ));
    RegCloseKey(key);
    EXPECT_EQ(m_agent.m_calls,
              (std::vector<std::wstring>{L"lock", L"unlock", L"lock", L"updateconfig", L"unlock"}));
}

// Removing the only site disables Remove; Cancel leaves the stored list alone.
TEST_F(ConfigPanelSecureSurfing, RemovingTheOnlySiteDisablesRemove)
{
    TArray<TStrW> stored;
    stored.Add(TStrW(L"only.example"));
    (void)m_agent.SetExcludeList(stored);
    Sites panel;
    panel.SetContext(nullptr, &m_agent);
    BOOL enabledBefore = FALSE, enabledAfter = TRUE;
    size_t left = 99;
    Show(panel, {[&](HWND dialog) {
        HWND list = panel.GetControlWindow(Sites::ID_LIST);
        enabledBefore = IsWindowEnabled(panel.GetControlWindow(Sites::ID_REMOVE));
        ListView_SetItemState(list, 0, LVIS_SELECTED, LVIS_SELECTED);
        Click(panel.GetControlWindow(Sites::ID_REMOVE));
        enabledAfter = IsWindowEnabled(panel.GetControlWindow(Sites::ID_REMOVE));
        left = Items(list).size();
        PressCancel(dialog);
    }});
    EXPECT_TRUE(enabledBefore);
    EXPECT_FALSE(enabledAfter);
    EXPECT_EQ(left, 0u);
    EXPECT_EQ(StoredSites(), (std::vector<std::wstring>{L"only.example"}));
}

// The display switch is the product's "ShowGlobe", which the main dialog reads: ticked while no
// value is stored (the main dialog then shows the globe), and OK writes what the box shows, also
// when that is the default's opposite and nothing was stored before.
TEST_F(ConfigPanelSecureSurfing, DisplaySwitchIsTheProductsShowGlobe)
{
    CConfigPanelSecureSurfingDisplay panel;
    CShowGlobeItem mainDialogsItem(m_env.m_product.get()->GetConfig());
    for (LRESULT box : {BST_UNCHECKED, BST_CHECKED}) {
        SCOPED_TRACE(box);
        LRESULT shown = -1;
        const int before = mainDialogsItem.ReadEffective();
        Show(panel, {[&](HWND dialog) {
            HWND check = panel.GetControlWindow(CConfigPanelSecureSurfingDisplay::ID_SHOWGLOBE);
            shown = SendMessageW(check, BM_GETCHECK, 0, 0);
            SendMessageW(check, BM_SETCHECK, box, 0);
            PressOK(dialog);
        }});
        EXPECT_EQ(shown, before ? BST_CHECKED : BST_UNCHECKED);
        EXPECT_EQ(mainDialogsItem.ReadEffective(), box == BST_CHECKED ? 1 : 0);
        DWORD stored = 9;
        EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, m_productKey.Sub(L"SecureSurfing"), L"ShowGlobe", stored), 0);
        EXPECT_EQ(stored, box == BST_CHECKED ? 1u : 0u);
    }
}
