// The sliding popup of the form fill's notices.
#include "features/passwordmanager/formfill/TaskbarNotifierCtrl.h"
#include "ui/drawing/Gdiplus.h"
#include <initializer_list>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace Velmorak {

namespace {

enum : UINT_PTR { TIMER_APPEAR = 1, TIMER_SHOW = 2, TIMER_DISAPPEAR = 3 };

const wchar_t kClass[] = L"Velmorak.Zuli.Controls.NotifierCtrl";

ATOM NotifierClass(WNDPROC procedure)
{
    static const ATOM s_atom = [procedure] {
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = procedure;
        wc.hInstance = reinterpret_cast<HINSTANCE>(&__ImageBase);
        wc.lpszClassName = kClass;
        return RegisterClassExW(&wc);
    }();
    return s_atom;
}

HFONT StyledFont(const LOGFONTW& base, int style)
{
    LOGFONTW font = base;
    font.lfWeight = (style & CTaskbarNotifierCtrl::FONT_BOLD) ? FW_BOLD : FW_NORMAL;
    font.lfItalic = (style & CTaskbarNotifierCtrl::FONT_ITALIC) ? TRUE : FALSE;
    font.lfUnderline = (style & CTaskbarNotifierCtrl::FONT_UNDERLINE) ? TRUE : FALSE;
    return CreateFontIndirectW(&font);
}

} // namespace

CTaskbarNotifierCtrl::CTaskbarNotifierCtrl() = default;

CTaskbarNotifierCtrl::~CTaskbarNotifierCtrl()
{
    Destroy();
    FreeFonts();
    delete m_skin;
}

bool CTaskbarNotifierCtrl::Create(HWND owner)
{
    if (m_window)
        return true;
    ATOM atom = NotifierClass(&CTaskbarNotifierCtrl::WindowProc);
    if (!atom)
        return false;
    m_owner = owner;
    m_window = CreateWindowExW(WS_EX_TOOLWINDOW, MAKEINTATOM(atom), L"", WS_POPUP, 0, 0, m_size.cx, m_size.cy, nullptr,
                               nullptr, reinterpret_cast<HINSTANCE>(&__ImageBase), this);
    return m_window != nullptr;
}

void CTaskbarNotifierCtrl::Destroy()
{
    if (!m_window)
        return;
    HWND window = m_window;
    m_window = nullptr;
    SetWindowLongPtrW(window, GWLP_USERDATA, 0);
    DestroyWindow(window);
    m_state = STATE_HIDDEN;
}

void CTaskbarNotifierCtrl::SetSkin(Gdiplus::Bitmap* bitmap)
{
    delete m_skin;
    m_skin = bitmap ? bitmap->Clone(0, 0, bitmap->GetWidth(), bitmap->GetHeight(), PixelFormat32bppARGB) : nullptr;
    m_size.cx = m_skin ? LONG(m_skin->GetWidth()) : 0;
    m_size.cy = m_skin ? LONG(m_skin->GetHeight()) : 0;
    if (m_window)
        SetWindowPos(m_window, nullptr, 0, 0, m_size.cx, m_size.cy, SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

void CTaskbarNotifierCtrl::SetTextFont(HFONT font, int normalStyle, int hoverStyle)
{
    LOGFONTW base = {};
    if (!font || !GetObjectW(font, sizeof(base), &base))
        return;
    FreeFonts();
    m_normalFont.Reset(StyledFont(base, normalStyle));
    m_hoverFont.Reset(StyledFont(base, hoverStyle));
    const CGdiFont handedOver(font);  // ours since the call; only its styled copies are kept
}

void CTaskbarNotifierCtrl::SetTextColors(COLORREF normal, COLORREF hover)
{
    m_normalColor = normal;
    m_hoverColor = hover;
}

void CTaskbarNotifierCtrl::SetClickHandler(ClickHandler handler, void* context)
{
    m_clickHandler = handler;
    m_clickContext = context;
}

void CTaskbarNotifierCtrl::SetStepObserver(StepObserver observer, void* context)
{
    m_observer = observer;
    m_observerContext = context;
}

int CTaskbarNotifierCtrl::StepInterval(int time, int size, int step)
{
    // a picture smaller than two steps still takes one: no division by zero
    const int steps = step > 0 && size / step > 0 ? size / step : 1;
    const int interval = time / steps;
    return interval > 0 ? interval : 1;
}

void CTaskbarNotifierCtrl::Show(const wchar_t* text, int appear, int show, int disappear)
{
    if (!m_window)
        return;
    m_text = text ? text : L"";
    m_appear = appear;
    m_show = show;
    m_disappear = disappear;
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &m_work, 0);
    const int screenWidth = GetSystemMetrics(SM_CXSCREEN);
    const int screenHeight = GetSystemMetrics(SM_CYSCREEN);
    const int workWidth = m_work.right - m_work.left, workHeight = m_work.bottom - m_work.top;
    int direction = FROM_BOTTOM;
    if (workWidth < screenWidth && m_work.left == 0)
        direction = FROM_RIGHT;
    else if (workWidth < screenWidth)
        direction = FROM_LEFT;
    else if (workHeight < screenHeight && m_work.top != 0)
        direction = FROM_TOP;
    switch (m_state) {
    case STATE_HIDDEN: {
        m_direction = direction;
        ShowWindow(m_window, SW_SHOWNOACTIVATE);
        const int size = (m_direction == FROM_LEFT || m_direction == FROM_RIGHT) ? m_size.cx : m_size.cy;
        m_appearStep = StepInterval(m_appear, size, m_step);
        m_disappearStep = StepInterval(m_disappear, size, m_step);
        switch (m_direction) {
        case FROM_RIGHT: m_start = {m_work.right, m_work.bottom - m_size.cy}; break;
        case FROM_LEFT: m_start = {m_work.left - m_size.cx, m_work.bottom - m_size.cy}; break;
        case FROM_TOP: m_start = {m_work.right - m_size.cx, m_work.top - m_size.cy}; break;
        default: m_start = {m_work.right - m_size.cx, m_work.bottom}; break;
        }
        m_position = m_start;
        StartTimer(TIMER_APPEAR, m_appearStep);
        break;
    }
    case STATE_APPEARING:
        Redraw();
        break;
    case STATE_SHOWN:
        Redraw();
        StartTimer(TIMER_SHOW, m_show);
        break;
    case STATE_DISAPPEARING:
        KillTimer(m_window, TIMER_DISAPPEAR);
        StartTimer(TIMER_SHOW, m_show);
        m_state = STATE_SHOWN;
        switch (m_direction) {
        case FROM_RIGHT: m_position.x = m_work.right - m_size.cx; break;
        case FROM_LEFT: m_position.x = m_work.left; break;
        case FROM_TOP: m_position.y = m_work.top; break;
        default: m_position.y = m_work.bottom - m_size.cy; break;
        }
        Place();
        Redraw();
        break;
    default:
        break;
    }
}

void CTaskbarNotifierCtrl::Hide()
{
    if (!m_window)
        return;
    for (UINT_PTR id : {TIMER_APPEAR, TIMER_SHOW, TIMER_DISAPPEAR})
        KillTimer(m_window, id);
    SetWindowPos(m_window, nullptr, 0, 0, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);
    ShowWindow(m_window, SW_HIDE);
    m_state = STATE_HIDDEN;
}

void CTaskbarNotifierCtrl::StartTimer(UINT_PTR id, int elapse)
{
    SetTimer(m_window, id, UINT(elapse > 0 ? elapse : 1), nullptr);
}

void CTaskbarNotifierCtrl::OnTimer(UINT_PTR id)
{
    if (id == TIMER_APPEAR) {
        m_state = STATE_APPEARING;
        bool out = true;
        switch (m_direction) {
        case FROM_TOP: out = m_position.y - m_start.y >= m_size.cy; if (!out) m_position.y += m_step; break;
        case FROM_LEFT: out = m_position.x - m_start.x >= m_size.cx; if (!out) m_position.x += m_step; break;
        case FROM_RIGHT: out = m_position.x <= m_start.x - m_size.cx; if (!out) m_position.x -= m_step; break;
        default: out = m_position.y <= m_start.y - m_size.cy; if (!out) m_position.y -= m_step; break;
        }
        if (out) {
            KillTimer(m_window, TIMER_APPEAR);
            StartTimer(TIMER_SHOW, m_show);
            m_state = STATE_SHOWN;
        }
        Place();
    } else if (id == TIMER_SHOW) {
        KillTimer(m_window, TIMER_SHOW);
        StartTimer(TIMER_DISAPPEAR, m_disappearStep);
        SetWindowPos(m_window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    } else if (id == TIMER_DISAPPEAR) {
        m_state = STATE_DISAPPEARING;
        bool back = true;
        switch (m_direction) {
        case FROM_TOP: back = m_position.y <= m_start.y; if (!back) m_position.y -= m_step; break;
        case FROM_LEFT: back = m_position.x <= m_start.x; if (!back) m_position.x -= m_step; break;
        case FROM_RIGHT: back = m_position.x >= m_start.x; if (!back) m_position.x += m_step; break;
        default: back = m_position.y >= m_start.y; if (!back) m_position.y += m_step; break;
        }
        if (back) {
            Hide();
            if (m_observer)
                m_observer(m_observerContext, int(id), m_position);
            return;
        }
        Place();
    }
    if (m_observer)
        m_observer(m_observerContext, int(id), m_position);
}

void CTaskbarNotifierCtrl::Place()
{
    RECT rect = {m_position.x, m_position.y, m_position.x + m_size.cx, m_position.y + m_size.cy};
    // the popup grows out of the taskbar's edge instead of covering the taskbar
    switch (m_direction) {
    case FROM_BOTTOM: if (rect.bottom > m_work.bottom) rect.bottom = m_work.bottom; break;
    case FROM_TOP: if (rect.top < m_work.top) rect.top = m_work.top; break;
    case FROM_LEFT: if (rect.left < m_work.left) rect.left = m_work.left; break;
    default: if (rect.right > m_work.right) rect.right = m_work.right; break;
    }
    SetWindowPos(m_window, HWND_TOPMOST, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOACTIVATE);
}

void CTaskbarNotifierCtrl::Redraw() { RedrawWindow(m_window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW); }

void CTaskbarNotifierCtrl::OnPaint()
{
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_window, &paint);
    // painted off screen, then copied at once: the slide would flicker otherwise
    const CMemoryDC memory(dc);
    const CGdiBitmap canvas(CreateCompatibleBitmap(dc, m_size.cx > 0 ? m_size.cx : 1, m_size.cy > 0 ? m_size.cy : 1));
    HGDIOBJ oldBitmap = SelectObject(memory, canvas);
    if (m_skin) {
        Gdiplus::Graphics graphics(memory);
        graphics.DrawImage(m_skin, 0, 0, m_size.cx, m_size.cy);
    }
    // the window shows the end of the picture while it is cut at the taskbar's edge
    RECT client;
    GetClientRect(m_window, &client);
    const int offsetX = m_direction == FROM_LEFT ? m_size.cx - client.right : 0;
    const int offsetY = m_direction == FROM_TOP ? m_size.cy - client.bottom : 0;
    HGDIOBJ oldFont = SelectObject(memory, m_hovered ? m_hoverFont : m_normalFont);
    SetTextColor(memory, m_hovered ? m_hoverColor : m_normalColor);
    SetBkMode(memory, TRANSPARENT);
    RECT measure = m_textRect;
    const UINT format = DT_WORDBREAK | DT_BOTTOM | DT_END_ELLIPSIS;
    DrawTextW(memory, m_text, -1, &measure, format | DT_CALCRECT);
    RECT text = m_textRect;
    const int height = measure.bottom - measure.top;
    if (height < text.bottom - text.top)
        text.top = text.bottom - height;
    DrawTextW(memory, m_text, -1, &text, format);
    SelectObject(memory, oldFont);
    BitBlt(dc, 0, 0, client.right, client.bottom, memory, offsetX, offsetY, SRCCOPY);
    SelectObject(memory, oldBitmap);  // the canvas is no longer selected when its owner frees it
    EndPaint(m_window, &paint);
}

LRESULT CALLBACK CTaskbarNotifierCtrl::WindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<CTaskbarNotifierCtrl*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    if (!self->m_window)
        self->m_window = window;
    return self->OnMessage(message, wParam, lParam);
}

LRESULT CTaskbarNotifierCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_CREATE:
        m_hand = LoadCursorW(nullptr, IDC_HAND);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        if (LOWORD(lParam) == HTCLIENT && m_hand) {
            SetCursor(m_hand);
            return TRUE;
        }
        break;
    case WM_PAINT:
        OnPaint();
        return 0;
    case WM_MOUSEMOVE: {
        TRACKMOUSEEVENT track = {sizeof(track), TME_HOVER | TME_LEAVE, m_window, 1};
        TrackMouseEvent(&track);
        // a popup under the mouse stays, and one that goes comes back
        const TStrW text(m_text);
        Show(text, m_appear, m_show, m_disappear);
        return 0;
    }
    case WM_MOUSEHOVER:
        if (!m_hovered) {
            m_hovered = 1;
            Redraw();
        }
        return 0;
    case WM_MOUSELEAVE:
        if (m_hovered) {
            m_hovered = 0;
            Redraw();
        }
        return 0;
    case WM_LBUTTONUP:
        if (m_owner)
            PostMessageW(m_owner, RegisterWindowMessageW(L"Velmorak.Zuli.Controls.NotifierCtrl.Clicked"), 0, 0);
        if (m_clickHandler)
            m_clickHandler(m_clickContext);
        return 0;
    case WM_TIMER:
        OnTimer(wParam);
        return 0;
    default:
        break;
    }
    return DefWindowProcW(m_window, message, wParam, lParam);
}

void CTaskbarNotifierCtrl::FreeFonts()
{
    for (CGdiFont* font : {&m_normalFont, &m_hoverFont})
        font->Reset();
}

} // namespace Velmorak
