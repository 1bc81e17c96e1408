// Protected folders (judged by what the file system opens), link questions and the checked join
// of names read from outside.
#include "features/tracedestructor/servants/EraseGuard.h"
#include "core/base/Result.h"
#include "core/containers/Array.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/system/KernelHandle.h"
#include <shlobj.h>
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstring>
#include <cwchar>
#include <vector>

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

// The form the system resolves a path to before it opens it.
TStrW FullForm(const TStrW& folder)
{
    wchar_t buffer[1024] = {};
    DWORD length = GetFullPathNameW(MakeBackslashPath(folder), 1024, buffer, nullptr);
    if (!length || length >= 1024)
        return folder;
    return CanonicalFolderPath(buffer);
}

bool IsAtOrAbove(const TStrW& candidate, const TStrW& protectedFolder)
{
    return protectedFolder.GetLength() >= candidate.GetLength() &&
           !_wcsnicmp(protectedFolder, candidate, size_t(candidate.GetLength()));
}

// A piece that ends in '.' or ' ': the file system drops those when it opens the name, so the
// text names another folder than the one that is opened ("C:/Users/me." opens "C:/Users/me").
bool HasTrimmedPiece(const TStrW& path)
{
    const wchar_t* text = path.GetBuffer();
    for (int i = 0; text && i < path.GetLength(); ++i) {
        const bool endOfPiece = text[i + 1] == 0 || text[i + 1] == L'/' || text[i + 1] == L'\\';
        if (endOfPiece && (text[i] == L'.' || text[i] == L' '))
            return true;
    }
    return false;
}

// What the file system knows a file or folder by, whatever name reached it.
struct CFileIdentity {
    DWORD volume = 0;
    DWORD high = 0;
    DWORD low = 0;
    bool operator==(const CFileIdentity& other) const
    {
        return volume == other.volume && high == other.high && low == other.low;
    }
};

bool GetFileIdentity(const TStrW& path, CFileIdentity* identity)
{
    BY_HANDLE_FILE_INFORMATION info = {};
    BOOL asked = FALSE;
    {
        const CKernelHandle handle(CreateFileW(MakeBackslashPath(RemoveTrailingSlash(path)), 0,
                                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                                               OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr));
        if (!handle)
            return false;
        asked = GetFileInformationByHandle(handle.Get(), &info);
    }
    if (!asked || (!info.nFileIndexHigh && !info.nFileIndexLow))
        return false;
    identity->volume = info.dwVolumeSerialNumber;
    identity->high = info.nFileIndexHigh;
    identity->low = info.nFileIndexLow;
    return true;
}

// The profile folders of every user the system lists, and every folder in the profiles folder.
void AddProfiles(TArray<TStrW>& folders)
{
    const TStrW profiles = GetProfilesDir();
    AddFolder(folders, profiles);
    if (!profiles.IsEmpty()) {
        WIN32_FIND_DATAW entry;
        HANDLE find = FindFirstFileW(MakeBackslashPath(profiles + L"*"), &entry);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                if ((entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) && wcscmp(entry.cFileName, L".") &&
                    wcscmp(entry.cFileName, L".."))
                    AddFolder(folders, profiles + entry.cFileName);
            } while (FindNextFileW(find, &entry));
            FindClose(find);
        }
    }
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList", 0,
                      KEY_READ, &opened) != ERROR_SUCCESS)
        return;
    CRegistryKey key;
    key.Attach(opened);
    const HKEY list = key.Handle();
    wchar_t name[256];
    for (DWORD index = 0;; ++index) {
        DWORD length = 256;
        if (RegEnumKeyExW(list, index, name, &length, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        wchar_t written[MAX_PATH] = {};
        DWORD size = sizeof(written) - sizeof(wchar_t);
        if (RegGetValueW(list, name, L"ProfileImagePath", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr,
                         written, &size) != ERROR_SUCCESS)
            continue;
        wchar_t expanded[MAX_PATH] = {};
        const DWORD expandedLength = ExpandEnvironmentStringsW(written, expanded, MAX_PATH);
        if (expandedLength && expandedLength <= MAX_PATH && IsAbsoluteDrivePath(expanded))
            AddFolder(folders, expanded);
    }
}

// The identities of the protected folders and of every folder above them (drive roots aside:
// those are refused by their text).
std::vector<CFileIdentity> GuardedIdentities(const TArray<TStrW>& protectedFolders)
{
    std::vector<CFileIdentity> identities;
    for (const TStrW& guarded : protectedFolders) {
        for (TStrW folder = CanonicalFolderPath(guarded); folder.GetLength() > 3; folder = GetParentFolder(folder)) {
            CFileIdentity identity;
            if (GetFileIdentity(folder, &identity) &&
                std::find(identities.begin(), identities.end(), identity) == identities.end())
                identities.push_back(identity);
        }
    }
    return identities;
}

std::atomic<LinkQuestion> g_linkQuestion{nullptr};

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
    // the folder of all profiles as XP lays them out: the parent of the all-users profile (a
    // drive's root from Vista on, refused anyway)
    if (!allUsers.IsEmpty())
        AddFolder(folders, GetParentFolder(RemoveTrailingSlash(allUsers)));
    AddProfiles(folders);
    return folders;
}

CProtectedTrees GetProtectedTrees(const TArray<TStrW>& namedPlaces)
{
    CProtectedTrees trees;
    trees.closed.SetCompareFunction(CompareStringElements<wchar_t, CAllocatorHeap>);
    trees.open.SetCompareFunction(CompareStringElements<wchar_t, CAllocatorHeap>);
    trees.named.SetCompareFunction(CompareStringElements<wchar_t, CAllocatorHeap>);
    // a drive's root is no tree here: it holds every other place
    auto add = [](TArray<TStrW>& list, const TStrW& folder) {
        if (folder.IsEmpty() || !IsAbsoluteDrivePath(folder) || CanonicalFolderPath(folder).GetLength() <= 3)
            return;
        AddFolder(list, folder);
        const TStrW longForm = LongForm(CanonicalFolderPath(folder));
        AddFolder(list, longForm);
    };
    static const int kClosed[] = {
        CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_SYSTEMX86, CSIDL_PROGRAM_FILES, CSIDL_PROGRAM_FILESX86,
        CSIDL_PROGRAM_FILES_COMMON, CSIDL_PROGRAM_FILES_COMMONX86, CSIDL_PROFILE, CSIDL_PERSONAL,
        CSIDL_DESKTOPDIRECTORY, CSIDL_COMMON_APPDATA, CSIDL_COMMON_DOCUMENTS, CSIDL_COMMON_DESKTOPDIRECTORY,
    };
    for (int csidl : kClosed)
        add(trees.closed, GetShellFolderDir(csidl));
    wchar_t buffer[MAX_PATH + 1] = {};
    if (GetWindowsDirectoryW(buffer, MAX_PATH))
        add(trees.closed, buffer);
    if (GetSystemDirectoryW(buffer, MAX_PATH))
        add(trees.closed, buffer);
    const TStrW user = FolderFromEnvironment(L"USERPROFILE");
    add(trees.closed, user);
    if (!user.IsEmpty())
        add(trees.closed, GetParentFolder(RemoveTrailingSlash(user)));   // the other profiles beside it
    add(trees.closed, FolderFromEnvironment(L"ALLUSERSPROFILE"));
    add(trees.closed, GetProfilesDir());
    TArray<TStrW> profiles;
    AddProfiles(profiles);
    for (const TStrW& profile : profiles)
        add(trees.closed, profile);
    static const int kOpen[] = {
        CSIDL_APPDATA, CSIDL_LOCAL_APPDATA, CSIDL_RECENT, CSIDL_COOKIES, CSIDL_HISTORY, CSIDL_INTERNET_CACHE,
        CSIDL_NETHOOD, CSIDL_SENDTO,
    };
    for (int csidl : kOpen)
        add(trees.open, GetShellFolderDir(csidl));
    add(trees.open, GetWindowsTempDir());
    for (const TStrW& place : namedPlaces)
        add(trees.named, place);
    return trees;
}

int CheckOutsidePlace(const wchar_t* path, const CProtectedTrees& trees)
{
    const TStrW text(path ? path : L"");
    const bool folder = !text.IsEmpty() && text[text.GetLength() - 1] == L'/';
    const TStrW canonical = folder ? CanonicalFolderPath(text) : CanonicalFilePath(text);
    const TStrW full = folder ? FullForm(canonical) : CanonicalFilePath(FullForm(GetParentFolder(canonical)) +
                                                                        GetFileNameComponent(canonical));
    const TStrW parentLong = LongForm(GetParentFolder(full));
    const TStrW longForm = folder ? LongForm(full) : CanonicalFilePath(parentLong + GetFileNameComponent(full));
    const TStrW forms[] = {canonical, full, longForm};
    // at or below a named place, or strictly below an open one, in every form
    bool open = true;
    for (const TStrW& form : forms) {
        bool inside = false;
        for (const TStrW& place : trees.named)
            inside = inside || IsAtOrAbove(place, form);
        for (const TStrW& place : trees.open)
            inside = inside || (form.GetLength() > place.GetLength() && IsAtOrAbove(place, form));
        open = open && inside;
    }
    if (open)
        return RESULT_SUCCESS;
    for (const TStrW& form : forms)
        for (const TStrW& tree : trees.closed)
            if (IsAtOrAbove(tree, form))
                return RESULT_DIRECTORY_ACCESSDENIED;
    return RESULT_SUCCESS;
}

int CheckFolderErasableAgainst(const wchar_t* folder, const TArray<TStrW>& protectedFolders)
{
    TStrW canonical = CanonicalFolderPath(folder);
    if (!IsAbsoluteDrivePath(canonical) || canonical.Find(L"/../") >= 0 || HasTrimmedPiece(canonical))
        return RESULT_FILESYS_PATH_INVALID;
    const UINT type = GetDriveTypeW(MakeBackslashPath(canonical.Left(3)));
    if (type == DRIVE_REMOTE || type == DRIVE_NO_ROOT_DIR || type == DRIVE_UNKNOWN)
        return RESULT_FILESYS_PATH_INVALID;
    const TStrW full = FullForm(canonical);
    if (canonical.GetLength() <= 3 || full.GetLength() <= 3)
        return RESULT_DIRECTORY_ACCESSDENIED;
    const TStrW forms[] = {canonical, full, LongForm(full)};
    for (const TStrW& form : forms) {
        for (const TStrW& guarded : protectedFolders) {
            if (IsAtOrAbove(form, guarded) || IsAtOrAbove(form, LongForm(guarded)))
                return RESULT_DIRECTORY_ACCESSDENIED;
        }
    }
    // another name of a protected folder (or of one above them) than any text above shows
    CFileIdentity identity;
    if (GetFileIdentity(full, &identity)) {
        const std::vector<CFileIdentity> guarded = GuardedIdentities(protectedFolders);
        if (std::find(guarded.begin(), guarded.end(), identity) != guarded.end())
            return RESULT_DIRECTORY_ACCESSDENIED;
    }
    return RESULT_SUCCESS;
}

int CheckFolderErasable(const wchar_t* folder)
{
    return CheckFolderErasableAgainst(folder, GetProtectedFolders());
}

int CheckFileErasableAgainst(const wchar_t* file, const TArray<TStrW>& protectedFolders)
{
    const TStrW canonical = CanonicalFilePath(file);
    if (!IsAbsoluteDrivePath(canonical) || canonical.GetLength() <= 3 || HasTrimmedPiece(canonical))
        return RESULT_FILESYS_PATH_INVALID;
    const TStrW parent = GetParentFolder(canonical);
    if (parent.IsEmpty())
        return RESULT_FILESYS_PATH_INVALID;
    return CheckFolderErasableAgainst(parent, protectedFolders);
}

int CheckFileErasable(const wchar_t* file)
{
    return CheckFileErasableAgainst(file, GetProtectedFolders());
}

LinkQuestion SetLinkQuestionForTests(LinkQuestion question)
{
    return g_linkQuestion.exchange(question);
}

bool HasLinkBelow(const wchar_t* root, const wchar_t* path)
{
    const TStrW base = CanonicalFolderPath(root);
    const TStrW whole = CanonicalFilePath(path);
    if (base.IsEmpty() || whole.GetLength() <= base.GetLength() ||
        _wcsnicmp(whole, base, size_t(base.GetLength())) != 0)
        return false;
    for (int at = base.GetLength(); at <= whole.GetLength(); ++at) {
        if (at < whole.GetLength() && whole.GetBuffer()[at] != L'/')
            continue;
        if (IsLinkEntry(whole.Left(at)))
            return true;
    }
    return false;
}

bool IsLinkEntry(const wchar_t* path)
{
    const LinkQuestion question = g_linkQuestion.load();
    if (question && question(path))
        return true;
    const DWORD attributes = GetFileAttributesW(MakeBackslashPath(RemoveTrailingSlash(path)));
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT);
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
