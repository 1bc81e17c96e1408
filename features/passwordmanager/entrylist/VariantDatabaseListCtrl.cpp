// Velmorak::Zuli::CVariantDatabaseListCtrl.
#include "features/passwordmanager/entrylist/VariantDatabaseListCtrl.h"
#include <cstdio>

namespace Velmorak::Zuli {

HWND CVariantDatabaseListCtrl::Create(HWND parent, int id)
{
    const DWORD style = WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_TABSTOP | LVS_REPORT |
                        LVS_SHOWSELALWAYS | LVS_NOCOLUMNHEADER;
    RECT rect = {0, 0, 10, 10};
    HWND hwnd = CreateAndTag(parent, &rect, L"", style, 0, reinterpret_cast<HMENU>(static_cast<INT_PTR>(id)));
    if (hwnd)
        ModifyStyleEx(0, WS_EX_CLIENTEDGE, SWP_FRAMECHANGED);
    return hwnd;
}

LRESULT CVariantDatabaseListCtrl::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* header = message == WM_NOTIFY ? reinterpret_cast<NMHDR*>(lParam) : nullptr;
    if (header && header->hwndFrom == m_hWnd && header->code == UINT(LVN_DELETEALLITEMS))
        return TRUE; // a refill would otherwise send its parent one notice per row it removes
    return CExtListCtrl::OnMessage(message, wParam, lParam);
}

int CVariantDatabaseListCtrl::GetFocusedRow() const
{
    return int(SendMessageW(m_hWnd, LVM_GETNEXTITEM, WPARAM(-1), MAKELPARAM(LVNI_FOCUSED, 0)));
}

std::vector<int> CVariantDatabaseListCtrl::GetSelectedRows() const
{
    std::vector<int> rows;
    for (int row = -1; (row = int(SendMessageW(m_hWnd, LVM_GETNEXTITEM, WPARAM(row), MAKELPARAM(LVNI_SELECTED, 0)))) >= 0;)
        rows.push_back(row);
    return rows;
}

int CVariantDatabaseListCtrl::FocusRow(int row, bool select)
{
    const int count = GetItemCount();
    if (count <= 0)
        return 0;
    LVITEMW state = {};
    state.stateMask = LVIS_FOCUSED;
    const int focused = GetFocusedRow();
    if (focused >= 0)
        SetItemState(focused, state);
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
    for (int row : GetSelectedRows())
        (void)SetRowSelected(row, false);  // 0 only for a row that does not exist
}

CVariantDatabaseListCtrl::CRedrawHold::CRedrawHold(CVariantDatabaseListCtrl& list)
    : m_list(list), m_outermost(list.m_redrawHolds++ == 0 && list.m_hWnd)
{
    if (!m_outermost)
        return;
    m_wasVisible = (GetWindowLongW(m_list.m_hWnd, GWL_STYLE) & WS_VISIBLE) != 0;
    SendMessageW(m_list.m_hWnd, WM_SETREDRAW, FALSE, 0);
}

CVariantDatabaseListCtrl::CRedrawHold::~CRedrawHold()
{
    --m_list.m_redrawHolds;
    if (!m_outermost || !m_list.m_hWnd)
        return;
    SendMessageW(m_list.m_hWnd, WM_SETREDRAW, TRUE, 0);
    // turning drawing back on also marks the window visible: a hidden list stays hidden
    if (!m_wasVisible)
        SetWindowLongW(m_list.m_hWnd, GWL_STYLE, GetWindowLongW(m_list.m_hWnd, GWL_STYLE) & ~LONG(WS_VISIBLE));
    else
        RedrawWindow(m_list.m_hWnd, nullptr, nullptr, RDW_ERASE | RDW_FRAME | RDW_INVALIDATE | RDW_ALLCHILDREN);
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
        (void)InsertColumn(0, column);  // the new index is not needed; a failed insert leaves the column out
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
        (void)InsertColumn(index++, column);  // the new index is not needed; a failed insert leaves the column out
    }
}

} // namespace Velmorak::Zuli
