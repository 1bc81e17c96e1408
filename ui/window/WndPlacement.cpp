// Zuli::CWnd: style changes and centring.
#include "ui/window/Wnd.h"

namespace Velmorak::Zuli {

namespace {

BOOL ModifyLong(HWND hwnd, int index, DWORD remove, DWORD add, UINT flags)
{
    DWORD old = static_cast<DWORD>(GetWindowLongW(hwnd, index));
    DWORD changed = (old & ~remove) | add;
    if (changed == old)
        return FALSE;
    SetWindowLongW(hwnd, index, static_cast<LONG>(changed));
    if (flags)
        SetWindowPos(hwnd, nullptr, 0, 0, 0, 0, flags | SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
    return TRUE;
}

int Clamp(int value, int low, int high)
{
    if (value > high)
        value = high;
    return value < low ? low : value;
}

} // namespace

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT flags)
{
    return ModifyLong(m_hWnd, GWL_STYLE, remove, add, flags);
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT flags)
{
    return ModifyLong(m_hWnd, GWL_EXSTYLE, remove, add, flags);
}

BOOL CWnd::CenterWindow(HWND center)
{
    bool child = (GetWindowLongW(m_hWnd, GWL_STYLE) & WS_CHILD) != 0;
    if (!center)
        center = child ? GetParent(m_hWnd) : GetWindow(m_hWnd, GW_OWNER);
    if (center && (!IsWindowVisible(center) || IsIconic(center)))
        center = nullptr;

    RECT area = {};
    RECT over = {};
    HWND parent = child ? GetParent(m_hWnd) : nullptr;
    if (child) {
        GetClientRect(parent, &area);
        over = area;
        if (center) {
            GetWindowRect(center, &over);
            MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&over), 2);
        }
    } else {
        SystemParametersInfoW(SPI_GETWORKAREA, 0, &area, 0);
        over = area;
        if (center)
            GetWindowRect(center, &over);
    }
    RECT own = {};
    GetWindowRect(m_hWnd, &own);
    int width = own.right - own.left;
    int height = own.bottom - own.top;
    int left = (over.left + over.right) / 2 - width / 2;
    int top = (over.top + over.bottom) / 2 - height / 2;
    left = Clamp(left, area.left, area.right - width);
    top = Clamp(top, area.top, area.bottom - height);
    return SetWindowPos(m_hWnd, nullptr, left, top, 0, 0, SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
}

} // namespace Velmorak::Zuli
