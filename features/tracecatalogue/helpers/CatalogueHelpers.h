// The helpers the catalogue's trace classes share: where an outside program is installed,
// registry values read as '/' paths, registry keys found by '*' patterns, simple name
// wildcards, and the erase of a folder's entries except those to keep.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include "features/tracedestructor/model/EraseSteps.h"
#include <windows.h>

namespace Velmorak {

class CTrace;
class ITraceServant;

// The string value as stored; empty when the key or value cannot be read. A null name reads
// the key's default value. Paths are '/' with a root word ("HKEY_LOCAL_MACHINE/...", "HKLM/...").
TStrW GetRegistryString(const wchar_t* keyPath, const wchar_t* valueName);
// The value with blanks and '"' trimmed from both ends and every '\' turned into '/'.
TStrW GetRegistryPathValue(const wchar_t* keyPath, const wchar_t* valueName);
// GetRegistryPathValue with a final '/' when it is not empty.
TStrW GetRegistryFolder(const wchar_t* keyPath, const wchar_t* valueName);
// The folder (with its final '/') of a value of the program's uninstall key.
TStrW GetUninstallFolder(const wchar_t* applicationName, const wchar_t* valueName);

// The first position of part in text, or -1 (also for an empty text or part, or a part longer
// than the text). caseSensitive 0 compares both lower-cased.
[[nodiscard]] int FindNoCase(const wchar_t* text, const wchar_t* part, int caseSensitive);
// 1 when the name matches: "*" anything, "*x" names ending in x, "x*" names starting with x,
// a pattern without '*' the equal name; a '*' anywhere else matches no name that is not empty.
[[nodiscard]] int MatchName(const wchar_t* name, const wchar_t* pattern, int caseSensitive);

// Splits "ROOT/rest" at its first separator; 1 for one of the five full root names (the key in
// *root, the rest with '\' in *subKey), 0 (and *root 0) for any other, 0 without setting *root
// when the path holds no separator.
[[nodiscard]] int ParseRegistryRoot(const wchar_t* path, HKEY* root, TStrW* subKey);
// Replaces the list by the names of the key's subkeys; leaves it when the key cannot be opened.
void EnumRegistrySubKeys(const wchar_t* keyPath, TArray<TStrW>& names);
// Appends the names of the key's subkeys that MatchName accepts (case-insensitive); the count of
// the list afterwards.
[[nodiscard]] int FindMatchingSubKeys(const wchar_t* keyPath, const wchar_t* pattern, TArray<TStrW>& names);
// expand 0: the plain subkey names of the key. Otherwise every '*' piece of the pattern is
// expanded to the matching subkeys: full paths, each with a final '/'. Returns the count.
[[nodiscard]] int FindRegistryKeys(const wchar_t* pattern, TArray<TStrW>& keys, int expand);

// The full '/' path of an installed program file, from App Paths, the open command, the
// uninstall values or the uninstall folder; empty (and one developer trace line naming the
// caller) when none names an existing file. applicationName null: the file name is the name.
TStrW FindExePath(const wchar_t* fileName, const wchar_t* applicationName, const wchar_t* caller = nullptr);

// CTrace::EraseMatchingEntries with its '//' collapsed, as EraseFolderFiltered does, and the
// choice of recursion.
[[nodiscard]] int EraseMatching(CTrace& trace, const wchar_t* folder, const wchar_t* mask, int recurse);

// Erases the entries of the folder that match the mask, except those whose name matches one of
// the keep-masks: a folder whole through EraseFolder(path, 0), anything else through EraseFile.
// Not recursive. 0, or the last nonzero executor result; RESULT_USER_CANCELED ends the walk.
// A folder that is not absolute (an empty base, a relative value) is not walked: it would be
// the current folder.
[[nodiscard]] int EraseFolderEntries(ITraceServant* servant, const wchar_t* folder, const wchar_t* mask,
                       const TArray<TStrW>& keepMasks);

// The path in '/' form when it names a place on a local drive by itself, else empty: paths read
// from the registry or built on an empty base must never resolve against the current folder.
TStrW AbsoluteOrEmpty(const wchar_t* path);

} // namespace Velmorak
