// Test helper: files dropped on a window as Explorer drops them, with a posted WM_DROPFILES.
#pragma once
#include <windows.h>
#include <shlobj.h>
#include <cstring>
#include <string>
#include <vector>

namespace Velmorak::Shredder {

// The paths after a DROPFILES header, wide, the list ending with two zeros; the window's
// handler owns the memory once the message arrives.
inline void PostDrop(HWND target, const std::vector<std::wstring>& paths)
{
    size_t chars = 1;
    for (const std::wstring& path : paths)
        chars += path.size() + 1;
    HGLOBAL memory = GlobalAlloc(GHND, sizeof(DROPFILES) + chars * sizeof(wchar_t));
    auto* header = static_cast<DROPFILES*>(GlobalLock(memory));
    header->pFiles = sizeof(DROPFILES);
    header->fWide = TRUE;
    auto* out = reinterpret_cast<wchar_t*>(header + 1);
    for (const std::wstring& path : paths) {
        memcpy(out, path.c_str(), (path.size() + 1) * sizeof(wchar_t));
        out += path.size() + 1;
    }
    *out = 0;
    GlobalUnlock(memory);
    PostMessageW(target, WM_DROPFILES, WPARAM(memory), 0);
}

} // namespace Velmorak::Shredder
