// Velmorak::Zuli::TWaitBarCtrl.
#include "ui/controls/WaitBarCtrl.h"
#include "core/resources/ResourceProvider.h"
#include "ui/drawing/Gdiplus.h"

namespace Velmorak::Zuli {

namespace {

int Width(const std::unique_ptr<CBitmapResource>& picture)
{
    return picture && picture->GetImage() ? INT(picture->GetImage()->GetWidth()) : 0;
}

int Height(const std::unique_ptr<CBitmapResource>& picture)
{
    return picture && picture->GetImage() ? INT(picture->GetImage()->GetHeight()) : 0;
}

void DrawPicture(Gdiplus::Graphics& g, const std::unique_ptr<CBitmapResource>& picture, int x, int width,
                 int height, int sourceWidth, int sourceHeight)
{
    if (!picture || !picture->GetImage())
        return;
    g.DrawImage(picture->GetImage(), Gdiplus::Rect(x, 0, width, height), 0, 0, sourceWidth, sourceHeight,
                Gdiplus::UnitPixel);
}

} // namespace

int WaitBarOffset(DWORD tick, int segmentWidth)
{
    return static_cast<int>((tick % 2000) * 0.0005 * segmentWidth);
}

template <class T>
TWaitBarCtrl<T>::TWaitBarCtrl() : m_painter(*this)
{
    IResourceProvider& provider = GetResourceProvider();
    m_segment = provider.LoadBitmapResource(L"BMP_WAITBAR");
    m_leftBorder = provider.LoadBitmapResource(L"BMP_WAITBAR_BORDER_LEFT");
    m_rightBorder = provider.LoadBitmapResource(L"BMP_WAITBAR_BORDER_RIGHT");
    m_segmentWidth = Width(m_segment);
    m_segmentHeight = Height(m_segment);
    m_borderWidth = Width(m_leftBorder);
    m_borderHeight = Height(m_leftBorder);
}

template <class T>
HWND TWaitBarCtrl<T>::Create(HWND parent, int id)
{
    RECT r = {0, 0, 10, 10};
    HWND hwnd = CreateAndTag(parent, &r, nullptr, WS_CHILD | WS_VISIBLE, 0,
                             reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
    if (hwnd)
        SetTimer(hwnd, ANIMATION_TIMER, ANIMATION_PERIOD, nullptr);
    return hwnd;
}

template <class T>
void TWaitBarCtrl<T>::DrawContent(HDC dc)
{
    RECT client;
    GetClientRect(m_hWnd, &client);
    int width = client.right - client.left;
    int height = client.bottom - client.top;
    Gdiplus::Graphics g(dc);
    m_offset = WaitBarOffset(GetTickCount(), m_segmentWidth);
    if (m_segmentWidth > 0) {
        for (int x = m_offset - m_segmentWidth; x < width; x += m_segmentWidth)
            DrawPicture(g, m_segment, x, m_segmentWidth, height, m_segmentWidth, m_segmentHeight);
    }
    DrawPicture(g, m_leftBorder, 0, m_borderWidth, height, m_borderWidth, m_borderHeight);
    DrawPicture(g, m_rightBorder, client.right - m_borderWidth - client.left, m_borderWidth, height, m_borderWidth,
                m_borderHeight);
}

template <class T>
LRESULT TWaitBarCtrl<T>::OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&)
{
    return 1;
}

template <class T>
LRESULT TWaitBarCtrl<T>::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    m_painter.DropCache();
    m_painter.OnPaint(m_hWnd);
    return 0;
}

template <class T>
LRESULT TWaitBarCtrl<T>::OnTimer(UINT, WPARAM, LPARAM, BOOL&)
{
    InvalidateRect(m_hWnd, nullptr, TRUE);
    return 0;
}

template class TWaitBarCtrl<void>;

} // namespace Velmorak::Zuli
