// The form's operations on list views, tree views, combo boxes and tool bars.
#include "ui/form/FormOperations.h"
#include "ui/controls/BarCtrls.h"
#include "ui/controls/DDEdit.h"
#include "ui/controls/ListCtrls.h"

namespace Velmorak::Zuli {

namespace {

// The list view's columns after the first that FillListView fills at most.
constexpr int LIST_LAST_COLUMN = 99;

int CALLBACK CompareListData(LPARAM a, LPARAM b, LPARAM sort)
{
    int first = int(a);
    int second = int(b);
    return reinterpret_cast<IListComparer*>(sort)->Compare(&first, &second);
}

int ItemData(HWND list, int item)
{
    LVITEMW lv = {};
    lv.mask = LVIF_PARAM;
    lv.iItem = item;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&lv));
    return int(lv.lParam);
}

int TreeItemData(HWND tree, HTREEITEM item)
{
    TVITEMW tv = {};
    tv.mask = TVIF_PARAM | TVIF_HANDLE;
    tv.hItem = item;
    SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&tv));
    return int(tv.lParam);
}

HTREEITEM NextTreeItem(HWND tree, UINT flag, HTREEITEM item)
{
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, flag, reinterpret_cast<LPARAM>(item)));
}

} // namespace

int CFormControls::IconIndexOf(IListEntry& entry)
{
    TStrW source = entry.GetIconSource();
    if (source.IsEmpty())
        return -1;
    int index = GetSmallIcons().GetIconIndex(source);
    // the large cache keeps the same icons for the views that show them large
    (void)GetLargeIcons().GetIconIndex(source);
    return index;
}

int CFormControls::FillListView(int id, const CListEntries* entries, BOOL append)
{
    CWnd* control = GetControl(id);
    if (dynamic_cast<CListViewCtrl*>(control))
        return FillList(control->GetHandle(), entries, append);
    if (dynamic_cast<CTreeViewCtrl*>(control) || dynamic_cast<CTreeViewCtrlEx*>(control))
        return FillTree(control->GetHandle(), entries);
    return 0;
}

int CFormControls::FillList(HWND list, const CListEntries* entries, BOOL append)
{
    LockWindowUpdate(list);
    if (!append)
        SendMessageW(list, LVM_DELETEALLITEMS, 0, 0);
    for (int i = 0; entries && i < entries->GetCount(); ++i) {
        IListEntry& entry = *entries->GetAt(i);
        TStrW first = entry.GetColumnText(0);
        LVITEMW item = {};
        item.mask = LVIF_TEXT;
        item.iItem = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        item.pszText = const_cast<wchar_t*>(first.GetBuffer() ? first.GetBuffer() : L"");
        int index = int(SendMessageW(list, LVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&item)));
        if (index < 0)
            continue;
        LVITEMW data = {};
        data.mask = LVIF_PARAM;
        data.iItem = index;
        data.lParam = LPARAM(entry.GetData());
        SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&data));
        // The columns end at the first empty text, even when a later column has one.
        for (int column = 1; column <= LIST_LAST_COLUMN; ++column) {
            TStrW text = entry.GetColumnText(column);
            if (text.IsEmpty())
                break;
            LVITEMW sub = {};
            sub.mask = LVIF_TEXT;
            sub.iItem = index;
            sub.iSubItem = column;
            sub.pszText = const_cast<wchar_t*>(text.GetBuffer());
            SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&sub));
        }
        int image = IconIndexOf(entry);
        if (!entry.GetIconSource().IsEmpty()) {
            LVITEMW picture = {};
            picture.mask = LVIF_IMAGE;
            picture.iItem = index;
            picture.iImage = image;
            SendMessageW(list, LVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&picture));
        }
    }
    return LockWindowUpdate(nullptr);
}

int CFormControls::FillTree(HWND tree, const CListEntries* entries)
{
    if (!entries)
        return 0;
    for (int i = 0; i < entries->GetCount(); ++i) {
        IListEntry& entry = *entries->GetAt(i);
        TStrW text = entry.GetColumnText(-1);
        int image = IconIndexOf(entry);
        TVINSERTSTRUCTW insert = {};
        insert.hParent = TVI_ROOT;
        insert.hInsertAfter = TVI_LAST;
        insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_PARAM | TVIF_SELECTEDIMAGE;
        insert.item.pszText = const_cast<wchar_t*>(text.GetBuffer() ? text.GetBuffer() : L"");
        insert.item.iImage = image;
        insert.item.iSelectedImage = image;
        insert.item.lParam = LPARAM(entry.GetData());
        SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
    }
    return entries->GetCount();
}

void CFormControls::SetListColumns(int id, const TArray<TStrW>& titles, const CDataValues& widths)
{
    auto* list = dynamic_cast<CListViewCtrl*>(GetControl(id));
    if (!list)
        return;
    HWND window = list->GetHandle();
    SendMessageW(window, LVM_DELETEALLITEMS, 0, 0);
    for (int i = 0; i < titles.GetCount() && i < widths.GetCount(); ++i) {
        LVCOLUMNW column = {};
        column.mask = LVCF_FMT | LVCF_TEXT;
        column.fmt = LVCFMT_LEFT;
        column.pszText = const_cast<wchar_t*>(titles[i].GetBuffer() ? titles[i].GetBuffer() : L"");
        if (widths[i] != -1) {
            column.mask |= LVCF_WIDTH;
            column.cx = widths[i];
        }
        SendMessageW(window, LVM_INSERTCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&column));
    }
}

void CFormControls::SortListView(int id, IListComparer* comparer)
{
    auto* list = dynamic_cast<CListViewCtrl*>(GetControl(id));
    if (list && comparer)
        SendMessageW(list->GetHandle(), LVM_SORTITEMS, reinterpret_cast<WPARAM>(comparer),
                     reinterpret_cast<LPARAM>(CompareListData));
}

void CFormControls::SelectListItems(int id, const CDataValues& values)
{
    if (values.IsEmpty())
        return;
    CWnd* control = GetControl(id);
    if (dynamic_cast<CListViewCtrl*>(control)) {
        HWND list = control->GetHandle();
        LVITEMW state = {};
        state.stateMask = LVIS_SELECTED;
        int item = -1;
        while ((item = int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(item), LVNI_SELECTED))) >= 0)
            SendMessageW(list, LVM_SETITEMSTATE, WPARAM(item), reinterpret_cast<LPARAM>(&state));
        int count = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        for (item = 0; item < count; ++item) {
            if (values.Find(ItemData(list, item)) < 0)
                continue;
            state.state = LVIS_SELECTED;
            SendMessageW(list, LVM_SETITEMSTATE, WPARAM(item), reinterpret_cast<LPARAM>(&state));
            SendMessageW(list, LVM_ENSUREVISIBLE, WPARAM(item), FALSE);
            break;
        }
    } else if (dynamic_cast<CTreeViewCtrl*>(control) || dynamic_cast<CTreeViewCtrlEx*>(control)) {
        HWND tree = control->GetHandle();
        for (HTREEITEM item = NextTreeItem(tree, TVGN_ROOT, nullptr); item; item = NextTreeItem(tree, TVGN_NEXT, item)) {
            if (TreeItemData(tree, item) != values[0])
                continue;
            SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
            SendMessageW(tree, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
            break;
        }
    }
}

void CFormControls::GetSelectedItems(int id, CDataValues& values)
{
    CWnd* control = GetControl(id);
    if (dynamic_cast<CTreeViewCtrl*>(control) || dynamic_cast<CTreeViewCtrlEx*>(control)) {
        HWND tree = control->GetHandle();
        if (HTREEITEM caret = NextTreeItem(tree, TVGN_CARET, nullptr))
            values.Add(TreeItemData(tree, caret));
    } else if (dynamic_cast<CListViewCtrl*>(control)) {
        HWND list = control->GetHandle();
        int item = -1;
        while ((item = int(SendMessageW(list, LVM_GETNEXTITEM, WPARAM(item), LVNI_SELECTED))) >= 0)
            values.Add(ItemData(list, item));
    }
}

int CFormControls::GetSelectedIndex(int id)
{
    CWnd* control = GetControl(id);
    if (dynamic_cast<CDDEdit*>(control))
        return int(SendMessageW(control->GetHandle(), EM_GETSEL, 0, 0));
    if (dynamic_cast<CComboBox*>(control))
        return int(SendMessageW(control->GetHandle(), CB_GETCURSEL, 0, 0));
    CDataValues selected;
    GetSelectedItems(id, selected);
    return selected.IsEmpty() ? -1 : selected[0];
}

void CFormControls::SetEditSelection(int id, int start, int end, BOOL keepScroll)
{
    CWnd* control = GetControl(id);
    if (dynamic_cast<CDDEdit*>(control)) {
        SendMessageW(control->GetHandle(), EM_SETSEL, WPARAM(start), LPARAM(end));
        if (!keepScroll)
            SendMessageW(control->GetHandle(), EM_SCROLLCARET, 0, 0);
    } else if (dynamic_cast<CComboBox*>(control)) {
        SendMessageW(control->GetHandle(), CB_SETCURSEL, WPARAM(start), 0);
    } else {
        CDataValues one;
        one.SetCompareFunction(CompareIntElements);
        one.Add(start);
        SelectListItems(id, one);
    }
}

void CFormControls::SetComboItems(int id, const TArray<TStrW>* texts)
{
    auto* combo = dynamic_cast<CComboBox*>(GetControl(id));
    if (!combo)
        return;
    HWND window = combo->GetHandle();
    SendMessageW(window, CB_RESETCONTENT, 0, 0);
    for (int i = 0; texts && i < texts->GetCount(); ++i)
        SendMessageW(window, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>((*texts)[i].GetBuffer()));
}

HWND CFormControls::ToolBarWindow(int toolBarId)
{
    auto* toolBar = dynamic_cast<CToolBarCtrl*>(GetControl(toolBarId));
    return toolBar ? toolBar->GetHandle() : nullptr;
}

int CFormControls::AddToolBarButton(int toolBarId, int buttonId, int image, const wchar_t* text)
{
    HWND toolBar = ToolBarWindow(toolBarId);
    if (!toolBar)
        return 0;
    int command = NextToolbarCommand();
    MapCommand(command, buttonId);
    TBBUTTON button = {};
    button.iBitmap = image;
    button.idCommand = command;
    button.fsState = TBSTATE_ENABLED;
    button.fsStyle = BTNS_AUTOSIZE;
    button.iString = text && *text ? reinterpret_cast<INT_PTR>(text) : -1;
    SendMessageW(toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    return int(SendMessageW(toolBar, TB_ADDBUTTONSW, 1, reinterpret_cast<LPARAM>(&button)));
}

void CFormControls::AddToolBarSeparator(int toolBarId)
{
    HWND toolBar = ToolBarWindow(toolBarId);
    if (!toolBar)
        return;
    TBBUTTON separator = {};
    separator.fsStyle = BTNS_SEP;
    SendMessageW(toolBar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    WPARAM at = WPARAM(SendMessageW(toolBar, TB_BUTTONCOUNT, 0, 0));
    SendMessageW(toolBar, TB_INSERTBUTTONW, at, reinterpret_cast<LPARAM>(&separator));
}

void CFormControls::ShowToolBarButton(int toolBarId, int buttonId, BOOL show)
{
    if (HWND toolBar = ToolBarWindow(toolBarId))
        SendMessageW(toolBar, TB_HIDEBUTTON, WPARAM(CommandFromControlId(buttonId)), MAKELPARAM(!show, 0));
}

void CFormControls::EnableToolBarButton(int toolBarId, int buttonId, BOOL enable)
{
    if (HWND toolBar = ToolBarWindow(toolBarId))
        SendMessageW(toolBar, TB_ENABLEBUTTON, WPARAM(CommandFromControlId(buttonId)), MAKELPARAM(LOWORD(enable), 0));
}

void CFormControls::SetToolBarImageLists(int toolBarId, HIMAGELIST normal, HIMAGELIST hot, HIMAGELIST disabled)
{
    HWND toolBar = ToolBarWindow(toolBarId);
    if (!toolBar)
        return;
    if (normal)
        SendMessageW(toolBar, TB_SETIMAGELIST, 0, reinterpret_cast<LPARAM>(normal));
    if (hot)
        SendMessageW(toolBar, TB_SETHOTIMAGELIST, 0, reinterpret_cast<LPARAM>(hot));
    if (disabled)
        SendMessageW(toolBar, TB_SETDISABLEDIMAGELIST, 0, reinterpret_cast<LPARAM>(disabled));
}

} // namespace Velmorak::Zuli
