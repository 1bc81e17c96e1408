// The drive tests of the shredder: which drives its file shredder and its free-space shredder
// take. Drive names are "C:" (a root "C:/" or "C:\" counts by its first two characters).
#pragma once

namespace Velmorak::Shredder {

// An existing drive that is neither a CD-ROM, nor a network drive, nor a substituted letter.
bool IsShreddableDrive(const wchar_t* device);
// A shreddable drive whose volume answers, and that is not a read-only volume (the flag is
// asked on Windows XP and later only).
bool CanShredFreeSpace(const wchar_t* device);

} // namespace Velmorak::Shredder
