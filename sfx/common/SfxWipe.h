// The stub's folder wipe: the secure-deletion engine's scheme 0 (one pass of random bytes from
// the system's cryptographic generator), which the stub carries itself.
#pragma once
#include "sfx/common/SfxProgress.h"
#include <cstdint>

namespace Velmorak {
namespace Sfx {

// Overwrites every file below the folder once with random bytes, flushes, renames and deletes
// it, sub-folders after their contents, system folders included; links (reparse points, and
// files with further hard links) are removed as links, never followed or overwritten. Goes on
// past failures. Unless keepFolder is 1 the folder itself then loses its attributes, is
// renamed to a fresh name in its parent and deleted with what is left in it.
//
// 221 when the folder does not exist; otherwise the first failure: 220 attributes, 250 no
// temporary name, 232 the rename, 230 the deletion, or the walk's first failing file.
[[nodiscard]] int SecureDeleteFolder(const char* folder, uint8_t scheme, SfxProgressSink* progress, int keepFolder);

} // namespace Sfx
} // namespace Velmorak
