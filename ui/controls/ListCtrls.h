// The list wrappers: combo box, list box, list view and tree view.
#pragma once
#include "ui/controls/CtrlImpl.h"
#include "ui/controls/WindowRef.h"

namespace Velmorak::Zuli {

template <class TBase>
class CComboBoxT : public TBase {
public:
    explicit CComboBoxT(HWND existing = nullptr) : TBase(existing) {}

    void ResetContent() { SendMessageW(this->m_hWnd, CB_RESETCONTENT, 0, 0); }
    // The index of the new item.
    [[nodiscard]] int AddString(const wchar_t* text)
    {
        return int(SendMessageW(this->m_hWnd, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text)));
    }
    // -1 clears the selection.
    void SetCurSel(int index) { SendMessageW(this->m_hWnd, CB_SETCURSEL, WPARAM(index), 0); }
    [[nodiscard]] int GetCurSel() const { return int(SendMessageW(this->m_hWnd, CB_GETCURSEL, 0, 0)); }
};

template <class TBase>
class CListBoxT : public TBase {
public:
    explicit CListBoxT(HWND existing = nullptr) : TBase(existing) {}
};

template <class TBase>
class CListViewCtrlT : public TBase {
public:
    explicit CListViewCtrlT(HWND existing = nullptr) : TBase(existing) {}

    BOOL SetItem(const LVITEMW& item)
    {
        return BOOL(SendMessageW(this->m_hWnd, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    }
    BOOL GetItem(LVITEMW& item) const
    {
        return BOOL(SendMessageW(this->m_hWnd, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    }
    // The index of the new item, -1 on failure.
    [[nodiscard]] int InsertItem(const LVITEMW& item)
    {
        return int(SendMessageW(this->m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    }
    [[nodiscard]] int GetItemCount() const { return int(SendMessageW(this->m_hWnd, LVM_GETITEMCOUNT, 0, 0)); }
    BOOL DeleteAllItems() { return BOOL(SendMessageW(this->m_hWnd, LVM_DELETEALLITEMS, 0, 0)); }
    [[nodiscard]] int InsertColumn(int index, const LVCOLUMNW& column)
    {
        return int(SendMessageW(this->m_hWnd, LVM_INSERTCOLUMNW, WPARAM(index), reinterpret_cast<LPARAM>(&column)));
    }
    // The next item after start (-1: from the first) with the LVNI_ flags; -1 when none.
    [[nodiscard]] int GetNextItem(int start, UINT flags) const
    {
        return int(SendMessageW(this->m_hWnd, LVM_GETNEXTITEM, WPARAM(start), LPARAM(flags)));
    }
    // The mask and state fields of state apply; item -1: every item.
    BOOL SetItemState(int item, const LVITEMW& state)
    {
        return BOOL(SendMessageW(this->m_hWnd, LVM_SETITEMSTATE, WPARAM(item), reinterpret_cast<LPARAM>(&state)));
    }
    BOOL EnsureVisible(int item, BOOL partialOK)
    {
        return BOOL(SendMessageW(this->m_hWnd, LVM_ENSUREVISIBLE, WPARAM(item), LPARAM(partialOK)));
    }
    // compare gets the items' data values and data.
    BOOL SortItems(PFNLVCOMPARE compare, LPARAM data)
    {
        return BOOL(SendMessageW(this->m_hWnd, LVM_SORTITEMS, WPARAM(data), reinterpret_cast<LPARAM>(compare)));
    }
    // kind: LVSIL_NORMAL, LVSIL_SMALL or LVSIL_STATE; the previous list.
    HIMAGELIST SetImageList(HIMAGELIST list, int kind)
    {
        return reinterpret_cast<HIMAGELIST>(
            SendMessageW(this->m_hWnd, LVM_SETIMAGELIST, WPARAM(kind), reinterpret_cast<LPARAM>(list)));
    }
    // Sets the LVS_EX_ styles of mask to style (mask 0: all of them).
    DWORD SetExtendedListViewStyle(DWORD mask, DWORD style)
    {
        return DWORD(SendMessageW(this->m_hWnd, LVM_SETEXTENDEDLISTVIEWSTYLE, WPARAM(mask), LPARAM(style)));
    }
    // Sub-item 0 inserts a new item (its index, -1 on failure); any other sub-item sets that
    // column's text of the item (the item index, -1 on failure). image -1: no image.
    [[nodiscard]] int SetItemTextOrInsert(int item, int subItem, const wchar_t* text, int image = -1)
    {
        LVITEMW lv = {};
        lv.mask = LVIF_TEXT;
        lv.iItem = item;
        lv.iSubItem = subItem;
        lv.pszText = const_cast<wchar_t*>(text);
        if (image != -1) {
            lv.mask |= LVIF_IMAGE;
            lv.iImage = image;
        }
        if (subItem == 0)
            return InsertItem(lv);
        return SetItem(lv) ? item : -1;
    }
};

template <class TBase>
class CTreeViewCtrlT : public TBase {
public:
    explicit CTreeViewCtrlT(HWND existing = nullptr) : TBase(existing) {}

    HTREEITEM InsertItem(const TVINSERTSTRUCTW& insert)
    {
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(this->m_hWnd, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert)));
    }
    BOOL GetItem(TVITEMW& item) const
    {
        return BOOL(SendMessageW(this->m_hWnd, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    }
    // The item related to item by the TVGN_ code; null when none.
    HTREEITEM GetNextItem(HTREEITEM item, UINT code) const
    {
        return reinterpret_cast<HTREEITEM>(
            SendMessageW(this->m_hWnd, TVM_GETNEXTITEM, WPARAM(code), reinterpret_cast<LPARAM>(item)));
    }
    BOOL SelectItem(HTREEITEM item)
    {
        return BOOL(SendMessageW(this->m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item)));
    }
    BOOL EnsureVisible(HTREEITEM item)
    {
        return BOOL(SendMessageW(this->m_hWnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item)));
    }
    // The previous height in pixels.
    [[nodiscard]] int SetItemHeight(int height) { return int(SendMessageW(this->m_hWnd, TVM_SETITEMHEIGHT, WPARAM(height), 0)); }
    // kind: TVSIL_NORMAL or TVSIL_STATE; the previous list.
    HIMAGELIST SetImageList(HIMAGELIST list, int kind)
    {
        return reinterpret_cast<HIMAGELIST>(
            SendMessageW(this->m_hWnd, TVM_SETIMAGELIST, WPARAM(kind), reinterpret_cast<LPARAM>(list)));
    }
};

class CComboBox : public CCtrlImpl<CComboBox, CComboBoxT<CWnd>> {
public:
    explicit CComboBox(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return L"COMBOBOX"; }
};

class CListBox : public CCtrlImpl<CListBox, CListBoxT<CWnd>> {
public:
    explicit CListBox(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return L"LISTBOX"; }
};

class CListViewCtrl : public CCtrlImpl<CListViewCtrl, CListViewCtrlT<CWnd>> {
public:
    explicit CListViewCtrl(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return WC_LISTVIEWW; }
};

class CTreeViewCtrl : public CCtrlImpl<CTreeViewCtrl, CTreeViewCtrlT<CWnd>> {
public:
    explicit CTreeViewCtrl(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return WC_TREEVIEWW; }
};

class CTreeViewCtrlEx : public CCtrlImpl<CTreeViewCtrlEx, CTreeViewCtrlT<CWnd>> {
public:
    explicit CTreeViewCtrlEx(HWND existing = nullptr) : CCtrlImpl(existing) {}
    static const wchar_t* ControlClassName() { return WC_TREEVIEWW; }
};

// Borrowing wrappers: the typed calls on a list some other object owns.
using CComboBoxRef = CComboBoxT<CWindowRef>;
using CListViewRef = CListViewCtrlT<CWindowRef>;
using CTreeViewRef = CTreeViewCtrlT<CWindowRef>;

} // namespace Velmorak::Zuli
