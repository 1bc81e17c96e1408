// Tests of the wait bar: its window and timer, and how its pattern moves.
#include "ui/testing/TestWindows.h"
#include "ui/controls/WaitBarCtrl.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Zuli;

TEST(WaitBar, PatternMovesOneSegmentEveryTwoSeconds)
{
    const struct {
        DWORD tick;
        int segment;
        int offset;
    } rows[] = {
        {0, 40, 0}, {500, 40, 10}, {1000, 40, 20}, {1999, 40, 39}, {2000, 40, 0}, {3000, 40, 20}, {1000, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.tick);
        EXPECT_EQ(WaitBarOffset(row.tick, row.segment), row.offset);
    }
}

TEST(WaitBar, CreatesItsWindowAndPaintsWithoutPictures)
{
    TestWindows::CGdiplusSession gdiplus;
    CWnd parent;
    RECT r = {0, 0, 200, 50};
    ASSERT_TRUE(parent.Create(nullptr, &r, L"", WS_POPUP | WS_VISIBLE));
    TWaitBarCtrl<> bar;
    HWND hwnd = bar.Create(parent, 77);
    ASSERT_TRUE(hwnd);
    EXPECT_EQ(GetDlgCtrlID(hwnd), 77);
    EXPECT_EQ(CWnd::FromHandle(hwnd), &bar);
    RECT client;
    GetClientRect(hwnd, &client);
    EXPECT_EQ(client.right, 10);
    EXPECT_EQ(client.bottom, 10);
    // no resource holds the pictures here: the bar paints nothing and goes on ticking
    MoveWindow(hwnd, 0, 0, 5, 10, TRUE);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    EXPECT_EQ(SendMessageW(hwnd, WM_TIMER, TWaitBarCtrl<>::ANIMATION_TIMER, 0), 0);
    DestroyWindow(parent);
}
