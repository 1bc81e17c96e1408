// Zuli::CCheckListViewCtrl: a report list with a check box in every entry, whose selected
// entries change their check state together.
#pragma once
#include "ui/controls/ListCtrls.h"

namespace Velmorak::Zuli {

// The defaults of a check list: window style, extended window style, extended list-view style.
template <DWORD STYLE, DWORD EX_STYLE, DWORD LIST_EX_STYLE>
struct CCheckListViewCtrlImplTraits {
    static DWORD GetWndStyle(DWORD style) { return style ? style : STYLE; }
    static DWORD GetWndExStyle(DWORD exStyle) { return exStyle ? exStyle : EX_STYLE; }
    static DWORD GetExtendedLVStyle() { return LIST_EX_STYLE; }
};

// WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SHOWSELALWAYS; WS_EX_CLIENTEDGE;
// LVS_EX_CHECKBOXES | LVS_EX_FULLROWSELECT.
using CCheckListViewCtrlTraits = CCheckListViewCtrlImplTraits<0x50000009, 0x200, 0x24>;

// The check state is the list view's state image: 1 unchecked, 2 checked.
template <class BASE, class TRAITS>
class CCheckListViewCtrlT : public CListViewCtrlT<BASE> {
public:
    enum : UINT { STATE_UNCHECKED = 0x1000, STATE_CHECKED = 0x2000, STATE_IMAGE_MASK = 0xF000 };

    explicit CCheckListViewCtrlT(HWND existing = nullptr) : CListViewCtrlT<BASE>(existing) {}

    DWORD GetWndStyle(DWORD style) override { return TRAITS::GetWndStyle(style); }
    DWORD GetWndExStyle(DWORD exStyle) override { return TRAITS::GetWndExStyle(exStyle); }
    virtual DWORD GetExtendedLVStyle() { return TRAITS::GetExtendedLVStyle(); }

    bool GetCheckState(int item) const
    {
        const UINT state = UINT(SendMessageW(this->m_hWnd, LVM_GETITEMSTATE, WPARAM(item), STATE_IMAGE_MASK));
        return (state >> 12) == 2;
    }
    void SetCheckState(int item, bool checked)
    {
        LVITEMW state = {};
        state.stateMask = STATE_IMAGE_MASK;
        state.state = checked ? STATE_CHECKED : STATE_UNCHECKED;
        this->SetItemState(item, state);
    }

    // Gives every other selected entry the state that a click on the item's check box is about
    // to give the item; the item itself changes in the list view's own handling of the click.
    virtual void CheckSelectedItems(int item)
    {
        if (!(SendMessageW(this->m_hWnd, LVM_GETITEMSTATE, WPARAM(item), LVIS_SELECTED) & LVIS_SELECTED))
            return;
        const UINT image = UINT(SendMessageW(this->m_hWnd, LVM_GETITEMSTATE, WPARAM(item), STATE_IMAGE_MASK)) >> 12;
        const bool check = image == 1;
        for (int other = this->GetNextItem(-1, LVNI_SELECTED); other != -1;
             other = this->GetNextItem(other, LVNI_SELECTED)) {
            if (other != item)
                SetCheckState(other, check);
        }
    }
};

class CCheckListViewCtrl : public CCtrlImpl<CCheckListViewCtrl, CCheckListViewCtrlT<CWnd, CCheckListViewCtrlTraits>> {
public:
    explicit CCheckListViewCtrl(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return WC_LISTVIEWW; }

    ZULI_BEGIN_MSG_MAP(CCtrlImpl)
    ZULI_MESSAGE_HANDLER(WM_CREATE, OnCreate)
    ZULI_MESSAGE_HANDLER(WM_LBUTTONDOWN, OnButtonDown)
    ZULI_MESSAGE_HANDLER(WM_LBUTTONDBLCLK, OnButtonDown)
    ZULI_MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    ZULI_END_MSG_MAP()

    LRESULT OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // Both let the list view's own handling follow: it changes the clicked entry.
    LRESULT OnButtonDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
};

} // namespace Velmorak::Zuli
