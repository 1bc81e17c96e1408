// CFindFile: one directory search (FindFirstFile/FindNextFile), closed when it goes away.
#pragma once
#include <windows.h>

namespace Velmorak {

// Searches with the wide functions. Only on the Windows 95 line, when the wide search cannot
// start, with the narrow ones on the exact ANSI form of the pattern (MakeNarrowRetryPath), each
// entry converted to the wide form.
class CFindFile {
public:
    CFindFile() : m_handle(INVALID_HANDLE_VALUE), m_narrow(false) {}
    ~CFindFile() { Close(); }
    CFindFile(const CFindFile&) = delete;
    CFindFile& operator=(const CFindFile&) = delete;

    // pattern in the system's '\' form; false when nothing matches or the folder is unreadable.
    bool FindFirst(const wchar_t* pattern, WIN32_FIND_DATAW& data);
    bool FindNext(WIN32_FIND_DATAW& data);
    void Close();

private:
    HANDLE m_handle;
    bool m_narrow;
};

// The first entry matching a path in '/' or '\' form. A path holding a wildcard names no single
// entry and finds nothing.
bool FindEntry(const wchar_t* path, WIN32_FIND_DATAW& data);

} // namespace Velmorak
