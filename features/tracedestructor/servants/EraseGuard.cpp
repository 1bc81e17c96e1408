// Protected folders, link questions and the checked join of names read from outside.
#include "features/tracedestructor/servants/EraseGuard.h"
#include "core/base/Result.h"
#include "core/containers/Array.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include <shlobj.h>
#include <cwchar>

namespace Velmorak {

namespace {

TStrW FolderFromEnvironment(const wchar_t* name)
{
    wchar_t buffer[MAX_PATH + 1] = {};
    DWORD length = GetEnvironmentVariableW(name, buffer, MAX_PATH + 1);
    if (!length || length > MAX_PATH)
        return TStrW();
    return CanonicalFolderPath(buffer);
}

void AddFolder(TArray<TStrW>& folders, const TStrW& folder)
{
    if (folder.IsEmpty())
        return;
    TStrW canonical = CanonicalFolderPath(folder);
    canonical.MakeLower();
    if (folders.Find(canonical) < 0)
        folders.Add(canonical);
}

// The long form of an existing folder, so that "C:/PROGRA~1/" meets "C:/Program Files/".
TStrW LongForm(const TStrW& folder)
{
    wchar_t buffer[1024] = {};
    DWORD length = GetLongPathNameW(MakeBackslashPath(folder), buffer, 1024);
    if (!length || length >= 1024)
        return folder;
    return CanonicalFolderPath(buffer);
}

bool IsAtOrAbove(const TStrW& candidate, const TStrW& protectedFolder)
{
    return protectedFolder.GetLength() >= candidate.GetLength() &&
           !_wcsnicmp(protectedFolder, candidate, size_t(candidate.GetLength()));
}

} // namespace

TArray<TStrW> GetProtectedFolders()
{
    TArray<TStrW> folders;
    folders.SetCompareFunction(CompareStringElements<wchar_t, CAllocatorHeap>);
    static const int kShellFolders[] = {
        CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_SYSTEMX86, CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86,
        CSIDL_PROFILE, CSIDL_PERSONAL,
    };
    for (int csidl : kShellFolders)
        AddFolder(folders, GetShellFolderDir(csidl));
    wchar_t buffer[MAX_PATH + 1] = {};
    if (GetWindowsDirectoryW(buffer, MAX_PATH))
        AddFolder(folders, buffer);
    if (GetSystemDirectoryW(buffer, MAX_PATH))
        AddFolder(folders, buffer);
    AddFolder(folders, FolderFromEnvironment(L"USERPROFILE"));
    const TStrW allUsers = FolderFromEnvironment(L"ALLUSERSPROFILE");
    AddFolder(folders, allUsers);
    // the folder of all profiles: the parent of the all-users profile
    if (!allUsers.IsEmpty())
        AddFolder(folders, GetParentFolder(RemoveTrailingSlash(allUsers)));
    return folders;
}

int CheckFolderErasableAgainst(const wchar_t* folder, const TArray<TStrW>& protectedFolders)
{
    TStrW canonical = CanonicalFolderPath(folder);
    if (!IsAbsoluteDrivePath(canonical) || canonical.Find(L"/../") >= 0)
        return RESULT_FILESYS_PATH_INVALID;
    const UINT type = GetDriveTypeW(MakeBackslashPath(canonical.Left(3)));
    if (type == DRIVE_REMOTE || type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN)
        return RESULT_FILESYS_PATH_INVALID;
    if (canonical.GetLength() <= 3)
        return RESULT_DIRECTORY_ACCESSDENIED;
    const TStrW forms[] = {canonical, LongForm(canonical)};
    for (const TStrW& form : forms) {
        for (const TStrW& guarded : protectedFolders) {
            if (IsAtOrAbove(form, guarded) || IsAtOrAbove(form, LongForm(guarded)))
                return RESULT_DIRECTORY_ACCESSDENIED;
        }
    }
    return RESULT_SUCCESS;
}

int CheckFolderErasable(const wchar_t* folder)
{
    return CheckFolderErasableAgainst(folder, GetProtectedFolders());
}

bool IsLinkEntry(const wchar_t* path)
{
    const DWORD attributes = GetFileAttributesW(MakeBackslashPath(RemoveTrailingSlash(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
}

DWORD GetHardLinkCount(const wchar_t* path)
{
    HANDLE file = CreateFileW(MakeBackslashPath(path), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return 1;
    BY_HANDLE_FILE_INFORMATION info = {};
    const BOOL asked = GetFileInformationByHandle(file, &info);
    CloseHandle(file);
    return asked && info.nNumberOfLinks > 1 ? info.nNumberOfLinks : 1;
}

int JoinOutsideName(const wchar_t* base, const wchar_t* name, TStrW* out)
{
    if (!name || !*name || !wcscmp(name, L".") || !wcscmp(name, L"..") || wcspbrk(name, L"/\\:"))
        return RESULT_FILESYS_FILENAME_INVALID;
    if (!base || !*base)
        return RESULT_ITEM_NOT_SPECIFIED;
    *out = MakeSlashDirectoryPath(base) + name;
    return RESULT_SUCCESS;
}

} // namespace Velmorak
