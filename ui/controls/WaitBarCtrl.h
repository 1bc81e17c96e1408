// Velmorak::Zuli::TWaitBarCtrl: the animated bar of the wait dialogs.
#pragma once
#include "core/resources/BitmapResource.h"
#include "ui/window/MessageMap.h"
#include "ui/drawing/OwnedPainter.h"
#include "ui/window/Wnd.h"
#include <memory>

namespace Velmorak::Zuli {

// Segments of the picture "BMP_WAITBAR" that move by one segment width every two seconds,
// between the border pictures "BMP_WAITBAR_BORDER_LEFT" and "BMP_WAITBAR_BORDER_RIGHT". A
// missing picture is left out.
template <class T = void>
class TWaitBarCtrl : public CWnd {
public:
    static constexpr UINT_PTR ANIMATION_TIMER = 303;
    static constexpr UINT ANIMATION_PERIOD = 40;

    TWaitBarCtrl();
    ZULI_DECLARE_WND_CLASS(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, COLOR_WINDOW + 1)

    // At (0, 0, 10, 10), visible; starts the animation timer.
    HWND Create(HWND parent, int id);
    [[nodiscard]] int GetOffset() const { return m_offset; }

    void DrawContent(HDC dc);
    void DrawBackground(HDC) {}

    ZULI_BEGIN_MSG_MAP(CWnd)
    ZULI_MESSAGE_HANDLER(WM_ERASEBKGND, OnEraseBackground)
    ZULI_MESSAGE_HANDLER(WM_PAINT, OnPaint)
    ZULI_MESSAGE_HANDLER(WM_TIMER, OnTimer)
    ZULI_END_MSG_MAP()

    LRESULT OnEraseBackground(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnPaint(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnTimer(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

private:
    TOwnedPainter<TWaitBarCtrl> m_painter;
    std::unique_ptr<CBitmapResource> m_segment;
    std::unique_ptr<CBitmapResource> m_leftBorder;
    std::unique_ptr<CBitmapResource> m_rightBorder;
    int m_segmentWidth = 0;
    int m_segmentHeight = 0;
    int m_offset = 0;
    int m_borderWidth = 0;
    int m_borderHeight = 0;
};

// Where the segments start: at offset - segment width, one segment after the other until the
// width is covered; the offset moves by one segment width every 2,000 ms of the tick count.
[[nodiscard]] int WaitBarOffset(DWORD tick, int segmentWidth);

extern template class TWaitBarCtrl<void>;

} // namespace Velmorak::Zuli
