// Velmorak::Zuli::TGdiplusImageCtrl for its two bases.
#include "ui/controls/GdiplusImageCtrl.h"
#include "ui/units/DialogUnits.h"
#include "ui/units/DlgRect.h"

namespace Velmorak::Zuli {

namespace {

// The picture's pixel size taken as layout units, in pixels.
RECT ImageWindowSize(Gdiplus::Bitmap* image, int left, int top)
{
    RECT r = {left, top, left + INT(image->GetWidth()), top + INT(image->GetHeight())};
    ScaleRectByDialogBaseUnits(nullptr, r);
    return r;
}

} // namespace

template <class BASE>
TGdiplusImageCtrl<BASE>::TGdiplusImageCtrl()
{
    this->SetBehaviourFlags(this->GetBehaviourFlags() | WND_TRANSPARENT);
}

template <class BASE>
HWND TGdiplusImageCtrl<BASE>::Create(HWND parent, Gdiplus::Bitmap* image, int id)
{
    m_image.SetImage(image);
    RECT r = image ? ImageWindowSize(image, 0, 0) : RECT{0, 0, 10, 10};
    HWND hwnd = this->CreateAndTag(parent, &r, L"", WS_CHILD | WS_VISIBLE | GetExtraStyle(), 0,
                                   reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
    if (hwnd)
        SetWindowTextW(hwnd, L"");
    return hwnd;
}

template <class BASE>
void TGdiplusImageCtrl<BASE>::SetImageBitmap(Gdiplus::Bitmap* image, BOOL resize)
{
    m_image.SetImage(image);
    HWND hwnd = this->m_hWnd;
    RECT r;
    CDlgRect::FromWindow(hwnd, r);
    if (resize && image) {
        r = ImageWindowSize(image, r.left, r.top);
    } else {
        ScaleRectByDialogBaseUnits(hwnd, r);
    }
    MoveWindow(hwnd, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
    OnImageChanged();
}

template <class BASE>
void TGdiplusImageCtrl<BASE>::SetImageRect(const RECT& rect)
{
    m_imageRect = rect;
    OnImageChanged();
}

template <class BASE>
void TGdiplusImageCtrl<BASE>::SetImageAlignment(int horizontal, int vertical)
{
    m_horizontalAlignment = horizontal;
    m_verticalAlignment = vertical;
    OnImageChanged();
}

template <class BASE>
void TGdiplusImageCtrl<BASE>::SetOverlayRect(const RECT& rect)
{
    m_overlayRect = rect;
    OnImageChanged();
}

template <class BASE>
void TGdiplusImageCtrl<BASE>::DrawImage(HDC dc)
{
    Gdiplus::Bitmap* image = GetCurrentImage().GetImage();
    if (!image)
        return;
    RECT client;
    GetClientRect(this->m_hWnd, &client);
    RECT d = ImageDestination(client, m_imageRect, m_horizontalAlignment, m_verticalAlignment);
    Gdiplus::Graphics graphics(dc);
    Gdiplus::Bitmap* overlay = m_overlay.IsEmpty() ? nullptr : GetOverlayImage().GetImage();
    DrawControlImage(graphics, d, image, overlay, m_overlayRect, GetOverlayOffset());
}

template <class BASE>
LRESULT TGdiplusImageCtrl<BASE>::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    PAINTSTRUCT ps;
    HDC dc = BeginPaint(this->m_hWnd, &ps);
    DrawImage(dc);
    EndPaint(this->m_hWnd, &ps);
    return 0;
}

template class TGdiplusImageCtrl<CWnd>;
template class TGdiplusImageCtrl<CGdiplusLabelCtrl>;

} // namespace Velmorak::Zuli
