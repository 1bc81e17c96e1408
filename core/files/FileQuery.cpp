// Questions about paths that ask the file system: is it a file, a folder, how large.
#include "core/files/FileQuery.h"
#include "core/files/FindFile.h"
#include "core/files/Path.h"
#include <shlwapi.h>

namespace Velmorak {

namespace {

// The attributes, size and times of one entry named by a path without wildcards. The entry is
// asked for by its name, which costs the system one lookup; a directory search (FindFirstFile)
// costs many times that, and the existence checks run for every entry of a packed or unpacked
// tree. The search is still the answer where the direct question fails for another reason than
// a missing entry: a file in use by the system (pagefile.sys) refuses its attributes, and the
// Windows 95 line has no wide functions.
bool QueryEntry(const wchar_t* path, WIN32_FILE_ATTRIBUTE_DATA& data)
{
    if (!path || !*path || wcspbrk(path, L"*?"))
        return false;
    const TStrW system = MakeBackslashPath(path);
    if (GetFileAttributesExW(system, GetFileExInfoStandard, &data))
        return true;
    const DWORD error = GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND || error == ERROR_INVALID_NAME ||
        error == ERROR_BAD_NETPATH || error == ERROR_BAD_PATHNAME)
        return false;
    WIN32_FIND_DATAW found;
    if (!FindEntry(system, found))
        return false;
    data.dwFileAttributes = found.dwFileAttributes;
    data.ftCreationTime = found.ftCreationTime;
    data.ftLastAccessTime = found.ftLastAccessTime;
    data.ftLastWriteTime = found.ftLastWriteTime;
    data.nFileSizeHigh = found.nFileSizeHigh;
    data.nFileSizeLow = found.nFileSizeLow;
    return true;
}

} // namespace

bool IsFile(const wchar_t* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    return QueryEntry(path, data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsDirectory(const wchar_t* path)
{
    if (!IsFolderPath(path))
        return false;
    TStrW s(path);
    if (s.GetLength() <= 3) {
        TStrW root = MakeBackslashPath(s);
        UINT type = GetDriveTypeW(root);
        return type != DRIVE_UNKNOWN && type != DRIVE_NO_ROOT_DIR && PathFileExistsW(root);
    }
    WIN32_FILE_ATTRIBUTE_DATA data;
    return QueryEntry(RemoveTrailingSlash(s), data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

TStrW FormatByteSize(uint64_t bytes)
{
    wchar_t text[64] = {};
    if (!StrFormatByteSizeW(LONGLONG(bytes), text, 64))
        return TStrW();
    return TStrW(text);
}

uint64_t GetFileSizeByPath(const wchar_t* path)
{
    WIN32_FILE_ATTRIBUTE_DATA data;
    if (!QueryEntry(path, data) || (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
        return 0;
    return (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool GetEntryData(const wchar_t* path, WIN32_FILE_ATTRIBUTE_DATA& data)
{
    return QueryEntry(path, data);
}

} // namespace Velmorak
