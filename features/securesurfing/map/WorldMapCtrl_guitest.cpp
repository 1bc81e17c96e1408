// The 2D world map control in a host window: projection, server dots, its window and its
// timer-driven repaint.
#include "features/securesurfing/map/WorldMapCtrl.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::SecureSurfing;

namespace {

// A popup host with one map of the given client size, made as the toolbar and dialog make theirs.
struct CMapHost {
    explicit CMapHost(int width, int height, int shift = 0)
    {
        RECT r = {0, 0, width, height};
        host.Create(nullptr, &r, L"", WS_POPUP | WS_VISIBLE);
        map.Create(host, r, nullptr, 0, shift, 2400, 1000, -85, 61, -180, 175);
    }
    ~CMapHost() { DestroyWindow(host); }
    Zuli::CWnd host;
    CWorldMapCtrl map;
};

// Pumps the thread's messages for the time, counting the paints of one window; with
// stopAfterPaint it returns right after the first one.
int CountPaints(HWND window, DWORD milliseconds, DWORD& elapsed, bool stopAfterPaint = false)
{
    int paints = 0;
    const DWORD start = GetTickCount();
    while ((elapsed = GetTickCount() - start) < milliseconds) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            const bool paint = msg.message == WM_PAINT && msg.hwnd == window;
            DispatchMessageW(&msg);
            paints += paint;
            if (paint && stopAfterPaint)
                return paints;
        }
    }
    return paints;
}

} // namespace

TEST(WorldMap, ProjectsWithTheToolbarCalibration)
{
    const int W = 525, H = 206;
    CMapHost host(W, H);
    ASSERT_TRUE(host.map.GetHandle());
    const CMapCalibration& calibration = host.map.GetCalibration();
    EXPECT_EQ(calibration.m_y0, -114);
    EXPECT_EQ(calibration.m_y1, 61);
    EXPECT_EQ(calibration.m_x0, -185);
    EXPECT_EQ(calibration.m_x1, 175);
    EXPECT_EQ(calibration.m_shift, 0u);
    const struct {
        const char* name;
        int latitude, longitude;
        int x, y;
    } rows[] = {
        {"origin", 0, 0, 185 * W / 360, 114 * H / 175},
        {"date line west", 0, -180, 5 * W / 360, 114 * H / 175},
        // beyond the right edge nothing wraps
        {"date line east", 0, 180, 365 * W / 360, 114 * H / 175},
        {"top left corner", -114, -185, 0, 0},
        {"Paris, north negative", -49, 2, 187 * W / 360, 65 * H / 175},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int x = -1, y = -1, offset = -1;
        host.map.Project(row.latitude, row.longitude, x, y, &offset);
        EXPECT_EQ(x, row.x);
        EXPECT_EQ(y, row.y);
        EXPECT_EQ(offset, 0);
    }
    // the main dialog's position for a server without coordinates lies outside the window
    int x = 0, y = 0;
    host.map.Project(1000, 1000, x, y);
    EXPECT_TRUE(x >= W || y >= H);
}

TEST(WorldMap, ShiftMovesPointsLeftAndWrapsThem)
{
    const int W = 360, H = 175;
    const struct {
        int createShift;
        unsigned shift;
        int longitude, x, offset;
    } rows[] = {
        {158, 158, 0, 185 - 158, 158},
        {158, 158, -100, 85 - 158 + 360, 158},   // would fall left of the map: comes in at the right
        {158, 158, 175, 360 - 158, 158},
        {518, 158, 0, 185 - 158, 158},           // the shift is taken modulo 360
        {-1, 255, 0, 185 - 255 + 360, 255},      // ... as an unsigned number
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.createShift);
        SCOPED_TRACE(row.longitude);
        CMapHost host(W, H, row.createShift);
        EXPECT_EQ(host.map.GetCalibration().m_shift, row.shift);
        int x = 0, y = 0, offset = 0;
        host.map.Project(0, row.longitude, x, y, &offset);
        EXPECT_EQ(x, row.x);
        EXPECT_EQ(y, 114);
        EXPECT_EQ(offset, row.offset);
    }
}

TEST(WorldMap, ServerPointsKeepTheirFastestPing)
{
    const struct {
        int ping, image;
    } levels[] = {{0, 0}, {1, 1}, {200, 1}, {201, 1}, {1100, 4}, {1999, 7}, {2000, 8}, {50000, 8}};
    for (const auto& row : levels) {
        SCOPED_TRACE(row.ping);
        EXPECT_EQ(ServerPointImage(row.ping), row.image);
    }

    CMapHost host(525, 206);
    CWorldMapCtrl& map = host.map;
    // add 0 never creates a point
    EXPECT_EQ(map.AddServerPoint(-49, 2, 300, 0), 0);
    EXPECT_EQ(map.m_points.GetCount(), 0);
    EXPECT_EQ(map.AddServerPoint(-49, 2, 1100, 1), 1);
    ASSERT_EQ(map.m_points.GetCount(), 1);
    int x = 0, y = 0;
    map.Project(-49, 2, x, y);
    EXPECT_EQ(map.m_points[0].m_x, x);
    EXPECT_EQ(map.m_points[0].m_y, y);
    EXPECT_EQ(map.m_points[0].m_image, 4);

    const struct {
        const char* name;
        int ping, add;
        int storedPing, image;
    } steps[] = {
        {"a higher ping keeps the lower", 2000, 1, 1100, 4},
        {"the same ping changes nothing", 1100, 1, 1100, 4},
        {"no ping changes nothing", 0, 1, 1100, 4},
        {"a lower ping is taken, even without add", 150, 0, 150, 1},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.name);
        (void)map.AddServerPoint(-49, 2, step.ping, step.add);   // the stored dot below tells
        ASSERT_EQ(map.m_points.GetCount(), 1);
        EXPECT_EQ(map.m_points[0].m_ping, step.storedPing);
        EXPECT_EQ(map.m_points[0].m_image, step.image);
    }

    // a server known without a ping takes the first one measured
    EXPECT_EQ(map.AddServerPoint(-35, 139, 0, 1), 1);
    EXPECT_EQ(map.m_points[1].m_image, 0);
    EXPECT_EQ(map.AddServerPoint(-35, 139, 2500, 0), 1);
    EXPECT_EQ(map.m_points[1].m_ping, 2500);
    EXPECT_EQ(map.m_points[1].m_image, 8);
}

TEST(WorldMap, WindowNeverErasesItsBackground)
{
    CMapHost host(200, 80);
    HWND map = host.map.GetHandle();
    ASSERT_TRUE(map);
    EXPECT_EQ(TestWindows::WindowText(map), L"WorldMapControl");
    EXPECT_EQ(DWORD(GetWindowLongW(map, GWL_STYLE)) & ~WS_VISIBLE, 0x46000000u);
    EXPECT_TRUE(IsWindowVisible(map));
    EXPECT_EQ(GetWindowLongW(map, GWL_EXSTYLE), 0);
    EXPECT_EQ(GetClassLongW(map, GCL_STYLE), LONG(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS));

    // a black memory bitmap stays black: the default handling would fill it with the window colour
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    HBITMAP bitmap = CreateCompatibleBitmap(screen, 200, 80);
    HGDIOBJ old = SelectObject(memory, bitmap);
    RECT all = {0, 0, 200, 80};
    FillRect(memory, &all, static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH)));
    EXPECT_EQ(SendMessageW(map, WM_ERASEBKGND, WPARAM(memory), 0), 0);
    EXPECT_EQ(GetPixel(memory, 100, 40), RGB(0, 0, 0));
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
}

TEST(WorldMap, RepaintsAboutTwentyTimesASecondUntilStopped)
{
    CMapHost host(200, 80);
    HWND map = host.map.GetHandle();
    DWORD elapsed = 0;
    const int paints = CountPaints(map, 1000, elapsed);
    // the timer is armed again only after each paint: never more than one paint per 50 ms
    EXPECT_LE(paints, int(elapsed / 45) + 2);
    EXPECT_GE(paints, int(elapsed / 400));

    // stopped right after a paint, nothing is due any more
    ASSERT_EQ(CountPaints(map, TestPatience(10000), elapsed, true), 1);
    host.map.SetAnimation(0);
    EXPECT_EQ(CountPaints(map, 500, elapsed), 0);
    // and the animation starts again
    host.map.SetAnimation(1);
    EXPECT_GT(CountPaints(map, 1000, elapsed), 0);
}
