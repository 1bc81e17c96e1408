// The floor of a copy of many files under Wine: the same files copied with the fewest system
// calls a copy can make, for the benchmarks that copy, unpack or extract a tree.
#pragma once
#include "core/text/Str.h"
#include <windows.h>
#include <cwchar>

namespace Velmorak::Bench {

// Copies the tree below from ('\' form, final '\') to to (made here) with bare calls.
inline bool BareCopy(const TStrW& from, const TStrW& to)
{
    if (!CreateDirectoryW(to, nullptr))
        return false;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(from + L"*", &data);
    if (find == INVALID_HANDLE_VALUE)
        return false;
    static char buffer[65536];
    bool ok = true;
    do {
        if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L".."))
            continue;
        if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            ok = BareCopy(from + data.cFileName + L"\\", to + data.cFileName + L"\\");
            continue;
        }
        HANDLE in = CreateFileW(from + data.cFileName, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        HANDLE out = CreateFileW(to + data.cFileName, GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
        DWORD got = 0, put = 0;
        ok = in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE;
        while (ok && ReadFile(in, buffer, sizeof(buffer), &got, nullptr) && got)
            ok = WriteFile(out, buffer, got, &put, nullptr) && put == got;
        if (in != INVALID_HANDLE_VALUE)
            CloseHandle(in);
        if (out != INVALID_HANDLE_VALUE)
            CloseHandle(out);
    } while (ok && FindNextFileW(find, &data));
    FindClose(find);
    return ok;
}

} // namespace Velmorak::Bench
