// Test helper: the texts and images of a list view's rows, read as any program reads them.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>

namespace Velmorak {

inline std::wstring ListItemText(HWND list, int row, int column)
{
    wchar_t buffer[512] = {};
    LVITEMW item = {};
    item.iSubItem = column;
    item.pszText = buffer;
    item.cchTextMax = 512;
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(row), reinterpret_cast<LPARAM>(&item));
    return buffer;
}

inline int ListItemImage(HWND list, int row)
{
    LVITEMW item = {};
    item.mask = LVIF_IMAGE;
    item.iItem = row;
    SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
    return item.iImage;
}

} // namespace Velmorak
