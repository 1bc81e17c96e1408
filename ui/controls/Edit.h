// Zuli::CEdit: the edit-box wrapper.
#pragma once
#include "ui/controls/CtrlImpl.h"
#include "ui/controls/WindowRef.h"

namespace Velmorak::Zuli {

template <class TBase>
class CEditT : public TBase {
public:
    explicit CEditT(HWND existing = nullptr) : TBase(existing) {}

    // The character index nearest to the client point (signed 16 bits, -1 beside the text);
    // the line index through the optional out-pointer.
    [[nodiscard]] int CharFromPos(int x, int y, int* line = nullptr) const
    {
        LRESULT r = SendMessageW(this->m_hWnd, EM_CHARFROMPOS, 0, MAKELPARAM(x, y));
        if (line)
            *line = HIWORD(r);
        return short(LOWORD(r));
    }
    void SetSel(int start, int end) { SendMessageW(this->m_hWnd, EM_SETSEL, WPARAM(start), LPARAM(end)); }
    void ScrollCaret() { SendMessageW(this->m_hWnd, EM_SCROLLCARET, 0, 0); }
    // The start and end of the selection, packed as EM_GETSEL answers them.
    DWORD GetSel() const { return DWORD(SendMessageW(this->m_hWnd, EM_GETSEL, 0, 0)); }
    void LimitText(UINT limit) { SendMessageW(this->m_hWnd, EM_LIMITTEXT, WPARAM(limit), 0); }
    // 0: the text is shown.
    wchar_t GetPasswordChar() const { return wchar_t(LOWORD(SendMessageW(this->m_hWnd, EM_GETPASSWORDCHAR, 0, 0))); }
    void SetPasswordChar(wchar_t mask) { SendMessageW(this->m_hWnd, EM_SETPASSWORDCHAR, WPARAM(mask), 0); }
};

class CEdit : public CCtrlImpl<CEdit, CEditT<CWnd>> {
public:
    explicit CEdit(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return L"EDIT"; }

    ZULI_BEGIN_MSG_MAP(CCtrlImpl)
    ZULI_MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    ZULI_END_MSG_MAP()

    // NM_KEYDOWN to the parent; the key goes on to the edit, so typing still works.
    LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
};

// The borrowing wrapper: the typed calls on an edit box some other object owns.
using CEditRef = CEditT<CWindowRef>;

} // namespace Velmorak::Zuli
