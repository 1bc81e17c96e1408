// Velmorak::Zuli::TOwnedPainter: an off-screen painter that draws through its owner.
#pragma once
#include "ui/drawing/OffscreenPaint.h"

namespace Velmorak::Zuli {

// The painter member of a drawn control: the cache belongs to the painter, the drawing to the
// control T (its DrawContent and DrawBackground).
template <class T>
class TOwnedPainter : public COffscreenPaint {
public:
    explicit TOwnedPainter(T& owner) : m_owner(owner)
    {
        m_buffering = true;
        m_keepCache = true;
    }
    void DrawContent(HDC dc) override { m_owner.DrawContent(dc); }
    void DrawBackground(HDC dc) override { m_owner.DrawBackground(dc); }
    // Drops the cached picture, renders a new one when the window is visible, and has the
    // window repainted with its background erased.
    void Refresh(HWND hwnd)
    {
        DropCache();
        Prerender(hwnd);
        InvalidateRect(hwnd, nullptr, TRUE);
    }

private:
    T& m_owner;
};

} // namespace Velmorak::Zuli
