// Narrow (ANSI code page) forms of paths and names.
#include "core/files/NarrowPath.h"
#include "core/base/Wipe.h"
#include <windows.h>
#include <cwchar>

namespace Velmorak {

bool SystemNeedsNarrowPaths()
{
    // The high bit of GetVersion is set on the Windows 95 line only.
    static const bool narrow = (GetVersion() & 0x80000000u) != 0;
    return narrow;
}

bool ConvertToExactAnsi(const wchar_t* text, TStrA& narrow)
{
    narrow.Empty();
    if (!text)
        return false;
    if (!*text)
        return true;
    BOOL defaulted = FALSE;
    const int bytes = WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, nullptr, 0, nullptr, &defaulted);
    CWipedBuffer<char> ansi(bytes > 0 ? size_t(bytes) : 0);
    if (!ansi.Get() || WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, text, -1, ansi.Get(), bytes, nullptr,
                                           &defaulted) != bytes || defaulted)
        return false;
    // Some code pages map several characters to one byte even without best fit: only a name
    // that comes back unchanged is the name that was checked.
    const int units = MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.Get(), -1, nullptr, 0);
    CWipedBuffer<wchar_t> back(units > 0 ? size_t(units) : 0);
    if (!back.Get() || MultiByteToWideChar(CP_ACP, MB_ERR_INVALID_CHARS, ansi.Get(), -1, back.Get(), units) != units ||
        wcscmp(back.Get(), text) != 0)
        return false;
    narrow = ansi.Get();
    return true;
}

bool MakeNarrowRetryPath(const wchar_t* path, TStrA& narrow)
{
    narrow.Empty();
    const DWORD error = GetLastError();
    const bool made = SystemNeedsNarrowPaths() && ConvertToExactAnsi(path, narrow);
    if (!made)
        SetLastError(error); // the wide call's failure is the one to report
    return made;
}

TStrW AnsiLookAlike(const wchar_t* text, int length)
{
    if (!text || length <= 0)
        return TStrW();
    // UTF-8 as the ANSI code page maps every character exactly (and takes no default character)
    if (GetACP() == CP_UTF8)
        return TStrW(text).Left(length);
    const int bytes = WideCharToMultiByte(CP_ACP, 0, text, length, nullptr, 0, "_", nullptr);
    CWipedBuffer<char> ansi(bytes > 0 ? size_t(bytes) : 0);
    if (!ansi.Get() || WideCharToMultiByte(CP_ACP, 0, text, length, ansi.Get(), bytes, "_", nullptr) != bytes)
        return TStrW();
    const int units = MultiByteToWideChar(CP_ACP, 0, ansi.Get(), bytes, nullptr, 0);
    CWipedBuffer<wchar_t> wide(units > 0 ? size_t(units) + 1 : 0);
    if (!wide.Get() || MultiByteToWideChar(CP_ACP, 0, ansi.Get(), bytes, wide.Get(), units) != units)
        return TStrW();
    wide.Get()[units] = 0;
    return TStrW(wide.Get());
}

} // namespace Velmorak
