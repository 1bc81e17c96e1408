// Velmorak::Zuli::CVariantDatabaseListCtrl.
#include "features/passwordmanager/entrylist/VariantDatabaseListCtrl.h"
#include <cstdio>

namespace Velmorak::Zuli {

HWND CVariantDatabaseListCtrl::Create(HWND parent, int id)
{
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP | LVS_REPORT |
                        LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
    RECT rect = {0, 0, 10, 10};
    HWND hwnd = CWnd::Create(parent, &rect, L"", style, 0, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
    if (hwnd)
        ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    return hwnd;
}

int CVariantDatabaseListCtrl::GetFocusedRow() const
{
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row)
        if (GetItemState(row, LVIS_FOCUSED) & LVIS_FOCUSED)
            return row;
    return -1;
}

int CVariantDatabaseListCtrl::FocusRow(int row, bool select)
{
    const int count = GetItemCount();
    if (count <= 0)
        return 0;
    LVITEMW state = {};
    state.stateMask = LVIS_FOCUSED;
    for (int i = 0; i < count; ++i)
        if (GetItemState(i, LVIS_FOCUSED) & LVIS_FOCUSED)
            SetItemState(i, state);
    if (row > count - 1)
        row = count - 1;
    if (row < 0)
        row = 0;
    state.state = LVIS_FOCUSED;
    if (select) {
        state.stateMask |= LVIS_SELECTED;
        state.state |= LVIS_SELECTED;
    }
    SetItemState(row, state);
    return 1;
}

int CVariantDatabaseListCtrl::SetRowSelected(int row, bool on)
{
    if (row < 0 || row >= GetItemCount())
        return 0;
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED;
    state.state = on ? LVIS_SELECTED : 0;
    return SetItemState(row, state) ? 1 : 0;
}

bool CVariantDatabaseListCtrl::IsRowSelected(int row)
{
    const bool selected = row >= 0 && (GetItemState(row, LVIS_SELECTED) & LVIS_SELECTED) != 0;
    char trace[64];
    snprintf(trace, sizeof(trace), "i=%d n=%d sel=%s", row, GetItemCount(), selected ? "TRUE" : "FALSE");
    OutputDebugStringA(trace);
    return selected;
}

void CVariantDatabaseListCtrl::ClearSelection()
{
    const int count = GetItemCount();
    for (int row = 0; row < count; ++row)
        SetRowSelected(row, false);
}

void CVariantDatabaseListCtrl::BuildColumns()
{
    for (int i = 0; i < 20; ++i)
        DeleteColumn(0);
    LVCOLUMNW column = {};
    if (m_columns.empty()) {
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.pszText = const_cast<wchar_t*>(L"?");
        column.cx = 300;
        InsertColumn(0, column);
        return;
    }
    int index = 0;
    for (CColumnConfig& config : m_columns) {
        if (!config.IsVisible())
            continue;
        const TStrW title = config.GetTitle();
        column.mask = LVCF_FMT | LVCF_TEXT | LVCF_WIDTH | LVCF_SUBITEM;
        column.fmt = config.GetFormat();
        column.pszText = const_cast<wchar_t*>(title.GetBuffer() ? title.GetBuffer() : L"");
        column.cx = config.GetWidth();
        column.iSubItem = config.GetId();
        InsertColumn(index++, column);
    }
}

} // namespace Velmorak::Zuli
