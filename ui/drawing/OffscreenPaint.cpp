// Painting through a cached off-screen bitmap.
#include "ui/drawing/OffscreenPaint.h"
#include <optional>

namespace Velmorak::Zuli {

COffscreenPaint::~COffscreenPaint()
{
    DropCache();
}

void COffscreenPaint::DropCache()
{
    m_cache.Reset();
}

void COffscreenPaint::RenderAndCopy(HWND hwnd, HDC dc, const RECT& client, const RECT& copy, void (COffscreenPaint::*draw)(HDC))
{
    // without a target the window's own DC is the reference
    std::optional<CWindowDC> window;
    if (!dc)
        window.emplace(hwnd);
    HDC reference = dc ? dc : window->Get();
    CMemoryDC memory(reference);
    if (!memory)
        return;
    bool fresh = !m_cache;
    if (fresh)
        m_cache.Reset(CreateCompatibleBitmap(reference, client.right - client.left, client.bottom - client.top));
    CSelectObject select(memory, m_cache);
    if (!select.IsSelected())
        return;
    // a reused cache keeps its content: that is the point of keeping it
    if (fresh)
        (this->*draw)(memory);
    if (dc)
        BitBlt(dc, copy.left, copy.top, copy.right - copy.left, copy.bottom - copy.top, memory, copy.left, copy.top,
               SRCCOPY);
}

void COffscreenPaint::Paint(HWND hwnd, HDC dc)
{
    if (!m_keepCache)
        DropCache();
    if (!m_buffering) {
        DrawBackground(dc);
        return;
    }
    GetClientRect(hwnd, &m_lastRect);
    RenderAndCopy(hwnd, dc, m_lastRect, m_lastRect, &COffscreenPaint::DrawBackground);
}

void COffscreenPaint::OnPaint(HWND hwnd)
{
    if (!m_keepCache)
        DropCache();
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(hwnd, &ps);
    if (!m_buffering) {
        DrawContent(dc);
    } else {
        RECT client;
        GetClientRect(hwnd, &client);
        m_lastRect = ps.rcPaint;
        RenderAndCopy(hwnd, dc, client, ps.rcPaint, &COffscreenPaint::DrawContent);
    }
    EndPaint(hwnd, &ps);
}

void COffscreenPaint::Prerender(HWND hwnd)
{
    if (m_cache || !IsWindowVisible(hwnd))
        return;
    RECT client;
    GetClientRect(hwnd, &client);
    RenderAndCopy(hwnd, nullptr, client, client, &COffscreenPaint::DrawContent);
}

} // namespace Velmorak::Zuli
