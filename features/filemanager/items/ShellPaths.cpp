// The long form of a path and a path compacted to a window's width.
#include "features/filemanager/items/ShellPaths.h"
#include "core/files/Path.h"
#include <shlwapi.h>
#include <vector>
#include <wchar.h>

namespace Velmorak {
namespace FileManager {

TStrW GetLongPath(const wchar_t* path)
{
    if (!path || !*path)
        return TStrW();
    wchar_t buffer[MAX_PATH] = {};
    const DWORD length = GetLongPathNameW(MakeBackslashPath(path), buffer, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return path;
    return wcschr(path, L'/') ? MakeSlashPath(buffer) : TStrW(buffer);
}

TStrW CompactPathForWindow(const wchar_t* path, HWND window)
{
    const TStrW text = MakeBackslashPath(path ? path : L"");
    RECT client = {};
    if (!window || !IsWindow(window) || !GetClientRect(window, &client))
        return text;
    // the call writes up to MAX_PATH characters whatever the text's length
    std::vector<wchar_t> buffer(size_t(text.GetLength()) + MAX_PATH + 1, L'\0');
    wmemcpy(buffer.data(), text.GetBuffer(), size_t(text.GetLength()));
    HDC dc = GetDC(window);
    if (!dc)
        return text;
    HFONT font = reinterpret_cast<HFONT>(SendMessageW(window, WM_GETFONT, 0, 0));
    HGDIOBJ previous = font ? SelectObject(dc, font) : nullptr;
    const BOOL compacted = PathCompactPathW(dc, buffer.data(), UINT(client.right - client.left));
    if (previous)
        SelectObject(dc, previous);
    ReleaseDC(window, dc);
    return compacted ? TStrW(buffer.data()) : text;
}

} // namespace FileManager
} // namespace Velmorak
