// Zuli::CHeaderCtrl: the thin wrapper of a header control.
#pragma once
#include "ui/window/Wnd.h"
#include <commctrl.h>

namespace Velmorak::Zuli {

class CHeaderCtrl {
public:
    explicit CHeaderCtrl(HWND header = nullptr) : m_hWnd(header) {}
    static const wchar_t* ControlClassName() { return WC_HEADERW; }
    HWND GetHandle() const { return m_hWnd; }
    [[nodiscard]] int GetItemCount() const { return m_hWnd ? int(SendMessageW(m_hWnd, HDM_GETITEMCOUNT, 0, 0)) : 0; }

private:
    HWND m_hWnd; // borrowed: the list owns its header
};

} // namespace Velmorak::Zuli
