// Moving a registry tree from one place to another value by value, as the import of a
// predecessor's safes does it.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {
namespace Safe {

// Copies one value with its type and bytes, whatever the type (empty values too). 0 also when
// the target exists and overwrite is 0 (nothing copied, the source stays) and when source and
// target are the same value. With move, the source value is deleted after the copy: 1 when
// that fails. RESULT_ERROR when the source cannot be read or the target not written.
[[nodiscard]] int CopyRegistryValue(HKEY sourceRoot, const wchar_t* sourcePath, const wchar_t* sourceName,
                                    HKEY targetRoot, const wchar_t* targetPath, const wchar_t* targetName, int move,
                                    int overwrite);
// Every subkey (depth first) and then every value of the source key, into the same names below
// the target. Stops at the first failure and returns it; 0 also for the same root and path.
[[nodiscard]] int MoveRegistryTree(HKEY sourceRoot, const wchar_t* sourcePath, HKEY targetRoot,
                                   const wchar_t* targetPath, int move, int overwrite);
// The names of a key's subkeys in the registry's order; none when the key cannot be opened.
void RegistryEnumSubKeys(HKEY root, const wchar_t* path, TArray<TStrW>* names);

} // namespace Safe
} // namespace Velmorak
