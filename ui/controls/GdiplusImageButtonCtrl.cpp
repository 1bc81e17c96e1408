// Velmorak::Zuli::TGdiplusImageButtonCtrl.
#include "ui/controls/GdiplusImageButtonCtrl.h"
#include "core/resources/ResourceProvider.h"
#include <memory>

namespace Velmorak::Zuli {

namespace {

// The darkening of the hover overlay.
constexpr double HOVER_OVERLAY_GAMMA = 0.8;

bool HasPicture(const CBitmapResource& picture)
{
    return !picture.IsEmpty();
}

} // namespace

template <class T>
TGdiplusImageButtonCtrl<T>::TGdiplusImageButtonCtrl()
{
    SetBehaviourFlags(GetBehaviourFlags() & ~WND_TRANSPARENT);
    m_handCursor = GetResourceProvider().LoadCursorImage(L"IDC_HYPERLINK");
}

template <class T>
TGdiplusImageButtonCtrl<T>::~TGdiplusImageButtonCtrl()
{
    if (m_handCursor)
        DestroyCursor(m_handCursor);
}

template <class T>
void TGdiplusImageButtonCtrl<T>::SetPicture(CBitmapResource& picture, Gdiplus::Bitmap* image)
{
    picture.SetImage(image);
    StateChanged();
}

template <class T>
void TGdiplusImageButtonCtrl<T>::SetOverlayImage(Gdiplus::Bitmap* image)
{
    m_overlay.SetImage(image);
    std::unique_ptr<Gdiplus::Bitmap> darker(CopyBitmap32(image));
    if (darker)
        ApplyGammaToBitmap(darker.get(), HOVER_OVERLAY_GAMMA);
    m_hoverOverlay.SetImage(darker.get());
    if (image) {
        m_overlayRect.right = INT(image->GetWidth());
        m_overlayRect.bottom = INT(image->GetHeight());
    }
    StateChanged();
}

template <class T>
void TGdiplusImageButtonCtrl<T>::SetHoverTextColor(COLORREF colour)
{
    m_hoverTextColor = colour;
    m_hoverColorSet = 1;
    StateChanged();
}

template <class T>
void TGdiplusImageButtonCtrl<T>::SetLatched(bool latched)
{
    m_latched = latched ? 1 : 0;
    StateChanged();
}

template <class T>
COLORREF TGdiplusImageButtonCtrl<T>::GetTextColor()
{
    return m_hoverColorSet && m_mouseOver ? m_hoverTextColor : CGdiplusLabelCtrl::GetTextColor();
}

template <class T>
CBitmapResource& TGdiplusImageButtonCtrl<T>::GetOverlayImage()
{
    return HasPicture(m_hoverOverlay) && m_mouseOver ? m_hoverOverlay : m_overlay;
}

template <class T>
CBitmapResource& TGdiplusImageButtonCtrl<T>::GetCurrentImage()
{
    if (HasPicture(m_pressedImage) && m_latched)
        return m_pressedImage;
    if (HasPicture(m_hoverImage) && m_mouseOver)
        return HasPicture(m_pressedImage) && m_buttonDown ? m_pressedImage : m_hoverImage;
    return m_image;
}

template <class T>
POINT TGdiplusImageButtonCtrl<T>::GetOverlayOffset()
{
    return m_mouseOver && m_buttonDown ? POINT{1, 1} : POINT{0, 0};
}

template <class T>
void TGdiplusImageButtonCtrl<T>::DrawContent(HDC dc)
{
    DrawParentBackground(dc);
    DrawImage(dc);
    if (GetWindowTextLengthW(m_hWnd) == 0)
        return;
    RECT r;
    GetClientRect(m_hWnd, &r);
    r.left += m_margins.left;
    r.top += m_margins.top;
    r.right -= m_margins.right;
    r.bottom -= m_margins.bottom;
    RenderText(dc, r, GetTextColor());
}

template <class T>
UINT TGdiplusImageButtonCtrl<T>::MarginsMessage()
{
    static const UINT message = RegisterWindowMessageW(LABEL_MARGINS_MESSAGE);
    return message;
}

template <class T>
LRESULT TGdiplusImageButtonCtrl<T>::OnMargins(UINT, WPARAM, LPARAM, BOOL&)
{
    return MAKELRESULT(m_margins.left + m_margins.right, m_margins.top + m_margins.bottom);
}

template <class T>
void TGdiplusImageButtonCtrl<T>::Notify(UINT code)
{
    int id = GetDlgCtrlID(m_hWnd);
    NMHDR header = {m_hWnd, static_cast<UINT_PTR>(id), code};
    SendMessageW(GetParent(m_hWnd), WM_NOTIFY, static_cast<WPARAM>(id), reinterpret_cast<LPARAM>(&header));
}

template <class T>
void TGdiplusImageButtonCtrl<T>::StateChanged()
{
    m_painter.DropCache();
    if (m_hWnd)
        InvalidateRect(m_hWnd, nullptr, TRUE);
}

template <class T>
LRESULT TGdiplusImageButtonCtrl<T>::OnPaint(UINT, WPARAM, LPARAM, BOOL&)
{
    m_painter.OnPaint(m_hWnd);
    return 0;
}

template <class T>
LRESULT TGdiplusImageButtonCtrl<T>::OnMouseMove(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (m_handCursor)
        SetCursor(m_handCursor);
    if (!HasPicture(m_hoverImage))
        return 0;
    // while the button holds the mouse (pressed), moves outside it arrive here and no leave
    // message comes: the hover ends on the first of them
    RECT client;
    GetClientRect(m_hWnd, &client);
    POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    if (!PtInRect(&client, point)) {
        EndHover();
        return 0;
    }
    if (m_mouseOver)
        return 0;
    m_mouseOver = 1;
    Notify(IMAGEBUTTON_MOUSE_ENTER);
    TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, m_hWnd, HOVER_DEFAULT};
    TrackMouseEvent(&track);
    StateChanged();
    return 0;
}

template <class T>
void TGdiplusImageButtonCtrl<T>::EndHover()
{
    if (!m_mouseOver)
        return;
    m_mouseOver = 0;
    Notify(IMAGEBUTTON_MOUSE_LEAVE);
    StateChanged();
}

template <class T>
LRESULT TGdiplusImageButtonCtrl<T>::OnMouseLeave(UINT, WPARAM, LPARAM, BOOL&)
{
    EndHover();
    return 0;
}

template <class T>
LRESULT TGdiplusImageButtonCtrl<T>::OnLButtonDown(UINT, WPARAM, LPARAM, BOOL&)
{
    SetCapture(m_hWnd);
    if (HasPicture(m_pressedImage))
        m_buttonDown = 1;
    StateChanged();
    return 0;
}

template <class T>
LRESULT TGdiplusImageButtonCtrl<T>::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    m_buttonDown = 0;
    StateChanged();
    RECT client;
    GetClientRect(m_hWnd, &client);
    POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
    if (PtInRect(&client, point)) {
        int id = GetDlgCtrlID(m_hWnd);
        SendMessageW(GetParent(m_hWnd), WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(m_hWnd));
    }
    return 0;
}

template class TGdiplusImageButtonCtrl<void>;

} // namespace Velmorak::Zuli
