// Zuli::CStatic: the static-text wrapper, transparent on any background.
#pragma once
#include "ui/controls/CtrlImpl.h"

namespace Velmorak::Zuli {

template <class TBase>
class CStaticT : public TBase {
public:
    explicit CStaticT(HWND existing = nullptr) : TBase(existing)
    {
        this->SetBehaviourFlags(WND_TRANSPARENT | WND_OWNCTLCOLOR);
    }
    COLORREF GetTextColor() const { return m_textColor; }
    void SetTextColor(COLORREF colour) { m_textColor = colour; }
    // The parent forwards WM_CTLCOLORSTATIC here; the window core then answers with a
    // transparent background mode and the null brush.
    void OnCtlColor(HDC dc, CWnd&, int) override { ::SetTextColor(dc, m_textColor); }

private:
    COLORREF m_textColor = 0;
};

class CStatic : public CCtrlImpl<CStatic, CStaticT<CWnd>> {
public:
    explicit CStatic(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return L"STATIC"; }

    ZULI_BEGIN_MSG_MAP(CCtrlImpl)
    ZULI_MESSAGE_HANDLER(WM_SETTEXT, OnSetText)
    ZULI_END_MSG_MAP()

    // A transparent static paints only its text, so the old text would stay visible behind a
    // shorter new one: the whole control is erased (the parent's background) and repainted.
    LRESULT OnSetText(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
};

} // namespace Velmorak::Zuli
