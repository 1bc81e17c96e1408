// Questions about paths that ask the file system: is it a file, a folder, how large.
#include "core/files/FileQuery.h"
#include "core/files/FindFile.h"
#include "core/files/Path.h"
#include <shlwapi.h>

namespace Velmorak {

bool IsFile(const wchar_t* path)
{
    WIN32_FIND_DATAW data;
    return FindEntry(path, data) && !(data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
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
    WIN32_FIND_DATAW data;
    return FindEntry(RemoveTrailingSlash(s), data) && (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY);
}

uint64_t GetFileSizeByPath(const wchar_t* path)
{
    if (!path || !*path || wcspbrk(path, L"*?"))
        return 0;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW(MakeBackslashPath(path), &data);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(find);
    if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
        return 0;
    return (uint64_t(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

} // namespace Velmorak
