// Tests of the window core's built-in behaviours and base message map: notification
// reflection, custom draw, owner draw, static colours, tooltips and double-buffered painting.
#include "ui/drawing/OffscreenPaint.h"
#include "ui/window/WindowText.h"
#include "ui/window/Wnd.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

class CChild : public CWnd {
public:
    std::vector<UINT> m_messages;
    std::vector<UINT> m_notifyCodes;
    std::vector<int> m_stages;      // custom-draw stages that reached a handler
    int m_drawItems = 0, m_measureItems = 0, m_ctlColors = 0;
    bool m_reflect = false;
    LRESULT m_prePaintAnswer = CDRF_DODEFAULT;

    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        m_messages.push_back(message);
        if (message == WM_NOTIFY)
            m_notifyCodes.push_back(reinterpret_cast<NMHDR*>(lParam)->code);
        return CWnd::OnMessage(message, wParam, lParam);
    }
    bool ReflectsNotification(int code) override { return m_reflect || CWnd::ReflectsNotification(code); }
    LRESULT OnPrePaint(int, NMCUSTOMDRAW* cd) override { return Stage(cd, m_prePaintAnswer); }
    LRESULT OnPostPaint(int, NMCUSTOMDRAW* cd) override { return Stage(cd, 2); }
    LRESULT OnPreErase(int, NMCUSTOMDRAW* cd) override { return Stage(cd, 3); }
    LRESULT OnPostErase(int, NMCUSTOMDRAW* cd) override { return Stage(cd, 4); }
    LRESULT OnItemPrePaint(int, NMCUSTOMDRAW* cd) override { return Stage(cd, 5); }
    LRESULT OnItemPostPaint(int, NMCUSTOMDRAW* cd) override { return Stage(cd, 6); }
    LRESULT OnItemPreErase(int, NMCUSTOMDRAW* cd) override { return Stage(cd, 7); }
    LRESULT OnItemPostErase(int, NMCUSTOMDRAW* cd) override { return Stage(cd, 8); }
    LRESULT OnSubItemPrePaint(int, NMCUSTOMDRAW* cd) override { return Stage(cd, 9); }
    void DrawItem(DRAWITEMSTRUCT*) override { ++m_drawItems; }
    void MeasureItem(MEASUREITEMSTRUCT*) override { ++m_measureItems; }
    void OnCtlColor(HDC, CWnd&, int type) override { m_ctlColors += type == CTLCOLOR_STATIC; }

    bool Saw(UINT message) const
    {
        for (UINT m : m_messages)
            if (m == message)
                return true;
        return false;
    }

private:
    LRESULT Stage(NMCUSTOMDRAW* cd, LRESULT answer)
    {
        m_stages.push_back(int(cd->dwDrawStage));
        return answer;
    }
};

class CListChild : public CChild {
public:
    const wchar_t* GetWndClassName() override { return WC_LISTVIEWW; }
};

struct CFixture {
    CFixture()
    {
        INITCOMMONCONTROLSEX icc = {sizeof(icc), ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
        InitCommonControlsEx(&icc);
        RECT r = {0, 0, 400, 300};
        m_parent.Create(nullptr, &r, L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE | WS_CLIPCHILDREN);
        RECT c = {10, 10, 110, 40};
        m_child.CreateAndTag(m_parent, &c, L"child");
    }
    ~CFixture() { DestroyWindow(m_parent); }
    CChild m_parent;
    CChild m_child;
};

} // namespace

TEST(WndMessages, NotificationsAreReflectedToTheSendersObject)
{
    CFixture f;
    const UINT custom = 0u - 1234;
    const struct { const char* name; bool fromSelf; bool reflects; bool childSees; } rows[] = {
        {"child that reflects", false, true, true},
        {"child that does not", false, false, false},
        // never sent back to the window itself
        {"the window itself", true, true, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        f.m_child.m_notifyCodes.clear();
        f.m_child.m_reflect = row.reflects;
        NMHDR header = {row.fromSelf ? f.m_parent.GetHandle() : f.m_child.GetHandle(), 7, custom};
        SendMessageW(f.m_parent, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&header));
        EXPECT_EQ(!f.m_child.m_notifyCodes.empty(), row.childSees);
    }
}

TEST(WndMessages, CustomDrawStagesReachTheSendersHandlers)
{
    CFixture f;
    const struct { DWORD stage; LRESULT result; } rows[] = {
        {CDDS_PREPAINT, CDRF_DODEFAULT}, {CDDS_POSTPAINT, 2}, {CDDS_PREERASE, 3}, {CDDS_POSTERASE, 4},
        {CDDS_ITEMPREPAINT, 5}, {CDDS_ITEMPOSTPAINT, 6}, {CDDS_ITEMPREERASE, 7}, {CDDS_ITEMPOSTERASE, 8},
        {CDDS_ITEMPREPAINT | CDDS_SUBITEM, 9},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.stage);
        f.m_child.m_stages.clear();
        NMCUSTOMDRAW cd = {};
        cd.hdr = {f.m_child.GetHandle(), 7, NM_CUSTOMDRAW};
        cd.dwDrawStage = row.stage;
        EXPECT_EQ(SendMessageW(f.m_parent, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&cd)), row.result);
        ASSERT_EQ(f.m_child.m_stages.size(), 1u);
        EXPECT_EQ(DWORD(f.m_child.m_stages[0]), row.stage);
    }
    // an unknown stage reaches no handler and falls through to the reflection rule
    f.m_child.m_stages.clear();
    f.m_child.m_notifyCodes.clear();
    NMCUSTOMDRAW cd = {};
    cd.hdr = {f.m_child.GetHandle(), 7, NM_CUSTOMDRAW};
    cd.dwDrawStage = 0x77;
    SendMessageW(f.m_parent, WM_NOTIFY, 7, reinterpret_cast<LPARAM>(&cd));
    EXPECT_TRUE(f.m_child.m_stages.empty());
    EXPECT_EQ(f.m_child.m_notifyCodes.size(), 1u);
}

TEST(WndMessages, ListViewCustomDrawReachesTheItemPrePaintHandler)
{
    CFixture f;
    CListChild list;
    list.m_prePaintAnswer = CDRF_NOTIFYITEMDRAW;
    RECT r = {0, 50, 300, 250};
    ASSERT_TRUE(list.CreateAndTag(f.m_parent, &r, L"", WS_CHILD | WS_VISIBLE | LVS_LIST));
    LVITEMW item = {};
    item.mask = LVIF_TEXT;
    item.pszText = const_cast<wchar_t*>(L"first");
    SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item));
    InvalidateRect(list, nullptr, TRUE);
    UpdateWindow(list);
    bool prePaint = false, itemPrePaint = false;
    for (int stage : list.m_stages) {
        prePaint |= DWORD(stage) == CDDS_PREPAINT;
        itemPrePaint |= DWORD(stage) == CDDS_ITEMPREPAINT;
    }
    EXPECT_TRUE(prePaint);
    EXPECT_TRUE(itemPrePaint);
}

TEST(WndMessages, OwnerDrawGoesToTheChildExceptForMenus)
{
    CFixture f;
    const struct { const char* name; UINT type; int draws; } rows[] = {
        {"button", ODT_BUTTON, 1},
        {"menu", ODT_MENU, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        f.m_child.m_drawItems = 0;
        DRAWITEMSTRUCT item = {};
        item.CtlType = row.type;
        item.hwndItem = f.m_child;
        EXPECT_EQ(SendMessageW(f.m_parent, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&item)), 1);
        EXPECT_EQ(f.m_child.m_drawItems, row.draws);
    }
    MEASUREITEMSTRUCT measure = {};
    measure.CtlType = ODT_BUTTON;
    measure.CtlID = UINT(GetDlgCtrlID(f.m_child));
    EXPECT_EQ(SendMessageW(f.m_parent, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure)), 1);
    EXPECT_EQ(f.m_child.m_measureItems, 1);
}

TEST(WndMessages, StaticColourGoesToAChildThatAnswersItsOwn)
{
    CFixture f;
    HDC dc = GetDC(f.m_parent);
    auto ask = [&] {
        return SendMessageW(f.m_parent, WM_CTLCOLORSTATIC, reinterpret_cast<WPARAM>(dc),
                            reinterpret_cast<LPARAM>(f.m_child.GetHandle()));
    };
    LRESULT plain = ask();
    EXPECT_EQ(f.m_child.m_ctlColors, 0);
    f.m_child.SetBehaviourFlags(WND_OWNCTLCOLOR);
    LRESULT own = ask();
    EXPECT_EQ(f.m_child.m_ctlColors, 1);
    EXPECT_EQ(own, reinterpret_cast<LRESULT>(GetStockObject(NULL_BRUSH)));
    EXPECT_NE(plain, own);
    ReleaseDC(f.m_parent, dc);
}

TEST(WndMessages, MouseMessagesButNotDoubleClicksGoToTheTooltip)
{
    CFixture f;
    CChild tooltip;
    RECT r = {0, 0, 10, 10};
    ASSERT_TRUE(tooltip.Create(nullptr, &r, L"", WS_POPUP));
    SetPropW(f.m_child, PROP_TOOLTIPCTRL, tooltip.GetHandle());
    SendMessageW(f.m_child, WM_LBUTTONDOWN, 0, 0);
    EXPECT_TRUE(tooltip.Saw(TTM_RELAYEVENT));
    tooltip.m_messages.clear();
    SendMessageW(f.m_child, WM_LBUTTONDBLCLK, 0, 0);
    EXPECT_FALSE(tooltip.Saw(TTM_RELAYEVENT));
    DestroyWindow(tooltip);
}

TEST(WndMessages, TransparentAndDoubleBufferedPainting)
{
    CFixture f;
    f.m_parent.m_messages.clear();
    HDC dc = GetDC(f.m_child);
    // without flags the background is the default one: the parent is not asked
    SendMessageW(f.m_child, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
    EXPECT_FALSE(f.m_parent.Saw(WM_ERASEBKGND));
    f.m_child.SetBehaviourFlags(WND_TRANSPARENT);
    EXPECT_EQ(SendMessageW(f.m_child, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0), 1);
    EXPECT_TRUE(f.m_parent.Saw(WM_ERASEBKGND));
    ReleaseDC(f.m_child, dc);

    f.m_child.SetBehaviourFlags(WND_DOUBLEBUFFERED);
    f.m_child.m_messages.clear();
    InvalidateRect(f.m_child, nullptr, TRUE);
    UpdateWindow(f.m_child);
    EXPECT_TRUE(f.m_child.Saw(WM_PRINTCLIENT));
}

TEST(WndMessages, WindowTextAndClipboard)
{
    CFixture f;
    EXPECT_EQ(GetWindowTextString(f.m_child), L"child");
    EXPECT_EQ(f.m_child.GetWindowText(), L"child");
    CopyTextToClipboard(L"copied text");
    ASSERT_TRUE(OpenClipboard(nullptr));
    HANDLE wide = GetClipboardData(CF_UNICODETEXT);
    HANDLE narrow = GetClipboardData(CF_TEXT);
    ASSERT_TRUE(wide && narrow);
    EXPECT_STREQ(static_cast<const wchar_t*>(GlobalLock(wide)), L"copied text");
    EXPECT_STREQ(static_cast<const char*>(GlobalLock(narrow)), "copied text");
    GlobalUnlock(wide);
    GlobalUnlock(narrow);
    CloseClipboard();
}

namespace {
class CCountingPaint : public COffscreenPaint {
public:
    int m_contents = 0;
    void DrawContent(HDC) override { ++m_contents; }
};
} // namespace

TEST(WndMessages, OffscreenPaintReusesAKeptCache)
{
    CFixture f;
    const struct { const char* name; bool keep; int draws; } rows[] = {
        {"cache kept", true, 1},
        {"cache dropped", false, 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CCountingPaint paint;
        paint.m_keepCache = row.keep;
        for (int i = 0; i < 2; ++i) {
            InvalidateRect(f.m_child, nullptr, FALSE);
            paint.OnPaint(f.m_child);
        }
        EXPECT_EQ(paint.m_contents, row.draws);
    }
}
