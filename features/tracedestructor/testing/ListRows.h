// Test helper: the texts and images of a list view's rows, read as any program reads them.
#pragma once
#include <windows.h>
#include <commctrl.h>
#include <string>
#include <vector>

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

// Every text a window shows through its child windows, list rows included (up to four columns),
// that holds a string-table key ("IDS_") instead of its text.
inline BOOL CALLBACK CollectRawKeys(HWND child, LPARAM out)
{
    auto& keys = *reinterpret_cast<std::vector<std::wstring>*>(out);
    wchar_t text[512] = {};
    GetWindowTextW(child, text, 512);
    if (wcsstr(text, L"IDS_"))
        keys.push_back(text);
    wchar_t kind[64] = {};
    GetClassNameW(child, kind, 64);
    if (_wcsicmp(kind, WC_LISTVIEWW) == 0) {
        const int rows = int(SendMessageW(child, LVM_GETITEMCOUNT, 0, 0));
        for (int row = 0; row < rows; ++row)
            for (int column = 0; column < 4; ++column) {
                const std::wstring cell = ListItemText(child, row, column);
                if (cell.find(L"IDS_") != std::wstring::npos)
                    keys.push_back(cell);
            }
    }
    return TRUE;
}

inline std::vector<std::wstring> RawKeysShown(HWND window)
{
    std::vector<std::wstring> found;
    EnumChildWindows(window, CollectRawKeys, reinterpret_cast<LPARAM>(&found));
    return found;
}

} // namespace Velmorak
