// SHA-1 (FIPS 180-2) over data that may arrive in pieces.
#pragma once
#include "crypto/HashBlocks.h"

namespace Velmorak {
namespace Encryption {

class CSha1 {
public:
    static const size_t kDigestSize = 20;

    CSha1() { Init(); }
    ~CSha1();
    CSha1(const CSha1&) = default;
    CSha1& operator=(const CSha1&) = default;

    // The standard chaining values and a zero count; picks the SHA-NI or the portable path.
    void Init();
    void Update(const void* data, size_t length);
    // Pads, appends the 64-bit big-endian bit count and writes the digest; Init before reuse.
    void Final(uint8_t digest[kDigestSize]);

    static void Digest(const void* data, size_t length, uint8_t digest[kDigestSize]);

private:
    uint32_t m_state[5];
    uint32_t m_countLow;   // message length in bits, low and high word
    uint32_t m_countHigh;
    uint8_t m_block[64];
    HashCompressFn m_compress;
};

// Compress whole 64-byte blocks into the five chaining words.
void Sha1CompressPortable(uint32_t* state, const uint8_t* blocks, size_t count);
// Needs CpuHasShaNi().
void Sha1CompressShaNi(uint32_t* state, const uint8_t* blocks, size_t count);

} // namespace Encryption
} // namespace Velmorak
