// SHA-1 (FIPS 180-2) over data that may arrive in pieces.
#pragma once
#include "crypto/primitives/HashBlocks.h"

namespace Velmorak {
namespace Encryption {

class CSha1 : public TBlockHash<5, 20> {
public:
    CSha1() { Init(); }

    // The standard chaining values and a zero count; picks the SHA-NI or the portable path.
    void Init();

    static void Digest(const void* data, size_t length, uint8_t digest[kDigestSize]);
};

// Compress whole 64-byte blocks into the five chaining words.
void Sha1CompressPortable(uint32_t* state, const uint8_t* blocks, size_t count);
// Needs CpuHasShaNi().
void Sha1CompressShaNi(uint32_t* state, const uint8_t* blocks, size_t count);

} // namespace Encryption
} // namespace Velmorak
