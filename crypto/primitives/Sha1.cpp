// SHA-1 (FIPS 180-2): a portable compression function and one on the SHA extensions.
#include "crypto/primitives/Sha1.h"
#include "crypto/base/ByteOrder.h"
#include "crypto/base/CpuFeatures.h"
#include <immintrin.h>

namespace Velmorak {
namespace Encryption {

void CSha1::Init()
{
    static const uint32_t initial[5] = {0x67452301, 0xEFCDAB89, 0x98BADCFE, 0x10325476, 0xC3D2E1F0};
    Start(initial, CpuHasShaNi() ? Sha1CompressShaNi : Sha1CompressPortable);
}

void CSha1::Digest(const void* data, size_t length, uint8_t digest[kDigestSize])
{
    CSha1 sha;
    sha.Update(data, length);
    sha.Final(digest);
}

void Sha1CompressPortable(uint32_t* state, const uint8_t* blocks, size_t count)
{
    for (; count; --count, blocks += 64) {
        uint32_t w[16];
        for (int i = 0; i < 16; ++i)
            w[i] = LoadBE32(blocks + 4 * i);
        uint32_t a = state[0], b = state[1], c = state[2], d = state[3], e = state[4];
        for (int t = 0; t < 80; ++t) {
            if (t >= 16) {
                uint32_t x = w[(t + 13) & 15] ^ w[(t + 8) & 15] ^ w[(t + 2) & 15] ^ w[t & 15];
                w[t & 15] = Rotl32(x, 1);
            }
            uint32_t f, k;
            if (t < 20) {
                f = d ^ (b & (c ^ d));
                k = 0x5A827999;
            } else if (t < 40) {
                f = b ^ c ^ d;
                k = 0x6ED9EBA1;
            } else if (t < 60) {
                f = (b & c) | (d & (b | c));
                k = 0x8F1BBCDC;
            } else {
                f = b ^ c ^ d;
                k = 0xCA62C1D6;
            }
            uint32_t next = Rotl32(a, 5) + f + e + k + w[t & 15];
            e = d;
            d = c;
            c = Rotl32(b, 30);
            b = a;
            a = next;
        }
        state[0] += a;
        state[1] += b;
        state[2] += c;
        state[3] += d;
        state[4] += e;
    }
}

// The SHA-1 instructions work on groups of four rounds. The message words of group g (g >= 4)
// follow from the four groups before it: msg1 forms W[t-16] ^ W[t-14], the xor adds W[t-8] and
// msg2 adds W[t-3] with the rotation. nexte derives the group's E from the A of two groups back.
#define SHA1_GROUP(g, f)                                                                     \
    do {                                                                                     \
        if ((g) >= 4)                                                                        \
            w[(g) & 3] = _mm_sha1msg2_epu32(                                                 \
                _mm_xor_si128(_mm_sha1msg1_epu32(w[(g) & 3], w[((g) + 1) & 3]),              \
                              w[((g) + 2) & 3]),                                             \
                w[((g) + 3) & 3]);                                                           \
        e = _mm_sha1nexte_epu32(previous, w[(g) & 3]);                                       \
        previous = abcd;                                                                     \
        abcd = _mm_sha1rnds4_epu32(abcd, e, f);                                              \
    } while (0)

VELMORAK_TARGET("sha,sse4.1,ssse3")
void Sha1CompressShaNi(uint32_t* state, const uint8_t* blocks, size_t count)
{
    // the instructions want the first word of a group in the highest lane
    const __m128i reverseBytes = _mm_set_epi64x(0x0001020304050607LL, 0x08090A0B0C0D0E0FLL);
    __m128i abcd = _mm_shuffle_epi32(_mm_loadu_si128(reinterpret_cast<const __m128i*>(state)), 0x1B);
    __m128i e0 = _mm_set_epi32(int(state[4]), 0, 0, 0);
    for (; count; --count, blocks += 64) {
        const __m128i abcdSaved = abcd, e0Saved = e0;
        __m128i w[4];
        for (int i = 0; i < 4; ++i)
            w[i] = _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(blocks + 16 * i)), reverseBytes);
        __m128i e = _mm_add_epi32(e0, w[0]);
        __m128i previous = abcd;
        abcd = _mm_sha1rnds4_epu32(abcd, e, 0);
        SHA1_GROUP(1, 0); SHA1_GROUP(2, 0); SHA1_GROUP(3, 0); SHA1_GROUP(4, 0);
        SHA1_GROUP(5, 1); SHA1_GROUP(6, 1); SHA1_GROUP(7, 1); SHA1_GROUP(8, 1); SHA1_GROUP(9, 1);
        SHA1_GROUP(10, 2); SHA1_GROUP(11, 2); SHA1_GROUP(12, 2); SHA1_GROUP(13, 2); SHA1_GROUP(14, 2);
        SHA1_GROUP(15, 3); SHA1_GROUP(16, 3); SHA1_GROUP(17, 3); SHA1_GROUP(18, 3); SHA1_GROUP(19, 3);
        e0 = _mm_sha1nexte_epu32(previous, e0Saved);
        abcd = _mm_add_epi32(abcd, abcdSaved);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(state), _mm_shuffle_epi32(abcd, 0x1B));
    state[4] = uint32_t(_mm_extract_epi32(e0, 3));
}

#undef SHA1_GROUP

} // namespace Encryption
} // namespace Velmorak
