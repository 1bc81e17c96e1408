// Velmorak::Zuli::CVariantDatabaseListCtrl: a list view that shows the records of a variant
// database, one row per record that passes the owner's category filter; and the list-view layer
// it builds on.
#pragma once
#include "features/passwordmanager/entrylist/ColumnConfig.h"
#include "ui/controls/ListCtrls.h"
#include <vector>

namespace Velmorak::Zuli {

// The list view the database lists build on; it passes every message on to the list view.
class CExtListCtrl : public CCtrlImpl<CExtListCtrl, CListViewCtrlT<CWnd>> {
public:
    static const wchar_t* ControlClassName() { return WC_LISTVIEWW; }

    BOOL DeleteItem(int item) { return BOOL(SendMessageW(m_hWnd, LVM_DELETEITEM, WPARAM(item), 0)); }
    BOOL DeleteColumn(int column) { return BOOL(SendMessageW(m_hWnd, LVM_DELETECOLUMN, WPARAM(column), 0)); }
    BOOL SetColumnWidth(int column, int width)
    {
        return BOOL(SendMessageW(m_hWnd, LVM_SETCOLUMNWIDTH, WPARAM(column), MAKELPARAM(width, 0)));
    }
    // The item's state bits of the mask.
    UINT GetItemState(int item, UINT mask) const
    {
        return UINT(SendMessageW(m_hWnd, LVM_GETITEMSTATE, WPARAM(item), LPARAM(mask)));
    }
    // The item's data value; 0 for an item that does not exist.
    LPARAM GetItemData(int item) const
    {
        LVITEMW lv = {};
        lv.mask = LVIF_PARAM;
        lv.iItem = item;
        return GetItem(lv) ? lv.lParam : 0;
    }
    BOOL SetItemData(int item, LPARAM data)
    {
        LVITEMW lv = {};
        lv.mask = LVIF_PARAM;
        lv.iItem = item;
        lv.lParam = data;
        return SetItem(lv);
    }
};

// Codes of the owner's notification callback.
enum : int {
    LISTNOTIFY_SELECTION = 10,  // text: the record index, or "-1"
    LISTNOTIFY_CATEGORIES = 11, // text: the category to select in the owner's filter
    LISTNOTIFY_MODIFIED = 100,  // the database was modified
};

// What the editor callback answers.
enum : int {
    EDITENTRY_CANCELLED = 0,
    EDITENTRY_CHANGED = 1,  // changed, same name
    EDITENTRY_RENAMED = 2,  // new, or a changed name
    EDITENTRY_DELETE = 3,
};

// List mode 1: every row shows its record's small icon.
constexpr int LISTMODE_ICONS = 1;

class CVariantDatabaseListCtrl : public CExtListCtrl {
public:
    using NotifyCallback = void (*)(int code, const wchar_t* text, CVariantDatabaseListCtrl* list, UINT_PTR context);

    // The entry list's window: a multiple-selection report list without header, with a client
    // edge, as a child of the parent with the id. Null on failure.
    HWND Create(HWND parent, int id);
    // A parent built on CWnd hands the list the notice that all rows go, and the list answers
    // it: no notice per row follows, since nothing is kept per row.
    bool ReflectsNotification(int code) override { return code == int(LVN_DELETEALLITEMS); }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    void SetNotifyCallback(NotifyCallback callback, UINT_PTR context)
    {
        m_notify = callback;
        m_notifyContext = context;
    }
    void SetListMode(int mode) { m_listMode = mode; }
    [[nodiscard]] int GetListMode() const { return m_listMode; }
    // 0 by names, 1 by the date of last use.
    void SetSortType(int type) { m_sortType = type; }
    [[nodiscard]] int GetSortType() const { return m_sortType; }
    void SetColumnConfig(const std::vector<CColumnConfig>& columns) { m_columns = columns; }

    // The row whose state has LVIS_FOCUSED, or -1.
    [[nodiscard]] int GetFocusedRow() const;
    // The selected rows in row order.
    std::vector<int> GetSelectedRows() const;
    // Moves the focus to row min(row, count - 1), with select also the selection; 0 for an
    // empty list.
    [[nodiscard]] int FocusRow(int row, bool select);
    // 0 when the row does not exist.
    [[nodiscard]] int SetRowSelected(int row, bool on);
    bool IsRowSelected(int row);
    // Creates the list view's columns from the column configuration.
    void BuildColumns();

protected:
    // Holds the list view's drawing off while rows are rebuilt and shows the result once at the
    // end; nested holds leave it to the outermost. Without the hold the list view lays itself
    // out again after every inserted row, which makes a fill take time quadratic in the rows.
    class CRedrawHold {
    public:
        explicit CRedrawHold(CVariantDatabaseListCtrl& list);
        ~CRedrawHold();
        CRedrawHold(const CRedrawHold&) = delete;
        CRedrawHold& operator=(const CRedrawHold&) = delete;

    private:
        CVariantDatabaseListCtrl& m_list;
        bool m_outermost;
        bool m_wasVisible = false;
    };

    void Notify(int code, const wchar_t* text)
    {
        if (m_notify)
            m_notify(code, text, this, m_notifyContext);
    }
    void ClearSelection();

    NotifyCallback m_notify = nullptr;
    UINT_PTR m_notifyContext = 0;
    std::vector<CColumnConfig> m_columns;
    int m_listMode = 0;
    HIMAGELIST m_imageList = nullptr;
    int m_sortType = 0;
    int m_redrawHolds = 0;
};

} // namespace Velmorak::Zuli
