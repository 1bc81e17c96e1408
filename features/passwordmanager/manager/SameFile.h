// Whether two paths name the same file, whatever their spelling, and whether two files hold
// the same bytes.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {
namespace PasswordManager {

// The full path in '\' form, lower-cased: "C:/Db/../db/X.ZUB" and "c:\db\x.zub" give the same.
TStrW CanonicalPath(const wchar_t* path);
// True when the canonical paths are equal, or both files exist and have the same identity
// (volume serial number and file index), as for a second name of one file.
bool IsSameFile(const wchar_t* a, const wchar_t* b);
// True when both files exist and hold the same bytes.
bool HaveSameContent(const wchar_t* a, const wchar_t* b);
// True when the path lies inside the folder (canonical comparison).
bool IsInsideFolder(const wchar_t* path, const wchar_t* folder);

} // namespace PasswordManager
} // namespace Velmorak
