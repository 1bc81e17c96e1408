// Velmorak::Zuli::CButtonEx: the message map: hover and pressed states, cursor, hit test, font,
// blinking and the tooltip check.
#include "ui/controls/ButtonEx.h"

namespace Velmorak::Zuli {

namespace {

constexpr UINT_PTR ANIMATION_TIMER = 100;

POINT PointOf(LPARAM lParam)
{
    return {short(LOWORD(lParam)), short(HIWORD(lParam))};
}

} // namespace

bool CButtonEx::InHotRect(LPARAM clientPoint)
{
    // a click sent without a position (0, 0) counts as one on the button
    if (clientPoint == 0)
        return true;
    RECT hot = GetHotRect();
    return PtInRect(&hot, PointOf(clientPoint)) != FALSE;
}

void CButtonEx::ClearMouseState()
{
    m_buttonDown = m_pressTracking = m_mouseOver = m_pointerInside = 0;
}

void CButtonEx::Repaint()
{
    InvalidateRect(m_hWnd, nullptr, TRUE);
    UpdateWindow(m_hWnd);
}

void CButtonEx::RedrawNow()
{
    RedrawWindow(m_hWnd, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

LRESULT CButtonEx::OnSize(UINT, WPARAM, LPARAM, BOOL&)
{
    m_textCutCheck = m_autoTooltip;
    GetHotRect();
    return 0;
}

// The system button still hears the focus change and the mode cancel, so its own state stays
// right; this only drops the hover and pressed look.
LRESULT CButtonEx::OnKillFocus(UINT, WPARAM, LPARAM, BOOL& handled)
{
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    ClearMouseState();
    Repaint();
    handled = FALSE;
    return 0;
}

LRESULT CButtonEx::OnEnable(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    if (!wParam) {
        m_buttonDown = m_pressTracking = m_mouseOver = 0;
        if (GetCapture() == m_hWnd)
            ReleaseCapture();
    }
    handled = FALSE;
    return 0;
}

LRESULT CButtonEx::OnEraseBackground(UINT, WPARAM, LPARAM, BOOL&)
{
    return 1;
}

LRESULT CButtonEx::OnSetCursor(UINT, WPARAM, LPARAM, BOOL& handled)
{
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(m_hWnd, &point);
    RECT hot = GetHotRect();
    if (!m_cursor || !PtInRect(&hot, point)) {
        handled = FALSE;
        return 0;
    }
    SetCursor(m_cursor);
    return TRUE;
}

LRESULT CButtonEx::OnSetFont(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    m_font = reinterpret_cast<HFONT>(wParam);
    if (LOWORD(lParam)) {
        InvalidateRect(m_hWnd, nullptr, TRUE);
        UpdateWindow(m_hWnd);
    }
    handled = FALSE;
    return 0;
}

LRESULT CButtonEx::OnGetFont(UINT, WPARAM, LPARAM, BOOL& handled)
{
    if (!m_font)
        handled = FALSE;
    return reinterpret_cast<LRESULT>(m_font);
}

LRESULT CButtonEx::OnNcHitTest(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    POINT point = PointOf(lParam);
    ScreenToClient(m_hWnd, &point);
    RECT hot = GetHotRect();
    return PtInRect(&hot, point) ? HTCLIENT : HTNOWHERE;
}

LRESULT CButtonEx::OnTimer(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    if (wParam != ANIMATION_TIMER) {
        handled = FALSE;
        return 0;
    }
    m_phase = !m_phase;
    RedrawNow();
    return 0;
}

LRESULT CButtonEx::OnMouseMove(UINT, WPARAM wParam, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    m_pointerInside = 0;
    bool leftDown = (wParam & MK_LBUTTON) != 0;
    if (!leftDown && m_type == TYPE_STANDARD)
        return 0;
    bool changed = false;
    bool captured = GetCapture() == m_hWnd;
    if (InHotRect(lParam)) {
        m_pointerInside = 1;
        changed |= !m_mouseOver;
        m_mouseOver = 1;
        if (leftDown && m_pressTracking) {
            changed |= !m_buttonDown;
            m_buttonDown = 1;
        }
        if (!captured) {
            SetCapture(m_hWnd);
            Repaint();
            return 0;
        }
    } else {
        if (leftDown && m_buttonDown) {
            m_buttonDown = 0;
            changed = true;
        } else if (!leftDown && m_mouseOver) {
            m_mouseOver = 0;
            changed = true;
        }
        if (captured && !leftDown) {
            ReleaseCapture();
            Repaint();
            return 0;
        }
    }
    if (changed)
        Repaint();
    return 0;
}

LRESULT CButtonEx::OnLButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    if (!InHotRect(lParam))
        return 0;
    m_buttonDown = m_pressTracking = m_mouseOver = 1;
    if (GetCapture() != m_hWnd)
        SetCapture(m_hWnd);
    Repaint();
    return 0;
}

LRESULT CButtonEx::OnLButtonUp(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    // the system button sends BN_CLICKED only while it still holds the capture: it goes first
    LRESULT result = DefWindowProc();
    if (!InHotRect(lParam))
        return result;
    m_buttonDown = m_pressTracking = m_mouseOver = 0;
    Repaint();
    if (GetCapture() == m_hWnd)
        ReleaseCapture();
    return result;
}

LRESULT CButtonEx::OnLButtonDblClk(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    if (!InHotRect(lParam))
        return 0;
    m_buttonDown = m_pressTracking = m_mouseOver = 1;
    Repaint();
    return 0;
}

} // namespace Velmorak::Zuli
