// Velmorak::CIUICtrl.
#include "ui/controls/IUICtrl.h"
#include "ui/drawing/Gdiplus.h"

namespace Velmorak {

void CIUICtrl::DrawBackground(HDC dc)
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    INT width = client.right - client.left;
    INT height = client.bottom - client.top;
    Gdiplus::Graphics g(dc);
    Gdiplus::LinearGradientBrush gradient(Gdiplus::Point(0, 0), Gdiplus::Point(width, height),
                                          Gdiplus::Color(0xFF7BA2E7), Gdiplus::Color(0xFF6375D6));
    gradient.SetWrapMode(Gdiplus::WrapModeTile);
    g.FillRectangle(&gradient, 0, 0, width, height);

    Gdiplus::Bitmap* picture = m_picture.GetImage();
    if (!picture)
        return;
    Gdiplus::ColorMatrix faint = {{{1, 0, 0, 0, 0}, {0, 1, 0, 0, 0}, {0, 0, 1, 0, 0}, {0, 0, 0, 0.3f, 0}, {0, 0, 0, 0, 1}}};
    Gdiplus::ImageAttributes attributes;
    attributes.SetColorMatrix(&faint);
    INT w = INT(picture->GetWidth());
    INT h = INT(picture->GetHeight());
    g.DrawImage(picture, Gdiplus::Rect(0, 0, w, h), 0, 0, w, h, Gdiplus::UnitPixel, &attributes);
}

LRESULT CIUICtrl::OnEraseBackground(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    m_painter.Paint(m_hWnd, reinterpret_cast<HDC>(wParam));
    return 1;
}

} // namespace Velmorak
