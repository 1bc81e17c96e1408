// CFindFile: one directory search (FindFirstFile/FindNextFile), closed when it goes away.
#include "core/files/FindFile.h"
#include "core/files/NarrowPath.h"
#include "core/files/Path.h"
#include "core/base/Wipe.h"
#include <cwchar>

namespace Velmorak {

namespace {

void NarrowToWide(const WIN32_FIND_DATAA& in, WIN32_FIND_DATAW& out)
{
    ZeroMemory(&out, sizeof(out));
    out.dwFileAttributes = in.dwFileAttributes;
    out.ftCreationTime = in.ftCreationTime;
    out.ftLastAccessTime = in.ftLastAccessTime;
    out.ftLastWriteTime = in.ftLastWriteTime;
    out.nFileSizeHigh = in.nFileSizeHigh;
    out.nFileSizeLow = in.nFileSizeLow;
    MultiByteToWideChar(CP_ACP, 0, in.cFileName, -1, out.cFileName, MAX_PATH);
    out.cFileName[MAX_PATH - 1] = 0;
    MultiByteToWideChar(CP_ACP, 0, in.cAlternateFileName, -1, out.cAlternateFileName, 14);
    out.cAlternateFileName[13] = 0;
}

} // namespace

bool CFindFile::FindFirst(const wchar_t* pattern, WIN32_FIND_DATAW& data)
{
    Close();
    m_handle = FindFirstFileW(pattern, &data);
    if (m_handle != INVALID_HANDLE_VALUE)
        return true;
    TStrA narrow;
    if (!MakeNarrowRetryPath(pattern, narrow))
        return false;
    WIN32_FIND_DATAA found;
    m_handle = FindFirstFileA(narrow, &found);
    if (m_handle == INVALID_HANDLE_VALUE)
        return false;
    m_narrow = true;
    NarrowToWide(found, data);
    return true;
}

bool CFindFile::FindNext(WIN32_FIND_DATAW& data)
{
    if (m_handle == INVALID_HANDLE_VALUE)
        return false;
    if (!m_narrow)
        return FindNextFileW(m_handle, &data) != FALSE;
    WIN32_FIND_DATAA found;
    if (!FindNextFileA(m_handle, &found))
        return false;
    NarrowToWide(found, data);
    return true;
}

void CFindFile::Close()
{
    if (m_handle != INVALID_HANDLE_VALUE)
        FindClose(m_handle);
    m_handle = INVALID_HANDLE_VALUE;
    m_narrow = false;
}

bool FindEntry(const wchar_t* path, WIN32_FIND_DATAW& data)
{
    if (!path || !*path || wcspbrk(path, L"*?"))
        return false;
    CFindFile find;
    return find.FindFirst(MakeBackslashPath(path), data);
}

} // namespace Velmorak
