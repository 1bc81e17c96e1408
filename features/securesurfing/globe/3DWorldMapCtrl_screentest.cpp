// Pictures of the globe inactive (grey, spinning) and active, turned to a server at Paris: the
// location the agent reports (north negative) must face the viewer, over land, under the
// crosshair.
#include "features/securesurfing/globe/3DWorldMapCtrl.h"
#include "features/securesurfing/globe/GlobeTesting.h"
#include "product/testing/Screenshots.h"
#include "ui/testing/TestWindows.h"
#include <GL/gl.h>
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::SecureSurfing;
using namespace Velmorak::TestWindows;

namespace {

// Pumps messages (so frames are drawn) for the time.
void RunFrames(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    PumpUntil([&] { return GetTickCount() - start >= milliseconds; }, milliseconds + 1000);
}

int CountWhere(const CPixels& pixels, int x0, int y0, int x1, int y1, bool (*test)(uint32_t))
{
    int count = 0;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            count += test(pixels.At(x, y));
    return count;
}

bool Greenish(uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return g > b + 15 && g > 60 && r < 240;
}

bool Reddish(uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return r > 150 && r > g + 60 && r > b + 60;
}

} // namespace

TEST(GlobeScreen, InactiveAndActiveOverParis)
{
    GlobeTesting::SkipWithoutOpenGL();
    CGdiplusSession gdiplus;
    const int W = 525, H = 206;
    Zuli::CWnd host;
    RECT r = {0, 0, W, H};
    ASSERT_TRUE(host.Create(nullptr, &r, L"", WS_POPUP | WS_VISIBLE));
    {
        C3DWorldMapCtrl globe;
        HWND window = globe.Create(host, r);
        ASSERT_TRUE(window);
        globe.AddServer(-49, 2, 150, 1);   // Paris
        globe.AddServer(-41, -74, 900, 1); // New York
        globe.AddServer(-36, 140, 2100, 1); // Tokyo
        globe.AddServer(34, 151, 0, 1);    // Sydney, not measured
        // the fade from creation is over after a second
        RunFrames(1200);
        const CPixels inactive = GlobeTesting::CaptureGlobe(window);
        EXPECT_TRUE(SaveShot(inactive, L"globe_inactive"));
        const int cx = W / 2, cy = H / 2;
        // no crosshair while inactive
        EXPECT_LT(CountWhere(inactive, cx - 60, cy - 60, cx + 60, cy + 60, Reddish), 20);

        globe.SetActive(1);
        EXPECT_NE(globe.SelectLocation(-49, 2, 1), 0);
        // the turn and the fade take a second each
        RunFrames(1500);
        const CPixels active = GlobeTesting::CaptureGlobe(window);
        EXPECT_TRUE(SaveShot(active, L"globe_active"));
        // Paris faces the viewer: the middle of the picture is land (Europe), with the
        // crosshair drawn round it
        EXPECT_GT(CountWhere(active, cx - 40, cy - 30, cx + 40, cy + 30, Greenish), 400);
        EXPECT_GT(CountWhere(active, cx - 60, cy - 60, cx + 60, cy + 60, Reddish), 20);
    }
    DestroyWindow(host);
}
