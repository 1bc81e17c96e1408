// Tests of centring a window over its owner or parent, or in the work area.
#include "ui/window/Wnd.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

POINT CentreOf(HWND hwnd)
{
    RECT r;
    GetWindowRect(hwnd, &r);
    return {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
}

} // namespace

TEST(WndPlacement, CentresOverTheOwnerOrInTheWorkArea)
{
    RECT work;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    HWND owner = CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 100, 100, 300, 200, nullptr, nullptr,
                                 nullptr, nullptr);
    CWnd dialog;
    RECT r = {0, 0, 120, 80};
    ASSERT_TRUE(dialog.Create(owner, &r, L"", WS_POPUP));
    ASSERT_EQ(GetWindow(dialog, GW_OWNER), owner);

    ASSERT_TRUE(dialog.CenterWindow());
    POINT centre = CentreOf(dialog);
    EXPECT_NEAR(centre.x, 250, 1);
    EXPECT_NEAR(centre.y, 200, 1);

    // a hidden owner counts as none: the work area's middle
    ShowWindow(owner, SW_HIDE);
    ASSERT_TRUE(dialog.CenterWindow());
    centre = CentreOf(dialog);
    EXPECT_NEAR(centre.x, (work.left + work.right) / 2, 1);
    EXPECT_NEAR(centre.y, (work.top + work.bottom) / 2, 1);

    // an owner near the corner: the window stays inside the work area
    SetWindowPos(owner, nullptr, work.left - 250, work.top - 150, 0, 0, SWP_NOSIZE | SWP_SHOWWINDOW);
    ASSERT_TRUE(dialog.CenterWindow());
    RECT placed;
    GetWindowRect(dialog, &placed);
    EXPECT_EQ(placed.left, work.left);
    EXPECT_EQ(placed.top, work.top);
    DestroyWindow(dialog);
    DestroyWindow(owner);
}

TEST(WndPlacement, ChildCentresInItsParent)
{
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 400, 300, nullptr, nullptr, nullptr, nullptr);
    CWnd child;
    RECT r = {0, 0, 100, 50};
    ASSERT_TRUE(child.Create(parent, &r, L""));
    ASSERT_TRUE(child.CenterWindow());
    RECT placed;
    GetWindowRect(child, &placed);
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&placed), 2);
    EXPECT_EQ(placed.left, 150);
    EXPECT_EQ(placed.top, 125);
    DestroyWindow(parent);
}
