// Reading the layout of a program's headers.
#include "sfx/payload/PeImage.h"
#include "core/base/LittleEndian.h"

namespace Velmorak {
namespace Sfx {

namespace {

const uint32_t kNtOffsetAt = 60;
const uint32_t kFileHeaderSize = 20;
const uint16_t kMagicPe32 = 0x10B;
const uint16_t kMagicPe32Plus = 0x20B;

uint16_t ReadLE16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }

} // namespace

bool ReadPeLayout(const uint8_t* headers, uint32_t length, PeLayout& layout)
{
    if (!headers || length < kNtOffsetAt + 4 || headers[0] != 'M' || headers[1] != 'Z')
        return false;
    const uint32_t nt = ReadLE32(headers + kNtOffsetAt);
    // 64-bit sums: no field read from the file can wrap a check around
    if (uint64_t(nt) + 4 + kFileHeaderSize + kOptSizeOfHeaders + 4 > length)
        return false;
    if (headers[nt] != 'P' || headers[nt + 1] != 'E' || headers[nt + 2] || headers[nt + 3])
        return false;
    const uint8_t* file = headers + nt + 4;
    const uint32_t optionalSize = ReadLE16(file + 16);
    const uint32_t optionalAt = nt + 4 + kFileHeaderSize;
    const uint16_t magic = ReadLE16(headers + optionalAt);
    if ((magic != kMagicPe32 && magic != kMagicPe32Plus) || optionalSize < kOptSizeOfHeaders + 4)
        return false;
    const uint32_t sections = ReadLE16(file + 2);
    const uint64_t end = uint64_t(optionalAt) + optionalSize + uint64_t(sections) * kSectionEntrySize;
    if (end > length || sections == 0)
        return false;
    layout.optionalAt = optionalAt;
    layout.sectionsAt = optionalAt + optionalSize;
    layout.sections = sections;
    layout.plus = magic == kMagicPe32Plus;
    return true;
}

} // namespace Sfx
} // namespace Velmorak
