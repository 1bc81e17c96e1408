// The stub's small window functions.
#include "sfx/common/SfxWindow.h"
#include "sfx/common/SfxBlock.h"
#include "sfx/common/SfxPath.h"
#include "sfx/common/SfxSystem.h"
#include "core/base/Result.h"
#include <commdlg.h>
#include <shlobj.h>
#include <cstring>

namespace Velmorak {
namespace Sfx {

namespace {

const int kResStringBytes = 32000;
const int kDlgItemBytes = 65535;

int CALLBACK StartAtFolder(HWND window, UINT message, LPARAM, LPARAM data)
{
    if (message == BFFM_INITIALIZED && data)
        SendMessageA(window, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

BOOL CALLBACK SetFontOnChild(HWND child, LPARAM font)
{
    if (!(GetWindowLongA(child, GWL_STYLE) & WS_POPUP))
        SendMessageA(child, WM_SETFONT, WPARAM(font), FALSE);
    return TRUE;
}

} // namespace

CSfxString LoadResString(UINT id, HINSTANCE instance)
{
    CSfxString text;
    char* buffer = text.GetBuffer(kResStringBytes);
    if (buffer && LoadStringA(instance, id, buffer, kResStringBytes) <= 0)
        buffer[0] = 0;
    text.ReleaseBuffer();
    return text;
}

CSfxString GetDlgItemString(HWND window, int id)
{
    CSfxString text;
    char* buffer = text.GetBuffer(kDlgItemBytes);
    if (buffer && !GetDlgItemTextA(window, id, buffer, kDlgItemBytes + 1))
        buffer[0] = 0;
    text.ReleaseBuffer();
    return text;
}

int GetWindowTextUtf8(HWND window, char* buffer, int size)
{
    if (!buffer || size <= 0)
        return 0;
    buffer[0] = 0;
    CSfxString utf8;
    if (IsWindows9x() || IsWindowsNT4()) {
        const int length = GetWindowTextLengthA(window);
        CSfxBlock<char> narrow(size_t(length) + 1);
        CSfxWide wide;
        if (!narrow.Get())
            return 0;
        narrow.Get()[GetWindowTextA(window, narrow.Get(), length + 1)] = 0;
        if (wide.FromAnsi(narrow.Get()))
            utf8 = WideToUtf8(wide.Get());
    } else {
        const int length = GetWindowTextLengthW(window);
        CSfxBlock<wchar_t> wide(size_t(length) + 1);
        if (!wide.Get())
            return 0;
        wide.Get()[GetWindowTextW(window, wide.Get(), length + 1)] = 0;
        utf8 = WideToUtf8(wide.Get());
    }
    // a character is given whole or not at all
    int n = utf8.GetLength() < size - 1 ? utf8.GetLength() : size - 1;
    while (n > 0 && n < utf8.GetLength() && (static_cast<unsigned char>(utf8[n]) & 0xC0) == 0x80)
        --n;
    memcpy(buffer, utf8.c_str(), size_t(n));
    buffer[n] = 0;
    return n;
}

RECT GetChildRect(HWND window)
{
    RECT rect = {};
    GetWindowRect(window, &rect);
    if (HWND parent = GetParent(window))
        MapWindowPoints(HWND_DESKTOP, parent, reinterpret_cast<POINT*>(&rect), 2);
    return rect;
}

void SetFontOnChildren(HWND window, HFONT font) { EnumChildWindows(window, &SetFontOnChild, LPARAM(font)); }

int BrowseSaveFile(HWND owner, const char* title, const CSfxStringArray& filters, const char* initialFolder,
                   const char* defaultExtension, CSfxString& file)
{
    // each filter followed by a zero byte, the list by one more
    int filterBytes = 1;
    for (int i = 0; i < filters.GetCount(); ++i)
        filterBytes += filters.GetAt(i).GetLength() + 1;
    CSfxBlock<char> filterList(size_t(filterBytes) + 1);
    if (!filterList.Get())
        return RESULT_MEMORY_LOW;
    char* put = filterList.Get();
    for (int i = 0; i < filters.GetCount(); ++i) {
        const CSfxString entry = filters.GetAt(i);
        memcpy(put, entry.c_str(), size_t(entry.GetLength()) + 1);
        put += entry.GetLength() + 1;
    }
    *put = 0;

    char path[MAX_PATH + 1] = {};
    const CSfxString given = ToWindowsPath(GetFileName(file));
    if (given.GetLength() < MAX_PATH)
        memcpy(path, given.c_str(), size_t(given.GetLength()));
    const CSfxString folder = ToWindowsPath(StripTrailingSlash(initialFolder));
    OPENFILENAMEA dialog = {};
    dialog.lStructSize = sizeof(dialog);
    dialog.hwndOwner = owner;
    dialog.lpstrFilter = filters.GetCount() ? filterList.Get() : nullptr;
    dialog.lpstrFile = path;
    dialog.nMaxFile = MAX_PATH;
    dialog.lpstrInitialDir = folder.IsEmpty() ? nullptr : folder.c_str();
    dialog.lpstrTitle = title;
    dialog.lpstrDefExt = defaultExtension && *defaultExtension ? defaultExtension : nullptr;
    dialog.Flags = OFN_LONGNAMES | OFN_EXPLORER | OFN_NOCHANGEDIR | OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT;
    if (!GetSaveFileNameA(&dialog))
        return CommDlgExtendedError() ? RESULT_ERROR : RESULT_USER_CANCELED;
    file = ToInternalPath(path);
    return RESULT_SUCCESS;
}

int BrowseFolder(HWND owner, const char* title, CSfxString& folder)
{
    const CSfxString start = ToWindowsPath(StripTrailingSlash(folder));
    BROWSEINFOA browse = {};
    browse.hwndOwner = owner;
    browse.lpszTitle = title;
    browse.ulFlags = BIF_RETURNONLYFSDIRS;
    browse.lpfn = &StartAtFolder;
    browse.lParam = start.IsEmpty() ? 0 : LPARAM(start.c_str());
    LPITEMIDLIST chosen = SHBrowseForFolderA(&browse);
    if (!chosen)
        return RESULT_ERROR;
    char path[MAX_PATH + 1] = {};
    const BOOL named = SHGetPathFromIDListA(chosen, path);
    CoTaskMemFree(chosen);
    if (!named || !path[0])
        return RESULT_ERROR;
    folder = AddTrailingSlash(ToInternalPath(path));
    return RESULT_SUCCESS;
}

namespace {

// A movable block with the bytes, for SetClipboardData; null when there is no memory.
HGLOBAL ClipboardBlock(const void* bytes, size_t size)
{
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
    void* data = block ? GlobalLock(block) : nullptr;
    if (!data) {
        if (block)
            GlobalFree(block);
        return nullptr;
    }
    memcpy(data, bytes, size);
    GlobalUnlock(block);
    return block;
}

// Empties the clipboard and puts the formats' blocks on it; the clipboard owns a block it took.
int PutOnClipboard(const UINT* formats, HGLOBAL* blocks, int count)
{
    int result = RESULT_ERROR;
    if (OpenClipboard(nullptr)) {
        if (EmptyClipboard()) {
            result = RESULT_SUCCESS;
            for (int i = 0; i < count; ++i) {
                if (blocks[i] && SetClipboardData(formats[i], blocks[i]))
                    blocks[i] = nullptr;
                else
                    result = RESULT_ERROR;
            }
        }
        CloseClipboard();
    }
    for (int i = 0; i < count; ++i)
        if (blocks[i])
            GlobalFree(blocks[i]);
    return result;
}

} // namespace

int CopyTextToClipboard(const char* text)
{
    const UINT formats[] = {CF_TEXT};
    HGLOBAL blocks[] = {ClipboardBlock(text ? text : "", (text ? strlen(text) : 0) + 1)};
    return PutOnClipboard(formats, blocks, 1);
}

int CopyTextToClipboard(const wchar_t* text)
{
    const wchar_t* wide = text ? text : L"";
    const int bytes = WideCharToMultiByte(CP_ACP, 0, wide, -1, nullptr, 0, nullptr, nullptr);
    CSfxString ansi;
    char* buffer = bytes > 0 ? ansi.GetBuffer(bytes) : nullptr;
    if (buffer && WideCharToMultiByte(CP_ACP, 0, wide, -1, buffer, bytes, nullptr, nullptr) <= 0)
        buffer[0] = 0;
    ansi.ReleaseBuffer();
    const UINT formats[] = {CF_UNICODETEXT, CF_TEXT};
    HGLOBAL blocks[] = {ClipboardBlock(wide, (wcslen(wide) + 1) * sizeof(wchar_t)),
                        ClipboardBlock(ansi.c_str(), size_t(ansi.GetLength()) + 1)};
    return PutOnClipboard(formats, blocks, 2);
}

} // namespace Sfx
} // namespace Velmorak
