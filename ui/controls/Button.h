// Zuli::CButton and Velmorak::Zuli::CTransparentButton: the push-button, check-box and
// radio-button wrappers.
#pragma once
#include "ui/controls/CtrlImpl.h"

namespace Velmorak::Zuli {

template <class TBase>
class CButtonT : public TBase {
public:
    explicit CButtonT(HWND existing = nullptr) : TBase(existing)
    {
        this->SetBehaviourFlags(WND_TRANSPARENT | WND_OWNCTLCOLOR);
    }
    [[nodiscard]] int GetCheck() const { return int(SendMessageW(this->m_hWnd, BM_GETCHECK, 0, 0)); }
    void SetCheck(int state) { SendMessageW(this->m_hWnd, BM_SETCHECK, WPARAM(state), 0); }
    void SetButtonStyle(DWORD style, BOOL redraw = TRUE)
    {
        SendMessageW(this->m_hWnd, BM_SETSTYLE, WPARAM(style), LPARAM(redraw));
    }
    // On a themed desktop the button's background is a brush of the parent's background.
    bool UseParentBackgroundBrush() override { return CWnd::IsAppThemed(); }
};

class CButton : public CCtrlImpl<CButton, CButtonT<CWnd>> {
public:
    explicit CButton(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return L"BUTTON"; }

    ZULI_BEGIN_MSG_MAP(CCtrlImpl)
    ZULI_MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    ZULI_END_MSG_MAP()

    // NM_KEYDOWN to the parent; the key goes on to the button.
    LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
};

// The forms' check boxes and radio buttons: a button with a window class of its own.
class CTransparentButton : public CButton {
public:
    explicit CTransparentButton(HWND existing = nullptr) : CButton(existing) {}
    ZULI_DECLARE_CTRL_CLASS()
};

} // namespace Velmorak::Zuli
