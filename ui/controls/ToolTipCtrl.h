// Zuli::CToolTipCtrl: the tooltip wrapper.
#pragma once
#include "ui/controls/CtrlImpl.h"
#include "ui/controls/WindowRef.h"

namespace Velmorak::Zuli {

template <class TBase>
class CToolTipCtrlT : public TBase {
public:
    explicit CToolTipCtrlT(HWND existing = nullptr) : TBase(existing) {}

    BOOL AddTool(const TOOLINFOW& tool)
    {
        return BOOL(SendMessageW(this->m_hWnd, TTM_ADDTOOLW, 0, reinterpret_cast<LPARAM>(&tool)));
    }
    void UpdateTipText(const TOOLINFOW& tool)
    {
        SendMessageW(this->m_hWnd, TTM_UPDATETIPTEXTW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    void Activate(BOOL active) { SendMessageW(this->m_hWnd, TTM_ACTIVATE, WPARAM(active), 0); }
    [[nodiscard]] int SetMaxTipWidth(int width) { return int(SendMessageW(this->m_hWnd, TTM_SETMAXTIPWIDTH, 0, width)); }
    void RelayEvent(MSG* msg) { SendMessageW(this->m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
    // tool.cbSize, hwnd and uId name the tool; false when the tooltip has no such tool.
    BOOL GetToolInfo(TOOLINFOW& tool) const
    {
        return BOOL(SendMessageW(this->m_hWnd, TTM_GETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool)));
    }
    void SetToolInfo(const TOOLINFOW& tool)
    {
        SendMessageW(this->m_hWnd, TTM_SETTOOLINFOW, 0, reinterpret_cast<LPARAM>(&tool));
    }
    // which: TTDT_AUTOPOP, TTDT_INITIAL or TTDT_RESHOW; milliseconds.
    void SetDelayTime(DWORD which, int milliseconds)
    {
        SendMessageW(this->m_hWnd, TTM_SETDELAYTIME, WPARAM(which), LPARAM(milliseconds));
    }
};

class CToolTipCtrl : public CCtrlImpl<CToolTipCtrl, CToolTipCtrlT<CWnd>> {
public:
    explicit CToolTipCtrl(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return TOOLTIPS_CLASSW; }
};

// The borrowing wrapper: the typed calls on a tooltip some other object owns.
using CToolTipRef = CToolTipCtrlT<CWindowRef>;

} // namespace Velmorak::Zuli
