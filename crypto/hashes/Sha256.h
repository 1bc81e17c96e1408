// SHA-256 (FIPS 180-2) over data that may arrive in pieces.
#pragma once
#include "crypto/primitives/HashBlocks.h"

namespace Velmorak {
namespace Encryption {

class CSha256 : public TBlockHash<8, 32> {
public:
    CSha256() { Init(); }

    // The standard chaining values and a zero count; picks the SHA-NI or the portable path.
    void Init();

    static void Digest(const void* data, size_t length, uint8_t digest[kDigestSize]);
};

// The eight chaining words a message starts from.
extern const uint32_t kSha256InitialWords[8];
// The compression Init picks: on the SHA extensions where the processor has them.
HashCompressFn Sha256Compress();

// Compress whole 64-byte blocks into the eight chaining words.
void Sha256CompressPortable(uint32_t* state, const uint8_t* blocks, size_t count);
// Needs CpuHasShaNi().
void Sha256CompressShaNi(uint32_t* state, const uint8_t* blocks, size_t count);

} // namespace Encryption
} // namespace Velmorak
