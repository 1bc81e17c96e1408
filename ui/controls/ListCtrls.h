// The list wrappers: combo box, list box, list view and tree view.
#pragma once
#include "ui/controls/CtrlImpl.h"

namespace Velmorak::Zuli {

template <class TBase>
class CComboBoxT : public TBase {
public:
    explicit CComboBoxT(HWND existing = nullptr) : TBase(existing) {}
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
    // Sub-item 0 inserts a new item (its index, -1 on failure); any other sub-item sets that
    // column's text of the item (the item index, -1 on failure). image -1: no image.
    int SetItemTextOrInsert(int item, int subItem, const wchar_t* text, int image = -1)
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
            return int(SendMessageW(this->m_hWnd, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&lv)));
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

} // namespace Velmorak::Zuli
