// Tests of the static wrapper on a coloured parent: its own text colour, and no trace of an old
// text after a shorter one replaced it (pictures of the area are saved for people to compare);
// the long text fits its control, as the layout check measures it.
#include "ui/controls/Static.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Zuli;
using namespace Velmorak::TestWindows;

namespace {

const COLORREF BACKGROUND = RGB(200, 230, 255);

void Show(HWND hwnd)
{
    SetWindowPos(hwnd, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(hwnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
}

} // namespace

TEST(Static, ShorterTextLeavesNoGhostBehind)
{
    CGdiplusSession gdiplus;
    CColouredParent parent(BACKGROUND, {40, 40, 440, 200}, WS_POPUP | WS_VISIBLE);
    CStatic label;
    RECT r = {10, 10, 370, 40};
    ASSERT_TRUE(label.CreateAndTag(parent, &r, L"WWWWWWWWWWWWWWWWWWWWWWWWWWWW", WS_CHILD | WS_VISIBLE | SS_LEFT));
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), 0);
    Show(parent);

    ExpectLayoutFits(parent, ExtendedLayout());
    CPixels before = CaptureWindow(label);
    SavePng(before, L"static_ghost_before");
    // the long text covers the right half of the control
    ASSERT_GT(before.CountOther(before.m_width / 2, 0, before.m_width, before.m_height, Rgb(BACKGROUND)), 20);

    SetWindowTextW(label, L"i");
    PumpPending();
    CPixels after = CaptureWindow(label);
    SavePng(after, L"static_ghost_after");
    // right of the new text only the parent's background may show
    EXPECT_EQ(after.CountOther(20, 0, after.m_width, after.m_height, Rgb(BACKGROUND)), 0);
    EXPECT_GT(after.CountOther(0, 0, 20, after.m_height, Rgb(BACKGROUND)), 0); // "i" is there
}

TEST(Static, TextColourIsItsOwn)
{
    CColouredParent parent(BACKGROUND, {40, 40, 440, 200}, WS_POPUP | WS_VISIBLE);
    CStatic label;
    RECT r = {10, 10, 370, 60};
    ASSERT_TRUE(label.CreateAndTag(parent, &r, L"\x2588\x2588\x2588", WS_CHILD | WS_VISIBLE | SS_LEFT));
    HFONT font = CreateFontW(-40, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(font), 0);
    label.SetTextColor(RGB(255, 0, 0));
    Show(parent);
    CPixels pixels = CaptureWindow(label);
    int red = 0;
    for (uint32_t p : pixels.m_data)
        red += p == 0xFF0000;
    EXPECT_GT(red, 50);
    // and the background around the text is the parent's (transparent), not the system face
    EXPECT_EQ(pixels.At(pixels.m_width - 1, pixels.m_height - 1), Rgb(BACKGROUND));
    DestroyWindow(label);
    DeleteObject(font);
}
