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

} // namespace Velmorak
