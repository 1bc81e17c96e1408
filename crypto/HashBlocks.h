// The message buffering that SHA-1 and SHA-256 share: 64-byte blocks, a 64-bit bit count held
// as two 32-bit words, and the padding with the big-endian count at the end.
#pragma once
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

} // namespace Encryption
} // namespace Velmorak
