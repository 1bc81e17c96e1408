// The user's shell folders: the shell's answer, else the user's "Shell Folders" registry value.
#include "core/registry/UserFolders.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/system/WindowsVersion.h"
#include <shlobj.h>

namespace Velmorak {

namespace {

TStrW ExistingFolder(const wchar_t* path)
{
    TStrW folder = MakeSlashDirectoryPath(path);
    return !folder.IsEmpty() && IsDirectory(folder) ? folder : TStrW();
}

} // namespace

TStrW ChooseUserShellFolder(const wchar_t* shellAnswer, const wchar_t* valueName)
{
    TStrW shell = ExistingFolder(shellAnswer);
    if (!shell.IsEmpty() || !valueName)
        return shell;
    return ExistingFolder(GetUserShellFoldersValue(valueName));
}

TStrW ChooseUserApplicationDataDir(const wchar_t* shellAnswer)
{
    TStrW shell = MakeSlashDirectoryPath(shellAnswer);
    if (!shell.IsEmpty())
        return shell;
    int version = GetWindowsVersion();
    if (version != WINVER_CODE_95 && version != WINVER_CODE_95_OSR2)
        return TStrW();
    return ExistingFolder(GetUserShellFoldersValue(L"AppData"));
}

TStrW GetUserStartMenuDir()
{
    return ChooseUserShellFolder(GetShellFolderDir(CSIDL_STARTMENU), L"Start Menu");
}

TStrW GetUserAutostartDir()
{
    return ChooseUserShellFolder(GetShellFolderDir(CSIDL_STARTUP), L"Startup");
}

TStrW GetUserDocumentsDir()
{
    return ChooseUserShellFolder(GetShellFolderDir(CSIDL_PERSONAL), L"Personal");
}

TStrW GetUserRecentDocumentsDir()
{
    return ChooseUserShellFolder(GetShellFolderDir(CSIDL_RECENT), L"Recent");
}

TStrW GetUserNethoodDir()
{
    return ChooseUserShellFolder(GetShellFolderDir(CSIDL_NETHOOD), nullptr);
}

TStrW GetUserLocalApplicationDataDir()
{
    return ChooseUserShellFolder(GetShellFolderDir(CSIDL_LOCAL_APPDATA), L"Local AppData");
}

TStrW GetUserApplicationDataDir()
{
    return ChooseUserApplicationDataDir(GetShellFolderDir(CSIDL_APPDATA));
}

} // namespace Velmorak
