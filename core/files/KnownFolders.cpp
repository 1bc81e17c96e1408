// Well-known folders (program, temporary, system, shell) and temporary file names.
#include "core/files/KnownFolders.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/system/WindowsVersion.h"
#include <cstdlib>
#include <shlobj.h>

// The linker's symbol for the start of the image that holds this code.
extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace Velmorak {

namespace {

// The shell's item list, released through the shell allocator.
class CItemList {
public:
    CItemList() : m_list(nullptr) {}
    ~CItemList()
    {
        IMalloc* shellMalloc = nullptr;
        if (m_list && SUCCEEDED(SHGetMalloc(&shellMalloc)) && shellMalloc) {
            shellMalloc->Free(m_list);
            shellMalloc->Release();
        }
    }
    CItemList(const CItemList&) = delete;
    CItemList& operator=(const CItemList&) = delete;
    LPITEMIDLIST* Out() { return &m_list; }
    LPITEMIDLIST Get() const { return m_list; }

private:
    LPITEMIDLIST m_list;
};

// A folder Windows named, as a folder path, when it exists; else empty.
TStrW ExistingFolder(const wchar_t* path)
{
    TStrW folder = path ? MakeSlashDirectoryPath(path) : TStrW();
    return IsDirectory(folder) ? folder : TStrW();
}

// An environment variable naming a folder, on the NT line only. The narrow runtime copy is
// read, as the ANSI programs of the 95 line did.
TStrW ProfileVariableFolder(const char* name)
{
    if (!IsWindowsNT())
        return TStrW();
    const char* value = getenv(name);
    return value ? ExistingFolder(TStrW(value)) : TStrW();
}

} // namespace

TStrW GetModuleFilePath(HMODULE module)
{
    wchar_t wide[MAX_PATH] = {};
    if (GetModuleFileNameW(module, wide, MAX_PATH))
        return MakeSlashPath(wide);
    char narrow[MAX_PATH] = {};
    GetModuleFileNameA(module, narrow, MAX_PATH);
    return MakeSlashPath(TStrW(narrow));
}

TStrW GetExePath()
{
    return GetModuleFilePath(nullptr);
}

TStrW GetModuleDir()
{
    return GetFileObjectPathComponent(GetModuleFilePath(reinterpret_cast<HMODULE>(&__ImageBase)));
}

TStrW GetTempDir()
{
    wchar_t buffer[360] = {};
    GetTempPathW(360, buffer);
    return MakeSlashDirectoryPath(buffer);
}

TStrW GetWindowsTempDir()
{
    wchar_t buffer[MAX_PATH] = {};
    return ExistingFolder(GetTempPathW(MAX_PATH, buffer) ? buffer : nullptr);
}

TStrW CreateTempFileName(const wchar_t* folder)
{
    wchar_t buffer[MAX_PATH] = {};
    if (!GetTempFileNameW(MakeBackslashPath(folder), L"HJY", 0, buffer))
        return TStrW();
    return MakeSlashPath(buffer);
}

TStrW GetSpecialFolderPath(int csidl)
{
    wchar_t buffer[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(nullptr, buffer, csidl, FALSE) != TRUE) {
        buffer[0] = 0;
        CItemList list;
        if (FAILED(SHGetSpecialFolderLocation(nullptr, csidl, list.Out())) || !list.Get() ||
            !SHGetPathFromIDListW(list.Get(), buffer))
            return TStrW();
    }
    return TStrW(buffer);
}

TStrW GetShellFolderDir(int csidl)
{
    return MakeSlashDirectoryPath(GetSpecialFolderPath(csidl));
}

TStrW GetWindowsSystemDir()
{
    wchar_t buffer[MAX_PATH] = {};
    return ExistingFolder(GetSystemDirectoryW(buffer, MAX_PATH) ? buffer : nullptr);
}

TStrW GetWindowsDir()
{
    wchar_t buffer[MAX_PATH] = {};
    return ExistingFolder(GetWindowsDirectoryW(buffer, MAX_PATH) ? buffer : nullptr);
}

TStrW GetAllUsersProfileDir()
{
    return ProfileVariableFolder("ALLUSERSPROFILE");
}

TStrW GetUserDir()
{
    return ProfileVariableFolder("USERPROFILE");
}

TStrW GetProfilesDir()
{
    if (!IsWindowsNT())
        return TStrW();
    // Where the system makes new profiles. The all-users profile is no guide: from Vista on it
    // is C:\ProgramData, whose parent is the drive's root.
    wchar_t written[MAX_PATH] = {};
    DWORD size = sizeof(written) - sizeof(wchar_t);
    if (RegGetValueW(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList",
                     L"ProfilesDirectory", RRF_RT_REG_SZ | RRF_RT_REG_EXPAND_SZ | RRF_NOEXPAND, nullptr, written,
                     &size) == ERROR_SUCCESS) {
        wchar_t expanded[MAX_PATH] = {};
        const DWORD length = ExpandEnvironmentStringsW(written, expanded, MAX_PATH);
        const TStrW folder = length && length <= MAX_PATH ? ExistingFolder(expanded) : TStrW();
        if (!folder.IsEmpty() && folder.GetLength() > 3)
            return folder;
    }
    // without that value: the folder that holds the current profile
    const TStrW user = GetUserDir();
    const TStrW parent = user.IsEmpty() ? TStrW() : GetParentFolder(user);
    return parent.GetLength() > 3 ? parent : TStrW();
}

TStrW GetAllUsersDesktopDir()
{
    return ExistingFolder(GetShellFolderDir(CSIDL_COMMON_DESKTOPDIRECTORY));
}

TStrW GetAllUsersStartMenuDir()
{
    return ExistingFolder(GetShellFolderDir(CSIDL_COMMON_STARTMENU));
}

TStrW GetAllUsersAutostartDir()
{
    return ExistingFolder(GetShellFolderDir(CSIDL_COMMON_STARTUP));
}

TStrW GetExeDir()
{
    return GetFileObjectPathComponent(GetExePath());
}

TStrW GetExeFile()
{
    return GetFileNameComponent(GetExePath());
}

TStrW GetModuleFile()
{
    return GetFileNameComponent(GetModuleFilePath(reinterpret_cast<HMODULE>(&__ImageBase)));
}

} // namespace Velmorak
