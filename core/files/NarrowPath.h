// Narrow (ANSI code page) forms of paths and names: the exact form a narrow retry may use on the
// Windows 95 line, and the form a narrow interface would make of a name.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// True on the systems of the Windows 95 line, whose wide file functions are stubs, so that a
// failed wide call is worth repeating with the narrow function. NT systems take every path in
// its wide form only.
bool SystemNeedsNarrowPaths();

// The ANSI form of a text when it converts without best fit and without default characters and
// converts back to exactly the same text; false otherwise (narrow then left empty).
bool ConvertToExactAnsi(const wchar_t* text, TStrA& narrow);

// The narrow path for repeating a failed wide call: only where the system needs narrow paths
// (see above) and only for a path that converts exactly. Best fit would turn look-alikes into
// path characters (U+FF0F and U+2215 into '/', U+FF0E into '.') after the wide name was
// checked, so any other path gets no narrow call. The thread's last error is kept for the
// caller when the answer is false.
bool MakeNarrowRetryPath(const wchar_t* path, TStrA& narrow);

// What a program working with the narrow functions sees of a name: its ANSI form as the code
// page's best fit makes it (characters without any mapping become '_'), back in UTF-16; empty
// when it cannot be made.
TStrW AnsiLookAlike(const wchar_t* text, int length);

} // namespace Velmorak
