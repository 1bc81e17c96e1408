// Where the separately installed anti-spyware program is: its folder in the registry of the
// machine, its file name fixed. Every question reads the registry and the disk again.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

extern const wchar_t* const ANTISPYWARE_KEY;     // "Software/Velmorak/Tolvex 2006/" below HKLM
extern const wchar_t* const ANTISPYWARE_VALUE;   // "id": the program's folder
extern const wchar_t* const ANTISPYWARE_FILE;    // "tolvex2006.exe"

// The full path of the installed program; empty when the folder is not named or holds no such
// file.
TStrW FindAntiSpywareProgram();
// The same below another root and key (the tests' own keys).
TStrW FindAntiSpywareProgramIn(HKEY root, const wchar_t* key);
bool IsAntiSpywareProgramInstalled();

} // namespace Velmorak
