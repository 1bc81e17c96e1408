// The menu popup window a test opened. Test programs share one display and run side by side, so
// a search of the whole desktop may find another program's menu and drive it instead.
#pragma once
#include <windows.h>

namespace Velmorak {
namespace TestPopupMenu {

// The first visible menu popup (class "#32768") of the process, by default this one; null when
// it shows none.
inline HWND FindVisible(DWORD process = GetCurrentProcessId())
{
    for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w; w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(w, &owner);
        if (owner == process && IsWindowVisible(w))
            return w;
    }
    return nullptr;
}

} // namespace TestPopupMenu
} // namespace Velmorak
