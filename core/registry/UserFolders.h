// The user's shell folders: the shell's answer, else the user's "Shell Folders" registry value.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// Every result is in '/' form with a final '/' and exists; empty when neither source names an
// existing folder. (GetUserDesktopDir is in Registry.h.)
TStrW GetUserStartMenuDir();
TStrW GetUserAutostartDir();
TStrW GetUserDocumentsDir();
TStrW GetUserRecentDocumentsDir();
// The shell's answer only: there is no registry value for it.
TStrW GetUserNethoodDir();
// The user's local application data folder, else the "Local AppData" value.
TStrW GetUserLocalApplicationDataDir();
// The shell's answer as it comes, not tested for existence; only Windows 95 (and OSR2), whose
// shell may not know the folder, falls back to the "AppData" value.
TStrW GetUserApplicationDataDir();

// The choice for a given shell answer: that folder when it exists, else the registry value's
// folder when it exists (no registry value when valueName is null).
TStrW ChooseUserShellFolder(const wchar_t* shellAnswer, const wchar_t* valueName);
// The choice of GetUserApplicationDataDir for a given shell answer.
TStrW ChooseUserApplicationDataDir(const wchar_t* shellAnswer);

} // namespace Velmorak
