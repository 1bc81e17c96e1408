// Pictures of the 2D world map with fifty servers and the crosshair, unturned and turned by 158
// degrees: map and dots must agree, cities on land and open sea blue, under either placement.
#include "features/securesurfing/map/WorldMapCtrl.h"
#include "core/resources/ResourceProvider.h"
#include "product/testing/Screenshots.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::SecureSurfing;
using namespace Velmorak::TestWindows;

namespace {

struct CPlace {
    const char* name;
    int latitude; // the agent's values: north counts negative
    int longitude;
};

// inland, away from coasts the coarse outlines may miss
const CPlace LAND_PLACES[] = {
    {"Paris", -49, 2}, {"Moscow", -56, 38}, {"Chicago", -42, -88}, {"Brasilia", 16, -48},
    {"Nairobi", 1, 37}, {"Beijing", -40, 116}, {"Alice Springs", 24, 134}, {"Delhi", -29, 77},
};
const CPlace SEA_PLACES[] = {
    {"mid Pacific", 0, -150}, {"mid Atlantic", -30, -40}, {"Indian Ocean", 25, 80}, {"Tasman Sea", 40, 160},
};

const int SERVERS[50][3] = {
    {-49, 2, 120},   {-52, 13, 180},  {-52, 5, 240},   {-51, 0, 300},   {-40, -4, 420},  {-42, 12, 520},
    {-60, 18, 650},  {-60, 11, 720},  {-56, 38, 900},  {-50, 14, 260},  {-48, 16, 330},  {-47, 19, 410},
    {-52, 21, 560},  {-44, 26, 800},  {-38, 24, 950},  {-41, 29, 1100}, {-32, 35, 1300}, {-25, 55, 1500},
    {-29, 77, 1700}, {-19, 73, 1900}, {-1, 104, 2100}, {-14, 100, 2400}, {-22, 114, 0},  {-40, 116, 1000},
    {-31, 121, 1200}, {-36, 140, 360}, {-37, 127, 700}, {34, 151, 850},  {38, 145, 1600}, {37, 175, 2000},
    {-41, -74, 140}, {-42, -88, 230}, {-34, -118, 310}, {-38, -122, 470}, {-48, -122, 610}, {-44, -79, 760},
    {-46, -74, 880}, {-30, -95, 1150}, {-19, -99, 1400}, {-26, -80, 0},   {23, -47, 1800}, {35, -58, 2300},
    {12, -77, 990},  {33, -71, 1250}, {1, 37, 1450},   {26, 28, 1650},  {-6, 3, 1850},   {-30, 31, 2050},
    {-64, -22, 560}, {-21, -158, 430},
};

bool LooksLikeLand(uint32_t rgb)
{
    const int g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return g > b + 20;
}

bool LooksLikeSea(uint32_t rgb)
{
    const int r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    return b > g + 20 && b > r + 20;
}

void ShowMap(int shift, const wchar_t* shotName)
{
    SCOPED_TRACE(shift);
    const int W = 525, H = 206;
    CGdiBitmap picture(GetResourceProvider().LoadBitmap(L"IDB_WORLDMAP0"));
    ASSERT_TRUE(picture);
    Zuli::CWnd host;
    RECT r = {0, 0, W, H};
    ASSERT_TRUE(host.Create(nullptr, &r, L"", WS_POPUP | WS_VISIBLE));
    {
        CWorldMapCtrl map;
        HBITMAP frames[] = {picture};
        ASSERT_TRUE(map.Create(host, r, frames, 1, shift, 2400, 1000, -85, 61, -180, 175));
        // the control keeps copies: the source may go now
        picture.Reset();

        CPixels bare = CaptureClientArea(host);
        for (const CPlace& place : LAND_PLACES) {
            SCOPED_TRACE(place.name);
            int x = 0, y = 0;
            map.Project(place.latitude, place.longitude, x, y);
            ASSERT_TRUE(x >= 0 && x < W && y >= 0 && y < H);
            EXPECT_TRUE(LooksLikeLand(bare.At(x, y))) << std::hex << bare.At(x, y);
        }
        for (const CPlace& place : SEA_PLACES) {
            SCOPED_TRACE(place.name);
            int x = 0, y = 0;
            map.Project(place.latitude, place.longitude, x, y);
            EXPECT_TRUE(LooksLikeSea(bare.At(x, y))) << std::hex << bare.At(x, y);
        }

        for (const auto& server : SERVERS)
            EXPECT_EQ(map.AddServerPoint(server[0], server[1], server[2], 1), 1);
        EXPECT_EQ(map.m_points.GetCount(), 50);
        CGdiBitmap crossBitmap(GetResourceProvider().LoadBitmap(L"IDB_CROSSHAIR"));
        HIMAGELIST cross = ImageList_Create(32, 32, ILC_COLOR32 | ILC_MASK, 0, 1);
        ImageList_AddMasked(cross, crossBitmap, RGB(255, 0, 255));
        EXPECT_GT(ImageList_GetImageCount(cross), 1);
        map.SetCrosshairImages(cross);
        map.m_latitude = -49;
        map.m_longitude = 2;

        CPixels shot = CaptureClientArea(host);
        EXPECT_TRUE(SaveShot(shot, shotName));
        // the dots' and crosshair's transparent colour never shows
        EXPECT_EQ(shot.CountOther(0, 0, W, H, 0xFF00FF), W * H);
        // the crosshair is drawn over Paris: it changes pixels there that were plain map before
        int x = 0, y = 0;
        map.Project(-49, 2, x, y);
        int changed = 0;
        for (int dy = -16; dy < 16; ++dy)
            for (int dx = -16; dx < 16; ++dx)
                if (dx < -4 || dx >= 4 || dy < -4 || dy >= 4) // outside Paris's own dot
                    changed += shot.At(x + dx, y + dy) != bare.At(x + dx, y + dy);
        EXPECT_GT(changed, 40);
        // a fast server's dot is green, a slow one's red
        map.Project(-41, -74, x, y);
        const uint32_t fast = shot.At(x, y);
        EXPECT_GT((fast >> 8) & 0xFF, (fast >> 16) & 0xFF);
        map.Project(35, -58, x, y);
        const uint32_t slow = shot.At(x, y);
        EXPECT_GT((slow >> 16) & 0xFF, (slow >> 8) & 0xFF);

        map.SetCrosshairImages(nullptr);
        ImageList_Destroy(cross);
    }
    DestroyWindow(host);
}

} // namespace

TEST(WorldMapScreen, FiftyServersAndTheCrosshair)
{
    CGdiplusSession gdiplus;
    ShowMap(0, L"worldmap_servers");
    // the main dialog's turned map (for Japanese): the picture is placed where the points land
    ShowMap(158, L"worldmap_servers_turned");
}
