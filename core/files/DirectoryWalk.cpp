// The recursive directory walk, and creating and deleting folder trees.
#include "core/files/DirectoryWalk.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/FindFile.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include <cwchar>

namespace Velmorak {

namespace {

bool IsDotEntry(const wchar_t* name)
{
    return !wcscmp(name, L".") || !wcscmp(name, L"..");
}

// Applies the continue option to one result; true when the walk must stop with *stop.
bool Stops(int result, uint32_t options, int& remembered, int& stop)
{
    if (!result)
        return false;
    if (result == RESULT_USER_CANCELED || !(options & WALK_CONTINUE_ON_ERROR)) {
        stop = result;
        return true;
    }
    if (!remembered)
        remembered = result;
    return false;
}

int VisitFolder(const TStrW& root, const TStrW& relative, WalkCallback callback, uintptr_t a, uintptr_t b,
                uint32_t options, uintptr_t user)
{
    bool report = !(options & WALK_NO_FOLDERS);
    bool after = (options & WALK_FOLDERS_AFTER_CONTENT) != 0;
    int result = 0;
    if (report && !after)
        result = callback(root, relative, L"", 1, a, b, user);
    if (!result && !(options & WALK_NO_RECURSION))
        result = EnumerateFilesRecursive(root, relative, callback, a, b, options, user);
    // A failed or cancelled content stops before the folder itself is reported.
    if (report && after && !result)
        result = callback(root, relative, L"", 1, a, b, user);
    return result;
}

int DeleteEntry(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t,
                uintptr_t, uintptr_t)
{
    TStrW path = TStrW(root) + relative + name;
    if (isFolder == 1)
        return DeleteDirectoryTree(path);
    if (isFolder == 0)
        return DeleteFileObject(path);
    return RESULT_ERROR;
}

} // namespace

bool IsFolderLink(const wchar_t* path)
{
    DWORD attributes = GetFileAttributesW(MakeBackslashPath(RemoveTrailingSlash(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

int EnumerateFilesRecursive(const wchar_t* root, const wchar_t* relative, WalkCallback callback, uintptr_t passA,
                            uintptr_t passB, uint32_t options, uintptr_t user)
{
    if (!callback)
        return RESULT_PARAMETER_INVALID;
    if (!IsDirectory(root))
        return RESULT_DIRECTORY_NOTFOUND;
    TStrW rootPath(root);
    TStrW relativePath(relative ? relative : L"");
    TStrW folder = rootPath + relativePath;
    if (!(options & WALK_SPECIAL_FOLDERS) && IsSkippedFolder(folder))
        return RESULT_SUCCESS;
    CFindFile find;
    WIN32_FIND_DATAW entry;
    if (!find.FindFirst(MakeBackslashPath(folder + L"*.*"), entry))
        return RESULT_DIRECTORY_NOTFOUND;
    int remembered = 0, stop = 0;
    do {
        int result;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            if (IsDotEntry(entry.cFileName))
                continue;
            TStrW child = relativePath + entry.cFileName + L"/";
            if (!(options & WALK_SPECIAL_FOLDERS) && IsSkippedFolder(rootPath + child))
                continue;
            // a junction or folder link is reported but not entered: what it points to lies
            // outside the tree (deleting or shredding must not reach it) and may even contain
            // the tree itself
            uint32_t folderOptions = options;
            if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT)
                folderOptions |= WALK_NO_RECURSION;
            result = VisitFolder(rootPath, child, callback, passA, passB, folderOptions, user);
        } else {
            result = callback(rootPath, relativePath, entry.cFileName, 0, passA, passB, user);
        }
        if (Stops(result, options, remembered, stop))
            return stop;
    } while (find.FindNext(entry));
    return remembered;
}

bool IsSkippedFolder(const wchar_t* path)
{
    if (!IsDirectory(path))
        return false;
    TStrW name = GetFileObjectNameComponent(path).MakeLower();
    if (name == L"recycled" || name == L"recycler")
        return true;
    if (name != L"temporary internet files")
        return false;
    CVariantContainer record;
    return GetFolderObjectInfo(path, record) == RESULT_SUCCESS && record.GetByte(FILEINFO_SYSTEM, 0) == 1;
}

int CreateDirectoryTree(const wchar_t* path)
{
    if (!path || !*path || !IsFolderPath(path))
        return RESULT_PARAMETER_INVALID;
    if (IsDirectory(path))
        return RESULT_SUCCESS;
    TStrW system = MakeBackslashPath(path);
    if (CreateDirectoryW(system, nullptr))
        return RESULT_SUCCESS;
    TStrW parent = GetFileObjectPathComponent(RemoveTrailingSlash(path));
    if (parent.ToLower() == TStrW(path).ToLower())
        return RESULT_SUCCESS; // a drive root
    if (CreateDirectoryTree(parent))
        return RESULT_DIRECTORY_CREATE_ERROR;
    return CreateDirectoryW(system, nullptr) ? RESULT_SUCCESS : RESULT_ERROR;
}

int DeleteDirectoryTree(const wchar_t* path)
{
    if (!IsDirectory(path))
        return RESULT_SUCCESS;
    if (IsFolderLink(path))
        return RemoveDirectoryW(MakeBackslashPath(RemoveTrailingSlash(path))) ? RESULT_SUCCESS
                                                                                : RESULT_DIRECTORY_DELETE_ERROR;
    if (int result = EnumerateFilesRecursive(path, L"", DeleteEntry, 0, 0,
                                             WALK_FOLDERS_AFTER_CONTENT | WALK_SPECIAL_FOLDERS, 0))
        return result;
    if (!IsDirectory(path))
        return RESULT_SUCCESS;
    // A read-only folder cannot be removed.
    (void)SetFolderObjectInfo(path, nullptr); // a failure shows in the removal itself
    return RemoveDirectoryW(MakeBackslashPath(RemoveTrailingSlash(path))) ? RESULT_SUCCESS
                                                                            : RESULT_DIRECTORY_DELETE_ERROR;
}

} // namespace Velmorak
