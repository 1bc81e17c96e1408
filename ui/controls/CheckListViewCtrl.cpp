// The check list's clicks and space key: the selected entries follow the one that changes.
#include "ui/controls/CheckListViewCtrl.h"
#include <windowsx.h>

namespace Velmorak::Zuli {

namespace {

// Ctrl held: only the entry under the pointer or the focus changes.
bool ControlHeld()
{
    return GetKeyState(VK_CONTROL) < 0;
}

} // namespace

LRESULT CCheckListViewCtrl::OnCreate(UINT message, WPARAM wParam, LPARAM lParam, BOOL&)
{
    // the check boxes need the list view's window, made by its own creation
    const LRESULT result = DefWindowProc(message, wParam, lParam);
    SetExtendedListViewStyle(0, GetExtendedLVStyle());
    return result;
}

LRESULT CCheckListViewCtrl::OnButtonDown(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    handled = FALSE;
    LVHITTESTINFO hit = {};
    hit.pt.x = GET_X_LPARAM(lParam);
    hit.pt.y = GET_Y_LPARAM(lParam);
    const int item = int(SendMessageW(m_hWnd, LVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (item != -1 && (hit.flags & LVHT_ONITEMSTATEICON) && !ControlHeld())
        CheckSelectedItems(item);
    return 0;
}

LRESULT CCheckListViewCtrl::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    handled = FALSE;
    if (wParam != VK_SPACE)
        return 0;
    const int item = GetNextItem(-1, LVNI_FOCUSED);
    if (item != -1 && !ControlHeld())
        CheckSelectedItems(item);
    return 0;
}

} // namespace Velmorak::Zuli
