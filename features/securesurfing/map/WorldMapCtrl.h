// Velmorak::SecureSurfing::CWorldMapCtrl: the 2D world map with server dots and a crosshair.
#pragma once
#include "core/containers/Array.h"
#include "core/system/GdiObjects.h"
#include "features/securesurfing/map/WorldMapProjection.h"
#include "ui/window/MessageMap.h"
#include "ui/window/Wnd.h"
#include <commctrl.h>

namespace Velmorak::SecureSurfing {

// One server dot; x and y are computed once, when the point is added.
struct CServerPoint {
    int m_latitude;
    int m_longitude;
    int m_ping;  // 0: not measured
    int m_x;
    int m_y;
    int m_image; // index into the point pictures (ServerPointImage)
};

// A flicker-free child window that only draws: the owner gives it the map frames, the
// calibration, the crosshair pictures and the positions. It repaints itself from a timer set
// again after every paint, so repaints never pile up.
class CWorldMapCtrl : public Zuli::CWnd {
public:
    static constexpr UINT DEFAULT_TIMER_INTERVAL = 50;
    static constexpr DWORD MAP_STYLE = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN;

    CWorldMapCtrl();
    ~CWorldMapCtrl() override;
    ZULI_DECLARE_WND_CLASS(CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS, COLOR_WINDOW + 1)

    // Creates the window (shown, animated) and copies the frames stretched to its size, so the
    // caller may delete its bitmaps afterwards. c, d, e, f: see CMapCalibration::From. Null on
    // failure.
    HWND Create(HWND parent, const RECT& rect, const HBITMAP* frames, int frameCount, int longitudeShift,
                int mapPeriod, int crosshairPeriod, int c, int d, int e, int f);

    // Adds a dot or lowers a known dot's ping; with add 0 only known dots change. 1 when a dot
    // was added or changed.
    [[nodiscard]] int AddServerPoint(int latitude, int longitude, int ping, int add);
    void SetAnimation(int on);
    void Project(int latitude, int longitude, int& x, int& y, int* mapOffset = nullptr) const;

    // The crosshair pictures, owned by the owner; null leaves the crosshair out.
    void SetCrosshairImages(HIMAGELIST images) { m_crosshairImages = images; }
    const CMapCalibration& GetCalibration() const { return m_calibration; }

    TArray<CServerPoint> m_points;
    // the crosshair position in whole degrees, read at every paint
    int m_latitude = 0;
    int m_longitude = 0;

    ZULI_BEGIN_MSG_MAP(Zuli::CWnd)
    ZULI_MESSAGE_HANDLER(WM_CREATE, OnSwallow)
    ZULI_MESSAGE_HANDLER(WM_DESTROY, OnSwallow)
    ZULI_MESSAGE_HANDLER(WM_SIZE, OnSwallow)
    // never erased: the paint covers every pixel from the back buffer
    ZULI_MESSAGE_HANDLER(WM_ERASEBKGND, OnSwallow)
    ZULI_MESSAGE_HANDLER(WM_TIMER, OnTimer)
    ZULI_MESSAGE_HANDLER(WM_PAINT, OnPaint)
    ZULI_END_MSG_MAP()

private:
    LRESULT OnSwallow(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void DrawMap(HDC dc, int width, int height, int mapOffset);
    void DeleteFrames();
    void StartTimer();

    CMapCalibration m_calibration;
    int m_mapPeriod = 0;
    int m_crosshairPeriod = 0;
    int m_frameCount = 0;
    CGdiBitmap m_backBuffer;
    CGdiBitmap* m_frames = nullptr;
    HIMAGELIST m_crosshairImages = nullptr;
    HIMAGELIST m_pointImages = nullptr;
    UINT m_timerInterval = DEFAULT_TIMER_INTERVAL;
};

} // namespace Velmorak::SecureSurfing
