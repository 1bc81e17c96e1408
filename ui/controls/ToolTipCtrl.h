// Zuli::CToolTipCtrl: the tooltip wrapper.
#pragma once
#include "ui/controls/CtrlImpl.h"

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
    int SetMaxTipWidth(int width) { return int(SendMessageW(this->m_hWnd, TTM_SETMAXTIPWIDTH, 0, width)); }
    void RelayEvent(MSG* msg) { SendMessageW(this->m_hWnd, TTM_RELAYEVENT, 0, reinterpret_cast<LPARAM>(msg)); }
};

class CToolTipCtrl : public CCtrlImpl<CToolTipCtrl, CToolTipCtrlT<CWnd>> {
public:
    explicit CToolTipCtrl(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return TOOLTIPS_CLASSW; }
};

} // namespace Velmorak::Zuli
