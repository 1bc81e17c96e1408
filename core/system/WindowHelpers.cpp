// Client sizing, simple fonts and the visual-style test.
#include "core/system/WindowHelpers.h"
#include "core/system/Library.h"
#include "core/base/Result.h"

namespace Velmorak {

BOOL SetClientSize(HWND window, int width, int height)
{
    RECT client, outer;
    GetClientRect(window, &client);
    GetWindowRect(window, &outer);
    int newWidth = (outer.right - outer.left) - (client.right - client.left) + width;
    int newHeight = (outer.bottom - outer.top) - (client.bottom - client.top) + height;
    return SetWindowPos(window, nullptr, 0, 0, newWidth, newHeight, SWP_NOMOVE);
}

HFONT CreateSimpleFont(const wchar_t* face, int height, int weight, BOOL italic, BOOL underline)
{
    return CreateFontW(height, 0, 0, 0, weight, italic, underline, FALSE, DEFAULT_CHARSET,
                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY, DEFAULT_PITCH, face);
}

bool QueryAppThemed()
{
    // from the system folder only: a uxtheme.dll beside the program or in the current folder
    // must not be loaded in its place
    wchar_t path[MAX_PATH];
    UINT n = GetSystemDirectoryW(path, MAX_PATH);
    const wchar_t name[] = L"\\uxtheme.dll";
    if (n == 0 || n + sizeof(name) / sizeof(name[0]) > MAX_PATH)
        return false;
    lstrcpyW(path + n, name);
    CLibrary uxtheme;
    if (uxtheme.Load(path) != RESULT_SUCCESS)
        return false;
    using IsAppThemedFunc = BOOL(WINAPI*)();
    auto isAppThemed =
        reinterpret_cast<IsAppThemedFunc>(reinterpret_cast<void*>(GetProcAddress(uxtheme.Handle(), "IsAppThemed")));
    return isAppThemed && isAppThemed();
}

} // namespace Velmorak
