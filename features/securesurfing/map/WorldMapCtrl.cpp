// The 2D world map control: creation, the dots and the timer-driven paint.
#include "features/securesurfing/map/WorldMapCtrl.h"
#include "core/resources/ResourceProvider.h"

namespace Velmorak::SecureSurfing {

namespace {

constexpr int POINT_SIZE = 8;
constexpr COLORREF MASK_COLOUR = RGB(255, 0, 255);

// Index (tick mod period) / period x count, truncated: which picture of a cycle shows now.
int CycleIndex(DWORD tick, int period, int count)
{
    if (period == 0)
        return 0;
    const double phase = double(tick % static_cast<unsigned>(period)) / period;
    return static_cast<int>(phase * count);
}

} // namespace

CWorldMapCtrl::CWorldMapCtrl() {}

CWorldMapCtrl::~CWorldMapCtrl()
{
    DeleteFrames();
    m_backBuffer.Reset();
    m_points.RemoveAll();
    if (m_hWnd)
        DestroyWindow(m_hWnd);
    if (m_pointImages)
        ImageList_Destroy(m_pointImages);
}

void CWorldMapCtrl::DeleteFrames()
{
    delete[] m_frames;
    m_frames = nullptr;
    m_frameCount = 0;
}

void CWorldMapCtrl::StartTimer()
{
    SetTimer(m_hWnd, reinterpret_cast<UINT_PTR>(m_hWnd), m_timerInterval, nullptr);
}

HWND CWorldMapCtrl::Create(HWND parent, const RECT& rect, const HBITMAP* frames, int frameCount, int longitudeShift,
                           int mapPeriod, int crosshairPeriod, int c, int d, int e, int f)
{
    // nine 8 x 8 pictures side by side: no ping, then fast to slow
    CGdiBitmap points(GetResourceProvider().LoadBitmap(L"IDB_SERVERPOINTS"));
    if (m_pointImages)
        ImageList_Destroy(m_pointImages);
    m_pointImages = ImageList_Create(POINT_SIZE, POINT_SIZE, ILC_COLOR32 | ILC_MASK, 0, 1);
    if (m_pointImages && points)
        ImageList_AddMasked(m_pointImages, points, MASK_COLOUR);

    RECT r = rect;
    if (!Zuli::CWnd::Create(parent, &r, L"WorldMapControl", MAP_STYLE, 0, nullptr))
        return nullptr;

    CWindowDC windowDC(m_hWnd);
    RECT client;
    GetClientRect(m_hWnd, &client);
    DeleteFrames();
    if (frameCount > 0 && frames) {
        m_frames = new CGdiBitmap[size_t(frameCount)];
        m_frameCount = frameCount;
        CMemoryDC source(windowDC), target(windowDC);
        for (int i = 0; i < frameCount; ++i) {
            m_frames[i].Reset(CreateCompatibleBitmap(windowDC, client.right, client.bottom));
            BITMAP info = {};
            if (!frames[i] || !m_frames[i] || !GetObjectW(frames[i], sizeof(info), &info))
                continue;
            CSelectObject from(source, frames[i]), to(target, m_frames[i]);
            SetStretchBltMode(target, COLORONCOLOR);
            StretchBlt(target, 0, 0, client.right, client.bottom, source, 0, 0, info.bmWidth, info.bmHeight, SRCCOPY);
        }
    }
    m_backBuffer.Reset(CreateCompatibleBitmap(windowDC, rect.right, rect.bottom));

    m_calibration = CMapCalibration::From(c, d, e, f, longitudeShift);
    m_mapPeriod = mapPeriod;
    m_crosshairPeriod = crosshairPeriod;

    StartTimer();
    ShowWindow(m_hWnd, SW_SHOW);
    return m_hWnd;
}

void CWorldMapCtrl::Project(int latitude, int longitude, int& x, int& y, int* mapOffset) const
{
    RECT client = {};
    GetClientRect(m_hWnd, &client);
    ProjectOnMap(m_calibration, client.right, client.bottom, latitude, longitude, x, y, mapOffset);
}

int CWorldMapCtrl::AddServerPoint(int latitude, int longitude, int ping, int add)
{
    for (CServerPoint& point : m_points) {
        if (point.m_latitude != latitude || point.m_longitude != longitude)
            continue;
        // a known server keeps its fastest answer; "no answer" never replaces one
        if (ping == 0 || (point.m_ping != 0 && ping >= point.m_ping))
            return 0;
        point.m_ping = ping;
        point.m_image = ServerPointImage(ping);
        return 1;
    }
    if (!add)
        return 0;
    CServerPoint point = {latitude, longitude, ping, 0, 0, ServerPointImage(ping)};
    Project(latitude, longitude, point.m_x, point.m_y);
    return m_points.Add(point) >= 0 ? 1 : 0;
}

void CWorldMapCtrl::SetAnimation(int on)
{
    if (on)
        StartTimer();
    else
        KillTimer(m_hWnd, reinterpret_cast<UINT_PTR>(m_hWnd));
}

LRESULT CWorldMapCtrl::OnSwallow(UINT, WPARAM, LPARAM, BOOL&)
{
    return 0;
}

LRESULT CWorldMapCtrl::OnTimer(UINT, WPARAM, LPARAM, BOOL&)
{
    InvalidateRect(m_hWnd, nullptr, FALSE);
    return 0;
}

void CWorldMapCtrl::DrawMap(HDC dc, int width, int height, int mapOffset)
{
    const DWORD now = GetTickCount();
    if (m_frameCount > 0) {
        const int k = CycleIndex(now, m_mapPeriod, m_frameCount);
        CMemoryDC frameDC(dc);
        CSelectObject frame(frameDC, m_frames[k]);
        if (m_calibration.m_shift == 0) {
            BitBlt(dc, 0, 0, width, height, frameDC, 0, 0, SRCCOPY);
        } else {
            // the picture turned left as the points are: its left part comes in at the right
            BitBlt(dc, -mapOffset, 0, width, height, frameDC, 0, 0, SRCCOPY);
            BitBlt(dc, width - mapOffset, 0, width, height, frameDC, 0, 0, SRCCOPY);
        }
    }
    for (const CServerPoint& point : m_points)
        ImageList_Draw(m_pointImages, point.m_image, dc, point.m_x - POINT_SIZE / 2, point.m_y - POINT_SIZE / 2,
                       ILD_TRANSPARENT);
    if (m_crosshairImages && m_crosshairPeriod != 0) {
        const int count = ImageList_GetImageCount(m_crosshairImages);
        if (count > 0) {
            int x = 0, y = 0, imageWidth = 0, imageHeight = 0;
            Project(m_latitude, m_longitude, x, y);
            ImageList_GetIconSize(m_crosshairImages, &imageWidth, &imageHeight);
            ImageList_Draw(m_crosshairImages, CycleIndex(now, m_crosshairPeriod, count), dc, x - imageWidth / 2,
                           y - imageHeight / 2, ILD_TRANSPARENT);
        }
    }
}

LRESULT CWorldMapCtrl::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    KillTimer(m_hWnd, reinterpret_cast<UINT_PTR>(m_hWnd));
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(m_hWnd, &ps);
    RECT client;
    GetClientRect(m_hWnd, &client);
    int x = 0, y = 0, mapOffset = 0;
    Project(m_latitude, m_longitude, x, y, &mapOffset);
    {
        CMemoryDC memory(dc);
        CSelectObject buffer(memory, m_backBuffer);
        DrawMap(memory, client.right, client.bottom, mapOffset);
        BitBlt(dc, 0, 0, client.right, client.bottom, memory, 0, 0, SRCCOPY);
    }
    StartTimer();
    EndPaint(m_hWnd, &ps);
    return 0;
}

} // namespace Velmorak::SecureSurfing
