// Loads and stores of 16-, 32- and 64-bit words in a fixed byte order, for the ciphers, hashes and formats.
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
inline uint16_t LoadLE16(const uint8_t* p) { return uint16_t(p[0] | (p[1] << 8)); }
inline void StoreLE16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v);
    p[1] = uint8_t(v >> 8);
}
inline uint64_t LoadLE64(const uint8_t* p) { return LoadLE32(p) | (uint64_t(LoadLE32(p + 4)) << 32); }
inline void StoreLE64(uint8_t* p, uint64_t v)
{
    StoreLE32(p, uint32_t(v));
    StoreLE32(p + 4, uint32_t(v >> 32));
}
inline uint32_t LoadBE32(const uint8_t* p) { return __builtin_bswap32(LoadLE32(p)); }
inline void StoreBE32(uint8_t* p, uint32_t v) { StoreLE32(p, __builtin_bswap32(v)); }

inline uint32_t Rotl32(uint32_t v, int n) { return (v << n) | (v >> (32 - n)); }
inline uint32_t Rotr32(uint32_t v, int n) { return (v >> n) | (v << (32 - n)); }

} // namespace Velmorak
