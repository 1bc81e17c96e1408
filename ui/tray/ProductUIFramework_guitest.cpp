// Tests of the product's resident frame through its real window and tray window: the icon it
// adds, the tray menu (built from the features in the product's order, shown and chosen from
// while the menu's own loop runs), the icons the menu destroys, and its timers and station.
#include "ui/tray/ProductUIFramework.h"
#include "core/testing/TestPopupMenu.h"
#include "core/ipc/IPCStation.h"
#include "core/resources/Language.h"
#include "ui/host/FeatureHost.h"
#include "ui/host/ProductHost.h"
#include "ui/menu/EZMenu.h"
#include "ui/menu/EZMenuItem.h"
#include "ui/testing/ShellNotifyRecorder.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;
using namespace Velmorak::TestWindows;

namespace {

HICON NewIcon()
{
    return CopyIcon(LoadIconW(nullptr, IDI_APPLICATION));
}

// Every icon handed to the menu is recorded here; the destroy function counts the calls.
std::vector<HICON>& GivenIcons()
{
    static std::vector<HICON> icons;
    return icons;
}
std::vector<HICON>& DestroyedIcons()
{
    static std::vector<HICON> icons;
    return icons;
}
BOOL WINAPI RecordDestroy(HICON icon)
{
    DestroyedIcons().push_back(icon);
    return DestroyIcon(icon);
}

class CFakeFeature : public IFeatureHost {
public:
    CFakeFeature(std::vector<std::wstring> texts, bool sameIconTwice = false)
        : m_texts(std::move(texts)), m_sameIconTwice(sameIconTwice)
    {
    }
    IIPCStation* GetIPCStation() override { return nullptr; }
    int ShowHelpTopic(CUIHost*, const wchar_t*) override { return 0; }
    int ExecuteCommand(const wchar_t* argument) override
    {
        m_executed.push_back(argument ? argument : L"<null>");
        return 0;
    }
    int AddTrayMenuItems(CEZMenuItemArray& items) override
    {
        for (size_t i = 0; i < m_texts.size(); ++i) {
            HICON small = NewIcon();
            HICON large = m_sameIconTwice ? small : NewIcon();
            GivenIcons().push_back(small);
            if (large != small)
                GivenIcons().push_back(large);
            if (items.AddItem(int(100 + i), m_texts[i].c_str(), small, large, 0) < 0)
                return RESULT_MEMORY_LOW;
        }
        return 0;
    }
    int ExecuteTrayCommand(int command) override
    {
        m_trayCommands.push_back(command);
        return 0;
    }
    HICON GetTrayIcon() override { return m_trayIcon ? CopyIcon(m_trayIcon) : nullptr; }

    std::vector<std::wstring> m_texts;
    bool m_sameIconTwice;
    std::vector<std::wstring> m_executed;
    std::vector<int> m_trayCommands;
    HICON m_trayIcon = nullptr;
};

class CFakeProduct : public IProductHost {
public:
    CFakeProduct()
    {
        m_features[L"Alpha"] = new CFakeFeature({L"&Alpha window"});
        m_features[L"Beta"] = new CFakeFeature({L"Beta one", L"Beta t&wo"}, true);
        m_features[L"Gamma"] = new CFakeFeature({});
    }
    ~CFakeProduct() override
    {
        for (auto& feature : m_features)
            delete feature.second;
    }
    CFakeFeature* Feature(const wchar_t* id) { return m_features[id]; }

    IIPCStation* GetUIFramework() override { return m_station; }
    TStrW GetName(int) override { return L"Tavrix"; }
    bool IsBeta() override { return false; }
    int ShowAbout(CUIHost*) override { return 0; }
    int ShowHelp(CUIHost* ui, const wchar_t* topic) override
    {
        m_calls.push_back(std::wstring(L"help ") + topic);
        return 0;
    }
    TStrW GetWebUrl(const wchar_t* area) override
    {
        m_calls.push_back(std::wstring(L"url ") + area);
        return TStrW();   // nothing to open
    }
    int ShowConfiguration(HWND parent) override
    {
        m_calls.push_back(L"configuration");
        m_configurationParent = parent;
        return 0;
    }
    IFeatureHost* FindFeature(const wchar_t* id) override
    {
        auto found = m_features.find(id);
        return found == m_features.end() ? nullptr : found->second;
    }
    HICON GetSystemTrayIcon() override { return LoadIconW(nullptr, IDI_APPLICATION); }
    TStrW GetVerboseName(int level) override { return level == 1 ? L"Tavrix 2006" : L"?"; }
    int GetFeatureIDs(TArray<TStrW>& ids) override
    {
        // "Missing" has no feature object; the menu skips it
        for (const wchar_t* id : {L"Beta", L"Missing", L"Gamma", L"Alpha"})
            ids.Add(TStrW(id));
        return 0;
    }
    TStrW GetMainFeatureID() override { return L"Alpha"; }
    int GetNumberProperty(const wchar_t* name, int defaultValue) override
    {
        if (std::wstring(name) == L"SystemTray_FeedbackLink")
            return m_feedback;
        if (std::wstring(name) == L"Small_TrayIcons")
            return m_smallIcons;
        return defaultValue;
    }
    int IsUpdateAllowed() override { return m_updates; }
    int RunProductUpdate(int mode) override
    {
        m_calls.push_back(L"update " + std::to_wstring(mode));
        return 0;
    }
    void Tick() override { ++m_ticks; }
    int MayQuit() override
    {
        m_calls.push_back(L"may quit");
        return 1;
    }
    int AskQuit(CUIHost* ui) override
    {
        m_calls.push_back(ui ? L"ask quit with a service" : L"ask quit");
        return 0;
    }
    int Quit() override
    {
        m_calls.push_back(L"quit");
        return 0;
    }

    std::map<std::wstring, CFakeFeature*> m_features;
    IIPCStation* m_station = nullptr;
    int m_feedback = 1;
    int m_smallIcons = 0;
    int m_updates = 0;
    int m_ticks = 0;
    HWND m_configurationParent = nullptr;
    std::vector<std::wstring> m_calls;
};

// The rows of the menu being shown, read from the menu's loop.
struct CShownMenu {
    std::vector<std::wstring> m_rows;   // "-" for a separator
    int m_height = 0;
    bool m_large = true;
};

// Runs inside the menu's modal loop: reads the rows, then moves down `downs` times and picks the
// row (or, with downs < 0, closes the menu without a choice).
class CMenuDriver {
public:
    explicit CMenuDriver(int downs) { s_downs = downs; s_shown = CShownMenu(); s_timer = SetTimer(nullptr, 0, 200, &Tick); }
    ~CMenuDriver() { KillTimer(nullptr, s_timer); }
    static const CShownMenu& Shown() { return s_shown; }
    static bool Read() { return s_read; }

private:
    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CEZMenu* menu = static_cast<CEZMenu*>(CMenu::GetReflector().GetMenu());
        HWND popup = TestPopupMenu::FindVisible();
        if (!menu || !popup || !IsWindowVisible(popup))
            return;
        KillTimer(nullptr, s_timer);
        s_read = true;
        HMENU handle = menu->GetHandle();
        for (int i = 0; i < GetMenuItemCount(handle); ++i) {
            MENUITEMINFOW info = {};
            info.cbSize = sizeof(info);
            info.fMask = MIIM_DATA | MIIM_FTYPE;
            GetMenuItemInfoW(handle, UINT(i), TRUE, &info);
            const CEZMenuRecord& record = menu->GetRecord(int(info.dwItemData));
            s_shown.m_rows.push_back(record.m_separator ? L"-" : std::wstring(record.m_text.GetBuffer()));
        }
        s_shown.m_height = menu->GetMenuHeight();
        s_shown.m_large = menu->HasLargeIcons();
        if (s_downs < 0) {
            PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
            return;
        }
        for (int i = 0; i < s_downs; ++i)
            PostMessageW(popup, WM_KEYDOWN, VK_DOWN, 0);
        PostMessageW(popup, WM_KEYDOWN, VK_RETURN, 0);
    }

    static inline int s_downs = 0;
    static inline UINT_PTR s_timer = 0;
    static inline bool s_read = false;
    static inline CShownMenu s_shown;
};

// The frame as the resident loop makes it.
bool Start(CProductUIFramework& frame, IProductHost& product)
{
    frame.SetProduct(&product);
    return frame.Create() != nullptr;
}

// A mouse message on the icon, as the shell reports it.
void PostTrayMouse(CProductUIFramework& frame, UINT mouse)
{
    PostMessageW(frame.GetTray().GetHandle(), RegisterWindowMessageW(TRAY_NOTIFICATION_MESSAGE),
                 frame.GetTray().GetNotifyData().uID, mouse);
}

// A right click runs the menu; returns once it closed.
void RightClick(CProductUIFramework& frame)
{
    SendMessageW(frame.GetTray().GetHandle(), RegisterWindowMessageW(TRAY_NOTIFICATION_MESSAGE),
                 frame.GetTray().GetNotifyData().uID, WM_RBUTTONUP);
}

} // namespace

TEST(ProductUIFramework, AddsTheProductIconWithTheRegisteredMessage)
{
    CShellNotifyRecorder recorder;
    CFakeProduct product;
    {
        CProductUIFramework frame;
        ASSERT_TRUE(Start(frame, product));
        EXPECT_EQ(frame.GetWindowText(), TStrW(L"UIFramework"));
        EXPECT_FALSE(IsWindowVisible(frame.GetHandle()));
        EXPECT_TRUE(GetWindowLongW(frame.GetHandle(), GWL_STYLE) & WS_POPUP);
        std::vector<CShellNotifyCall> adds = CShellNotifyRecorder::Of(NIM_ADD);
        ASSERT_EQ(adds.size(), 1u);
        EXPECT_EQ(adds[0].m_data.cbSize, DWORD(NOTIFYICONDATAW_V1_SIZE));
        EXPECT_EQ(adds[0].m_data.uID, 1u);
        EXPECT_EQ(adds[0].m_data.uCallbackMessage,
                  RegisterWindowMessageW(L"Velmorak.UIFrameworkSystemTray.SystemTrayNotification"));
        EXPECT_EQ(adds[0].m_data.hWnd, frame.GetTray().GetHandle());
        EXPECT_EQ(std::wstring(adds[0].m_data.szTip), L"Tavrix 2006");
    }
    EXPECT_EQ(CShellNotifyRecorder::Of(NIM_DELETE).size(), 1u);
}

TEST(ProductUIFramework, MenuListsFeaturesInOrderThenTheProductsEntries)
{
    CShellNotifyRecorder recorder;
    const struct {
        const char* name;
        int updates;
        int feedback;
        int small;
        std::vector<std::wstring> rows;
    } rows[] = {
        // "&" is stripped; Beta before Alpha as the product lists them; Gamma offers nothing
        {"with updates", 1, 1, 0,
         {L"Beta one", L"Beta two", L"Alpha window", L"-", L"Check for updates", L"Settings", L"Send feedback",
          L"Help", L"Quit"}},
        {"without updates and feedback, small icons", 0, 0, 1,
         {L"Beta one", L"Beta two", L"Alpha window", L"-", L"Settings", L"Help", L"Quit"}},
    };
    ASSERT_EQ(SetCurrentLanguage(L"EN"), RESULT_SUCCESS);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CFakeProduct product;
        product.m_updates = row.updates;
        product.m_feedback = row.feedback;
        product.m_smallIcons = row.small;
        CProductUIFramework frame;
        ASSERT_TRUE(Start(frame, product));
        CMenuDriver driver(-1);
        RightClick(frame);
        ASSERT_TRUE(CMenuDriver::Read());
        // the product's texts come from the test program's string table
        EXPECT_EQ(CMenuDriver::Shown().m_rows, row.rows);
        EXPECT_EQ(CMenuDriver::Shown().m_large, row.small == 0);
        EXPECT_TRUE(product.m_calls.empty());   // closing without a choice runs nothing
    }
}

// Choosing a row runs what it stands for; the rows are counted from the top, the separator is
// skipped by the keyboard.
TEST(ProductUIFramework, ChosenRowRunsItsCommand)
{
    CShellNotifyRecorder recorder;
    const struct {
        const char* name;
        int downs;
        std::vector<std::wstring> calls;
        int betaCommand;    // the tray command Beta got, -1 none
    } rows[] = {
        {"second row of Beta", 2, {}, 101},
        {"update", 4, {L"update 1"}, -1},
        {"configuration", 5, {L"configuration"}, -1},
        {"feedback", 6, {L"url feedback"}, -1},
        {"help", 7, {L"help IDH_INDEX"}, -1},
        {"quit", 8, {L"ask quit"}, -1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CFakeProduct product;
        product.m_updates = 1;
        CProductUIFramework frame;
        ASSERT_TRUE(Start(frame, product));
        CMenuDriver driver(row.downs);
        RightClick(frame);
        ASSERT_TRUE(CMenuDriver::Read());
        EXPECT_EQ(product.m_calls, row.calls);
        std::vector<int> beta = product.Feature(L"Beta")->m_trayCommands;
        EXPECT_EQ(beta, row.betaCommand < 0 ? std::vector<int>{} : std::vector<int>{row.betaCommand});
        if (row.calls == std::vector<std::wstring>{L"configuration"}) {
            EXPECT_EQ(product.m_configurationParent, frame.GetHandle());
        }
    }
}

// The rows borrow the entries' icons; one feature hands the same icon for both sizes. Each
// handle must be destroyed exactly once: a second DestroyIcon may hit a handle the system has
// given to someone else meanwhile.
TEST(ProductUIFramework, MenuIconsAreDestroyedExactlyOnce)
{
    CShellNotifyRecorder recorder;
    GivenIcons().clear();
    DestroyedIcons().clear();
    DestroyIconFunc previous = SetDestroyIconFunction(&RecordDestroy);
    {
        CFakeProduct product;
        CProductUIFramework frame;
        ASSERT_TRUE(Start(frame, product));
        CMenuDriver driver(-1);
        RightClick(frame);
        ASSERT_TRUE(CMenuDriver::Read());
    }
    SetDestroyIconFunction(previous);
    ASSERT_EQ(GivenIcons().size(), 4u);   // Alpha two, Beta one per row
    for (HICON icon : GivenIcons())
        EXPECT_EQ(std::count(DestroyedIcons().begin(), DestroyedIcons().end(), icon), 1);
    // nor is any of the product's own entries' icons destroyed twice
    std::vector<HICON> sorted = DestroyedIcons();
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
}

TEST(ProductUIFramework, DoubleClickOpensTheMainFeature)
{
    CShellNotifyRecorder recorder;
    CFakeProduct product;
    CProductUIFramework frame;
    ASSERT_TRUE(Start(frame, product));
    for (UINT mouse : {WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP})
        PostTrayMouse(frame, mouse);
    ASSERT_TRUE(PumpUntil([&] { return !product.Feature(L"Alpha")->m_executed.empty(); }));
    EXPECT_EQ(product.Feature(L"Alpha")->m_executed, std::vector<std::wstring>{L""});
}

// The timers as the system delivers them: 771 ticks the product; 772 quits once the peers
// seen before are gone and the product allows it.
TEST(ProductUIFramework, TimersTickAndQuitAfterTheLastPeer)
{
    CShellNotifyRecorder recorder;
    CIPCStation own;
    ASSERT_EQ(own.Create(L"TrayFrameTest"), 0);
    auto peer = std::make_unique<CIPCStation>();
    ASSERT_EQ(peer->Create(L"TrayFrameTest"), 0);
    CFakeProduct product;
    product.m_station = &own;
    CProductUIFramework frame;
    ASSERT_TRUE(Start(frame, product));

    SendMessageW(frame.GetHandle(), WM_TIMER, FRAME_TIMER_TICK, 0);
    EXPECT_EQ(product.m_ticks, 1);
    SendMessageW(frame.GetHandle(), WM_TIMER, FRAME_TIMER_QUIT_CHECK, 0);
    EXPECT_TRUE(product.m_calls.empty());   // a peer runs
    peer.reset();
    SendMessageW(frame.GetHandle(), WM_TIMER, FRAME_TIMER_QUIT_CHECK, 0);
    EXPECT_EQ(product.m_calls, (std::vector<std::wstring>{L"may quit", L"quit"}));
}

// Without ever having seen a peer (the agent started alone) the frame does not quit.
TEST(ProductUIFramework, NoQuitBeforeAnyPeerWasSeen)
{
    CShellNotifyRecorder recorder;
    CIPCStation own;
    ASSERT_EQ(own.Create(L"TrayFrameTestAlone"), 0);
    CFakeProduct product;
    product.m_station = &own;
    CProductUIFramework frame;
    ASSERT_TRUE(Start(frame, product));
    SendMessageW(frame.GetHandle(), WM_TIMER, FRAME_TIMER_QUIT_CHECK, 0);
    EXPECT_TRUE(product.m_calls.empty());
}

TEST(ProductUIFramework, RefreshFromAPeerShowsTheMainFeaturesIcon)
{
    CShellNotifyRecorder recorder;
    CIPCStation own;
    ASSERT_EQ(own.Create(L"TrayFrameRefresh"), 0);
    CIPCStation peer;
    ASSERT_EQ(peer.Create(L"TrayFrameRefresh"), 0);
    CFakeProduct product;
    product.m_station = &own;
    HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
    product.Feature(L"Alpha")->m_trayIcon = icon;
    CProductUIFramework frame;
    ASSERT_TRUE(Start(frame, product));
    peer.BroadcastRefresh();
    ASSERT_TRUE(PumpUntil([] { return !CShellNotifyRecorder::Of(NIM_MODIFY).empty(); }));
    CShellNotifyCall modify = CShellNotifyRecorder::Of(NIM_MODIFY)[0];
    EXPECT_EQ(modify.m_data.uFlags, UINT(NIF_ICON));
    EXPECT_NE(modify.m_data.hIcon, nullptr);   // the feature's copy, kept by the frame
    EXPECT_EQ(modify.m_data.uID, 1u);
}

namespace {

// A peer of the product that has a dialog open and says so when asked.
class CDialogPeer : public CIPCStationEventHandler {
public:
    int OnQueryActiveDialog(IIPCStation*, HWND, CIPCActiveDialogQuery* query) override
    {
        query->m_found = 0;
        query->m_window = WindowToWire(m_dialog);
        return 0;
    }
    HWND m_dialog = nullptr;
};

} // namespace

// With a dialog of the product open elsewhere, a right click brings that dialog forward and
// offers only feedback and help, without separator.
TEST(ProductUIFramework, OpenDialogElsewhereGivesTheReducedMenu)
{
    ASSERT_EQ(SetCurrentLanguage(L"EN"), RESULT_SUCCESS);
    CShellNotifyRecorder recorder;
    CIPCStation own;
    ASSERT_EQ(own.Create(L"TrayFrameReduced"), 0);
    CIPCStation peer;
    ASSERT_EQ(peer.Create(L"TrayFrameReduced"), 0);
    CDialogPeer answer;
    answer.m_dialog = CreateWindowExW(0, L"STATIC", L"open dialog", WS_POPUP, 10, 10, 100, 50, nullptr, nullptr,
                                      nullptr, nullptr);
    ASSERT_NE(answer.m_dialog, nullptr);
    peer.AddHandler(&answer);
    CFakeProduct product;
    product.m_station = &own;
    product.m_updates = 1;
    CProductUIFramework frame;
    ASSERT_TRUE(Start(frame, product));
    CMenuDriver driver(-1);
    RightClick(frame);
    ASSERT_TRUE(CMenuDriver::Read());
    EXPECT_EQ(CMenuDriver::Shown().m_rows, (std::vector<std::wstring>{L"Send feedback", L"Help"}));
    EXPECT_TRUE(IsWindowVisible(answer.m_dialog));   // shown normally: it was hidden
    peer.RemoveHandler(&answer);
    DestroyWindow(answer.m_dialog);
}
