// The message buffering that SHA-1 and SHA-256 share.
#include "crypto/primitives/HashBlocks.h"
#include "crypto/base/ByteOrder.h"
#include <cstring>

namespace Velmorak {
namespace Encryption {

void HashBlocksUpdate(const HashBlockState& s, const void* data, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(data);
    size_t used = (s.countLow >> 3) & 63;
    const uint64_t bits = uint64_t(length) << 3;
    const uint32_t low = s.countLow + uint32_t(bits);
    s.countHigh += uint32_t(bits >> 32) + (low < s.countLow ? 1 : 0);
    s.countLow = low;

    if (used) {
        size_t take = 64 - used;
        if (length < take) {
            memcpy(s.block + used, p, length);
            return;
        }
        memcpy(s.block + used, p, take);
        s.compress(s.state, s.block, 1);
        p += take;
        length -= take;
    }
    if (length >= 64) {
        s.compress(s.state, p, length / 64);
        p += length & ~size_t(63);
        length &= 63;
    }
    if (length)
        memcpy(s.block, p, length);
}

void HashBlocksFinish(const HashBlockState& s)
{
    const uint32_t low = s.countLow, high = s.countHigh;
    size_t used = (low >> 3) & 63;
    s.block[used++] = 0x80;
    if (used > 56) {
        memset(s.block + used, 0, 64 - used);
        s.compress(s.state, s.block, 1);
        used = 0;
    }
    memset(s.block + used, 0, 56 - used);
    StoreBE32(s.block + 56, high);
    StoreBE32(s.block + 60, low);
    s.compress(s.state, s.block, 1);
}

} // namespace Encryption
} // namespace Velmorak
