// Loads and stores of 32-bit words in a fixed byte order, for the ciphers, hashes and formats.
#pragma once
#include <cstdint>
#include <cstring>

namespace Velmorak {

// x86 is little-endian; memcpy keeps unaligned access legal and compiles to one move.
inline uint32_t LoadLE32(const uint8_t* p)
{
    uint32_t v;
    memcpy(&v, p, sizeof(v));
    return v;
}

inline void StoreLE32(uint8_t* p, uint32_t v) { memcpy(p, &v, sizeof(v)); }
inline uint32_t LoadBE32(const uint8_t* p) { return __builtin_bswap32(LoadLE32(p)); }
inline void StoreBE32(uint8_t* p, uint32_t v) { StoreLE32(p, __builtin_bswap32(v)); }

inline uint32_t Rotl32(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }
inline uint32_t Rotr32(uint32_t v, int n) { return (v >> n) | (v << (32 - n)); }

} // namespace Velmorak
