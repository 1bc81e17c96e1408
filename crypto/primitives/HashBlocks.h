// The message buffering that SHA-1 and SHA-256 share: 64-byte blocks, a 64-bit bit count held
// as two 32-bit words, and the padding with the big-endian count at the end.
#pragma once
#include "core/base/Wipe.h"
#include "crypto/base/ByteOrder.h"
#include <cstddef>
#include <cstdint>

namespace Velmorak {
namespace Encryption {

using HashCompressFn = void (*)(uint32_t* state, const uint8_t* blocks, size_t count);

struct HashBlockState {
    uint32_t* state;
    uint32_t& countLow;
    uint32_t& countHigh;
    uint8_t* block;   // 64 bytes
    HashCompressFn compress;
};

void HashBlocksUpdate(const HashBlockState& s, const void* data, size_t length);
// Pads and compresses the last block(s); the chaining words then hold the digest words.
void HashBlocksFinish(const HashBlockState& s);

// The state and streaming operations of a hash with WORDS big-endian chaining words, of which
// the digest is the first DIGEST bytes. Wiped when it goes.
template <size_t WORDS, size_t DIGEST>
class TBlockHash {
public:
    static const size_t kDigestSize = DIGEST;

    ~TBlockHash()
    {
        WipeMemory(m_state, sizeof(m_state));
        WipeMemory(m_block, sizeof(m_block));
    }

    void Update(const void* data, size_t length)
    {
        HashBlocksUpdate({m_state, m_countLow, m_countHigh, m_block, m_compress}, data, length);
    }
    // Pads, appends the 64-bit big-endian bit count and writes the digest; Init before reuse.
    void Final(uint8_t digest[DIGEST])
    {
        HashBlocksFinish({m_state, m_countLow, m_countHigh, m_block, m_compress});
        for (size_t i = 0; i < DIGEST / 4; ++i)
            StoreBE32(digest + 4 * i, m_state[i]);
    }

protected:
    void Start(const uint32_t (&initial)[WORDS], HashCompressFn compress)
    {
        for (size_t i = 0; i < WORDS; ++i)
            m_state[i] = initial[i];
        m_countLow = m_countHigh = 0;
        m_compress = compress;
    }

private:
    uint32_t m_state[WORDS];
    uint32_t m_countLow;   // message length in bits, low and high word
    uint32_t m_countHigh;
    uint8_t m_block[64];
    HashCompressFn m_compress;
};

} // namespace Encryption
} // namespace Velmorak
