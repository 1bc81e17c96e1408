// Tests of the gradient panel: its gradient and the faint picture in its corner.
#include "ui/controls/IUICtrl.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <cstdlib>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

// The panel's background drawn into a bitmap of its size: the colour at (x, y).
COLORREF BackgroundPixel(CIUICtrl& panel, int x, int y)
{
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 100, 60);
    HGDIOBJ old = SelectObject(dc, bitmap);
    panel.DrawBackground(dc);
    COLORREF colour = GetPixel(dc, x, y);
    SelectObject(dc, old);
    DeleteObject(bitmap);
    DeleteDC(dc);
    ReleaseDC(nullptr, screen);
    return colour;
}

bool Near(COLORREF a, COLORREF b)
{
    return abs(GetRValue(a) - GetRValue(b)) <= 6 && abs(GetGValue(a) - GetGValue(b)) <= 6 &&
           abs(GetBValue(a) - GetBValue(b)) <= 6;
}

} // namespace

TEST(IUICtrl, GradientWithAFaintPicture)
{
    TestWindows::CGdiplusSession gdiplus;
    CWnd parent;
    RECT r = {0, 0, 200, 100};
    ASSERT_TRUE(parent.Create(nullptr, &r, L"", WS_POPUP));
    CIUICtrl panel;
    RECT p = {0, 0, 100, 60};
    ASSERT_TRUE(panel.CreateAndTag(parent, &p, L""));
    // from 0x7BA2E7 at the top left to 0x6375D6 at the bottom right (the corner pixels themselves
    // are left alone: where the tiled gradient starts again is GDI+'s business)
    EXPECT_TRUE(Near(BackgroundPixel(panel, 2, 2), RGB(0x7B, 0xA2, 0xE7))) << std::hex << BackgroundPixel(panel, 2, 2);
    EXPECT_TRUE(Near(BackgroundPixel(panel, 97, 57), RGB(0x63, 0x75, 0xD6))) << std::hex << BackgroundPixel(panel, 97, 57);

    Gdiplus::Bitmap white(10, 10, PixelFormat32bppARGB);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            white.SetPixel(x, y, Gdiplus::Color(255, 255, 255, 255));
    panel.SetPicture(&white);
    // 30 % white over the gradient in the picture's corner, the gradient beside it
    COLORREF mixed = BackgroundPixel(panel, 2, 2);
    EXPECT_TRUE(Near(mixed, RGB(0x7B + (255 - 0x7B) * 3 / 10, 0xA2 + (255 - 0xA2) * 3 / 10, 0xE7 + (255 - 0xE7) * 3 / 10)))
        << std::hex << mixed;
    EXPECT_FALSE(Near(BackgroundPixel(panel, 20, 20), mixed));
    DestroyWindow(parent);
}
