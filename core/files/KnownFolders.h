// Well-known folders (program, temporary, system, shell) and temporary file names.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// Every result is in '/' form; the folders end with '/'. Empty when Windows refuses.
TStrW GetModuleFilePath(HMODULE module);
TStrW GetExePath();
// The folder of the executable or library that holds this code.
TStrW GetModuleDir();
TStrW GetTempDir();
// The temporary folder, only when it exists.
TStrW GetWindowsTempDir();
// A new empty file "HJY....tmp" in the folder, created by Windows so that the name is taken.
TStrW CreateTempFileName(const wchar_t* folder);
// A shell folder by CSIDL, not created and not checked for existence.
TStrW GetShellFolderDir(int csidl);
TStrW GetWindowsSystemDir();

// The folders below end with '/' and exist, else they are empty.
TStrW GetWindowsDir();
// ALLUSERSPROFILE and USERPROFILE, on the NT line only: the 95 line has no such profiles, even
// when the variables are set.
TStrW GetAllUsersProfileDir();
TStrW GetUserDir();
// The folder that holds the profiles ("D:/Documents and Settings/"): the system's
// ProfilesDirectory, else the parent of the user's profile; empty on the 95 line and never a
// drive's root.
TStrW GetProfilesDir();
TStrW GetAllUsersDesktopDir();
TStrW GetAllUsersStartMenuDir();
TStrW GetAllUsersAutostartDir();
// The raw answer of the shell for a CSIDL ('\' form as Windows gives it); empty when it has
// none.
TStrW GetSpecialFolderPath(int csidl);

// The executable's folder (with '/') and file name; the file name of the module that holds
// this code.
TStrW GetExeDir();
TStrW GetExeFile();
TStrW GetModuleFile();

} // namespace Velmorak
