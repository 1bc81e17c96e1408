// Velmorak::Zuli::COffscreenPaint: painting through a cached off-screen bitmap.
#pragma once
#include <windows.h>
#include "core/system/GdiObjects.h"

namespace Velmorak::Zuli {

// A base of the dialogs and a member of drawn controls: content is drawn into a bitmap that is
// kept between paints when keep-cache is set, so an unchanged control repaints by one BitBlt.
class COffscreenPaint {
public:
    COffscreenPaint() = default;
    virtual ~COffscreenPaint();
    COffscreenPaint(const COffscreenPaint&) = delete;
    COffscreenPaint& operator=(const COffscreenPaint&) = delete;

    virtual void DrawContent(HDC dc) {}
    virtual void DrawBackground(HDC dc) {}

    // Renders the background into the cache (when buffering) and copies the client area to dc;
    // with a null dc only the cache is rendered.
    void Paint(HWND hwnd, HDC dc);
    // WM_PAINT: the content between BeginPaint and EndPaint, copying only the update rectangle.
    void OnPaint(HWND hwnd);
    // Renders the content into a new cache when there is none and the window is visible.
    void Prerender(HWND hwnd);
    void DropCache();

    bool m_buffering = true;
    bool m_keepCache = false;

protected:
    RECT m_lastRect = {};
    CGdiBitmap m_cache;

private:
    // Draws through a memory DC over the cached bitmap, creating and filling it when absent;
    // then copies the rectangle to dc when dc is given (else the window's DC is the reference).
    void RenderAndCopy(HWND hwnd, HDC dc, const RECT& client, const RECT& copy, void (COffscreenPaint::*draw)(HDC));
};

} // namespace Velmorak::Zuli
