// Digests of whole folder trees and their sizes, with progress.
#pragma once
#include "core/Str.h"
#include <cstdint>

namespace Velmorak {

class CVariant;
class ICBFX;

namespace Encryption {

class CHash;
struct CHashContext;

// One digest over every entry of the tree in the walk's order (folders named like recycle bins
// included: they may be the user's own). Each entry contributes a record:
//
//   size   content
//   1      kind: 0 a file, 1 a folder
//   4      n: byte length of the relative path (u32 little-endian)  } only with includeNames
//   n      the relative path, UTF-8 ('/' form; a folder ends with '/') }
//   8      file size (u64 little-endian)                              } files only
//   size   the file's bytes                                           }
//
// so adding an empty file or folder, moving a file to another folder and moving bytes from one
// file to the next all change the digest. The digest is only compared in memory (never
// stored), so its layout may change between versions.
//
// Results: 0, RESULT_DIRECTORY_NOTFOUND for a path that is no existing folder,
// RESULT_FILE_OPEN_ERROR for a file that cannot be read, RESULT_NOT_SUPPORTED for an entry that
// is neither file nor folder, or the sink's answer. digest: 20 bytes for "1.3.14.3.2.26",
// 32 for "2.16.840.1.101.3.4.2.1" (what it holds after a failure is not meaningful).
[[nodiscard]] int HashFolder(const wchar_t* folder, int includeNames, ICBFX* sink, const wchar_t* identifier,
                             CVariant& digest);
// The same into the hash object's digest.
[[nodiscard]] int HashFolderTree(CHash& hash, const wchar_t* folder, int includeNames, ICBFX* sink);
// Feeds one file's bytes to a running digest, in 12,000-byte blocks, reporting the position.
[[nodiscard]] int HashFile(const CHash& hash, const wchar_t* path, CHashContext& context, ICBFX* sink);
// The same for a file whose size the caller knows already (the positions are relative to it).
[[nodiscard]] int HashFileBytes(const CHash& hash, const wchar_t* path, uint64_t size, CHashContext& context,
                                ICBFX* sink);

// Total bytes of the files below a folder; 0 for a path that is no folder. Cannot be cancelled.
uint64_t GetTreeSize(ICBFX* sink, const wchar_t* folder);
// The same with every file rounded up to whole clusters of its drive (low 32 bits).
uint32_t GetTreeAllocatedSize(ICBFX* sink, const wchar_t* folder);
// Counts the entries a walk with these options reports; the walk's result.
[[nodiscard]] int CountTreeEntries(const wchar_t* folder, uint32_t options, uint32_t& count);

} // namespace Encryption
} // namespace Velmorak
