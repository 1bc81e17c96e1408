// The image-list push button.
#include "ui/controls/BitmapButton.h"
#include <windowsx.h>
#undef SubclassWindow

namespace Velmorak::Zuli {

namespace {

constexpr UINT_PTR TIMER_FIRST_REPEAT = 1000;
constexpr UINT_PTR TIMER_REPEAT = 1001;

UINT FirstRepeatDelay()
{
    int delay = 0;
    return SystemParametersInfoW(SPI_GETKEYBOARDDELAY, 0, &delay, 0) ? UINT(delay + 1) * 250 : 250;
}

UINT RepeatPeriod()
{
    DWORD speed = 0;
    return SystemParametersInfoW(SPI_GETKEYBOARDSPEED, 0, &speed, 0) ? 10000 / (speed * 10 + 25) : 250;
}

} // namespace

CBitmapButton::~CBitmapButton()
{
    if (m_hWnd && IsWindow(m_hWnd))
        (void)UnsubclassWindow();  // the window is going away with us; nothing to tell
}

HIMAGELIST CBitmapButton::SetImageList(HIMAGELIST images)
{
    HIMAGELIST previous = m_images;
    m_images = images;
    if ((m_style & STYLE_FIT_IMAGE) && m_hWnd)
        SizeToImage();
    return previous;
}

void CBitmapButton::SetImages(int normal, int pressed, int hot, int disabled)
{
    m_imageIndex[IMAGE_NORMAL] = normal;
    m_imageIndex[IMAGE_PRESSED] = pressed;
    m_imageIndex[IMAGE_HOT] = hot;
    m_imageIndex[IMAGE_DISABLED] = disabled;
}

bool CBitmapButton::TakeOver(HWND button)
{
    if (!SubclassWindow(button))
        return false;
    Tag();
    // owner-drawn: the standard button draws nothing of its own any more
    SetWindowLongW(button, GWL_STYLE, (GetWindowLongW(button, GWL_STYLE) & ~0xF) | BS_OWNERDRAW);
    if (m_style & STYLE_FIT_IMAGE)
        SizeToImage();
    return true;
}

void CBitmapButton::SizeToImage()
{
    int width = 0, height = 0;
    if (!m_hWnd || !m_images || !ImageList_GetIconSize(m_images, &width, &height))
        return;
    SetWindowPos(m_hWnd, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

int CBitmapButton::GetShownImage() const
{
    const int normal = m_imageIndex[IMAGE_NORMAL];
    auto orNormal = [normal](int index) { return index < 0 ? normal : index; };
    if (m_state & STATE_PRESSED)
        return orNormal(m_imageIndex[IMAGE_PRESSED]);
    const bool hot = (m_style & STYLE_OWN_CLICK) ? (m_state & STATE_HOT) != 0 : (m_state & STATE_FOCUSED) != 0;
    if (hot)
        return orNormal(m_imageIndex[IMAGE_HOT]);
    if (m_hWnd && !IsWindowEnabled(m_hWnd))
        return orNormal(m_imageIndex[IMAGE_DISABLED]);
    return normal;
}

void CBitmapButton::Paint(HDC dc)
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    DrawParentBackground(dc);
    const bool pressed = (m_state & STATE_PRESSED) != 0;
    const bool edges = (m_style & (STYLE_EDGE | STYLE_THIN_EDGE)) != 0;
    int offset = 0;
    // without an image of its own a pressed button shows its normal image pushed in
    if (pressed && m_imageIndex[IMAGE_PRESSED] < 0 && edges)
        offset = 1;
    const int image = GetShownImage();
    if (m_images && image >= 0)
        ImageList_Draw(m_images, image, dc, client.left + offset, client.top + offset, ILD_TRANSPARENT);
    if (edges) {
        const bool thin = (m_style & STYLE_THIN_EDGE) != 0;
        if (pressed)
            DrawEdge(dc, &client, thin ? BDR_SUNKENOUTER : EDGE_SUNKEN, BF_RECT);
        else if (!(m_style & STYLE_OWN_CLICK) || (m_state & STATE_HOT))
            DrawEdge(dc, &client, thin ? BDR_RAISEDINNER : EDGE_RAISED, BF_RECT);
    }
    if (!(m_style & STYLE_OWN_CLICK) && (m_state & STATE_FOCUSED)) {
        RECT focus = client;
        const int inset = 2 * GetSystemMetrics(SM_CXEDGE);
        InflateRect(&focus, -inset, -inset);
        DrawFocusRect(dc, &focus);
    }
}

void CBitmapButton::SetState(DWORD bit, bool on)
{
    const DWORD state = on ? (m_state | bit) : (m_state & ~bit);
    if (state == m_state)
        return;
    m_state = state;
    InvalidateRect(m_hWnd, nullptr, FALSE);
}

void CBitmapButton::Click()
{
    HWND parent = GetParent(m_hWnd);
    if (parent)
        SendMessageW(parent, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(m_hWnd), BN_CLICKED), LPARAM(m_hWnd));
}

bool CBitmapButton::PointInside(LPARAM lParam) const
{
    RECT client = {};
    ::GetClientRect(m_hWnd, &client);
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    return PtInRect(&client, point) != FALSE;
}

LRESULT CBitmapButton::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    const bool own = (m_style & STYLE_OWN_CLICK) != 0;
    switch (message) {
    case WM_PAINT: {
        PAINTSTRUCT paint;
        HDC dc = BeginPaint(m_hWnd, &paint);
        Paint(dc);
        EndPaint(m_hWnd, &paint);
        return 0;
    }
    case WM_PRINTCLIENT:
        Paint(reinterpret_cast<HDC>(wParam));
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        SetCapture(m_hWnd);
        SetState(STATE_PRESSED, true);
        if (m_style & STYLE_REPEAT)
            SetTimer(m_hWnd, TIMER_FIRST_REPEAT, FirstRepeatDelay(), nullptr);
        if (own) {
            SetFocus(m_hWnd);
            return 0;
        }
        break;
    case WM_LBUTTONUP: {
        const bool wasPressed = (m_state & STATE_PRESSED) != 0;
        if (GetCapture() == m_hWnd)
            ReleaseCapture();
        SetState(STATE_PRESSED, false);
        if (own) {
            if (wasPressed && PointInside(lParam))
                Click();
            return 0;
        }
        break;
    }
    case WM_MOUSEMOVE:
        if (GetCapture() == m_hWnd) {
            SetState(STATE_PRESSED, PointInside(lParam));
        } else if (own) {
            SetState(STATE_HOT, true);
            if (!m_tracking) {
                TRACKMOUSEEVENT track = {sizeof(track), TME_LEAVE, m_hWnd, 0};
                m_tracking = TrackMouseEvent(&track) != FALSE;
            }
        }
        if (own)
            return 0;
        break;
    case WM_MOUSELEAVE:
        m_tracking = false;
        SetState(STATE_HOT, false);
        return 0;
    case WM_TIMER:
        if (wParam == TIMER_FIRST_REPEAT || wParam == TIMER_REPEAT) {
            if (GetCapture() != m_hWnd) {
                KillTimer(m_hWnd, wParam);
                return 0;
            }
            if (wParam == TIMER_FIRST_REPEAT) {
                KillTimer(m_hWnd, TIMER_FIRST_REPEAT);
                SetTimer(m_hWnd, TIMER_REPEAT, RepeatPeriod(), nullptr);
            }
            if (m_state & STATE_PRESSED)
                Click();
            return 0;
        }
        break;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && !own)
            SetState(STATE_PRESSED, true);
        break;
    case WM_KEYUP:
        if (wParam == VK_SPACE && !own)
            SetState(STATE_PRESSED, false);
        break;
    case WM_CAPTURECHANGED:
        SetState(STATE_PRESSED, false);
        break;
    case WM_SETFOCUS:
        SetState(STATE_FOCUSED, true);
        break;
    case WM_KILLFOCUS:
        SetState(STATE_FOCUSED, false);
        break;
    case WM_ENABLE:
        InvalidateRect(m_hWnd, nullptr, FALSE);
        break;
    default:
        break;
    }
    SetHandled(false);
    return 0;
}

} // namespace Velmorak::Zuli
