// The GDI holders' creation and release.
#include "core/system/GdiHolders.h"

namespace Velmorak {

bool CBrushHolder::Store(HBRUSH brush)
{
    if (!brush)
        return false;
    // a brush that GDI refuses to delete (still selected somewhere) stays owned, as below
    if (m_brush && !DeleteGdiObject()) {
        DeleteObject(brush);
        return false;
    }
    m_brush = brush;
    return true;
}

bool CBrushHolder::CreateSolidBrushHandle(COLORREF colour)
{
    return Store(CreateSolidBrush(colour));
}

bool CBrushHolder::CreatePatternBrushHandle(HBITMAP bitmap)
{
    return Store(CreatePatternBrush(bitmap));
}

bool CBrushHolder::DeleteGdiObject()
{
    if (!m_brush)
        return true;
    if (!DeleteObject(m_brush))
        return false;
    m_brush = nullptr;
    return true;
}

void CDCHolder::DeleteOwnedDC()
{
    if (!m_dc)
        return;
    HDC dc = m_dc;
    m_dc = nullptr;
    DeleteDC(dc);
}

void CWindowDCHolder::ReleaseWindowDC()
{
    HDC dc = m_dc;
    m_dc = nullptr;
    if (dc)
        ReleaseDC(m_window, dc);
}

} // namespace Velmorak
