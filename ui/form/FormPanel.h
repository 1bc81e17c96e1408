// CFormPanel: a child window of a form that new controls are placed in while it is active.
#pragma once
#include "ui/window/Wnd.h"

namespace Velmorak::Zuli {

class CFormCore;

// Shows the form's background (transparent) and lets the dialog manager step into its
// children (WS_EX_CONTROLPARENT). What its controls report to their parent goes on to the form's
// window, so that they reach the form's handlers as if they were its direct children.
class CFormPanel : public CWnd {
public:
    explicit CFormPanel(CFormCore* form) : m_form(form) { SetBehaviourFlags(WND_TRANSPARENT); }
    ZULI_DECLARE_WND_CLASS(CS_VREDRAW | CS_HREDRAW | CS_DBLCLKS, COLOR_WINDOW + 1)

    DWORD GetWndExStyle(DWORD exStyle) override { return exStyle | WS_EX_CONTROLPARENT; }
    CFormCore* GetForm() const { return m_form; }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

private:
    CFormCore* m_form;
};

} // namespace Velmorak::Zuli
