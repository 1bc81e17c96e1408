// The Blowfish block cipher, CBC over whole blocks.
#include "crypto/primitives/BlowfishCore.h"
#include "core/base/Wipe.h"
#include "crypto/base/ByteOrder.h"
#include "crypto/base/CpuFeatures.h"
#include <immintrin.h>
#include <cstring>

namespace Velmorak {
namespace Encryption {

CBlowfish::CBlowfish() : m_ready(false), m_bmi(false)
{
    Clear();
}

CBlowfish::~CBlowfish()
{
    Clear();
}

void CBlowfish::Clear()
{
    WipeMemory(m_p, sizeof(m_p));
    WipeMemory(m_s, sizeof(m_s));
    m_ready = false;
}

bool CBlowfish::SetKey(const uint8_t* key, size_t keyBytes)
{
    Clear();
    if (!key || !keyBytes)
        return false;
    if (keyBytes > kMaxKeyBytes)
        keyBytes = kMaxKeyBytes;
    memcpy(m_p, kBlowfishPiWords, sizeof(m_p));
    memcpy(m_s, kBlowfishPiWords + 18, sizeof(m_s));
    size_t k = 0;
    for (int i = 0; i < 18; ++i) {
        uint32_t word = 0;
        for (int b = 0; b < 4; ++b, k = (k + 1) % keyBytes)
            word = (word << 8) | key[k];
        m_p[i] ^= word;
    }
    uint32_t left = 0, right = 0;
    for (int i = 0; i < 18; i += 2) {
        Encrypt(left, right);
        m_p[i] = left;
        m_p[i + 1] = right;
    }
    for (int box = 0; box < 4; ++box)
        for (int i = 0; i < 256; i += 2) {
            Encrypt(left, right);
            m_s[box][i] = left;
            m_s[box][i + 1] = right;
        }
    m_ready = true;
    m_bmi = CpuHasBmi();
    return true;
}

namespace {

// The cipher's round function on the key schedule. Inlined into every loop: the rounds are a
// chain of dependent table loads, and a call per block would add to that chain. The P word is
// xored in first, off the path from b to a. BYTE2 extracts bits 16..23, the one index that
// takes two plain instructions.
// Indexes are pointer-wide, so a 64-bit build needs no extra zero extension on the path.
#define BLOWFISH_SHIFT_BYTE2(x) ((uintptr_t(x) >> 16) & 255)
#define BLOWFISH_F(x, BYTE2) \
    (((s[0][uintptr_t(x) >> 24] + s[1][BYTE2(x)]) ^ s[2][(uintptr_t(x) >> 8) & 255]) + s[3][uintptr_t(x) & 255])
#define BLOWFISH_ROUND(a, b, i) ((a) = ((a) ^ p[i]) ^ BLOWFISH_F(b, BLOWFISH_SHIFT_BYTE2))
#define BLOWFISH_ROUND_WITH(a, b, i, BYTE2) ((a) = ((a) ^ p[i]) ^ BLOWFISH_F(b, BYTE2))
#define BLOWFISH_ENCRYPT_ROUNDS(l, r, BYTE2)                                                              \
    BLOWFISH_ROUND_WITH(r, l, 1, BYTE2); BLOWFISH_ROUND_WITH(l, r, 2, BYTE2);                             \
    BLOWFISH_ROUND_WITH(r, l, 3, BYTE2); BLOWFISH_ROUND_WITH(l, r, 4, BYTE2);                             \
    BLOWFISH_ROUND_WITH(r, l, 5, BYTE2); BLOWFISH_ROUND_WITH(l, r, 6, BYTE2);                             \
    BLOWFISH_ROUND_WITH(r, l, 7, BYTE2); BLOWFISH_ROUND_WITH(l, r, 8, BYTE2);                             \
    BLOWFISH_ROUND_WITH(r, l, 9, BYTE2); BLOWFISH_ROUND_WITH(l, r, 10, BYTE2);                            \
    BLOWFISH_ROUND_WITH(r, l, 11, BYTE2); BLOWFISH_ROUND_WITH(l, r, 12, BYTE2);                           \
    BLOWFISH_ROUND_WITH(r, l, 13, BYTE2); BLOWFISH_ROUND_WITH(l, r, 14, BYTE2);                           \
    BLOWFISH_ROUND_WITH(r, l, 15, BYTE2); BLOWFISH_ROUND_WITH(l, r, 16, BYTE2)

inline __attribute__((always_inline)) void EncryptWords(const uint32_t* p, const uint32_t (*s)[256], uint32_t& left, uint32_t& right)
{
    uint32_t l = left ^ p[0], r = right;
    BLOWFISH_ENCRYPT_ROUNDS(l, r, BLOWFISH_SHIFT_BYTE2);
    left = r ^ p[17];
    right = l;
}

// CBC encryption is one chain through every round of every block, so its speed is the latency
// of a round. BEXTR takes the middle byte in one instruction instead of two.
#if defined(__x86_64__)
#define BLOWFISH_BEXTR_BYTE2(x) _bextr_u64(uint64_t(x), 16, 8)
#else
#define BLOWFISH_BEXTR_BYTE2(x) _bextr_u32((x), 16, 8)
#endif

VELMORAK_TARGET("bmi")
void EncryptCbcBmi(const uint32_t* p, const uint32_t (*s)[256], uint8_t* data, size_t blocks, uint32_t& left, uint32_t& right)
{
    uint32_t cl = left, cr = right;
    for (; blocks; --blocks, data += 8) {
        uint32_t l = (cl ^ LoadBE32(data)) ^ p[0], r = cr ^ LoadBE32(data + 4);
        BLOWFISH_ENCRYPT_ROUNDS(l, r, BLOWFISH_BEXTR_BYTE2);
        cl = r ^ p[17];
        cr = l;
        StoreBE32(data, cl);
        StoreBE32(data + 4, cr);
    }
    left = cl;
    right = cr;
}

inline __attribute__((always_inline)) void DecryptWords(const uint32_t* p, const uint32_t (*s)[256], uint32_t& left, uint32_t& right)
{
    uint32_t l = left ^ p[17], r = right;
    BLOWFISH_ROUND(r, l, 16); BLOWFISH_ROUND(l, r, 15); BLOWFISH_ROUND(r, l, 14); BLOWFISH_ROUND(l, r, 13);
    BLOWFISH_ROUND(r, l, 12); BLOWFISH_ROUND(l, r, 11); BLOWFISH_ROUND(r, l, 10); BLOWFISH_ROUND(l, r, 9);
    BLOWFISH_ROUND(r, l, 8); BLOWFISH_ROUND(l, r, 7); BLOWFISH_ROUND(r, l, 6); BLOWFISH_ROUND(l, r, 5);
    BLOWFISH_ROUND(r, l, 4); BLOWFISH_ROUND(l, r, 3); BLOWFISH_ROUND(r, l, 2); BLOWFISH_ROUND(l, r, 1);
    left = r ^ p[0];
    right = l;
}

// Four independent blocks round by round, so their chains of table loads overlap.
inline __attribute__((always_inline)) void DecryptWords4(const uint32_t* p, const uint32_t (*s)[256], uint32_t* l, uint32_t* r)
{
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k)
        l[k] ^= p[17];
#pragma GCC unroll 16
    for (int i = 16; i > 0; i -= 2) {
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            BLOWFISH_ROUND(r[k], l[k], i);
#pragma GCC unroll 4
        for (int k = 0; k < 4; ++k)
            BLOWFISH_ROUND(l[k], r[k], i - 1);
    }
#pragma GCC unroll 4
    for (int k = 0; k < 4; ++k) {
        uint32_t t = r[k] ^ p[0];
        r[k] = l[k];
        l[k] = t;
    }
}

#undef BLOWFISH_BEXTR_BYTE2
#undef BLOWFISH_ENCRYPT_ROUNDS
#undef BLOWFISH_ROUND_WITH
#undef BLOWFISH_ROUND
#undef BLOWFISH_F
#undef BLOWFISH_SHIFT_BYTE2

} // namespace

void CBlowfish::Encrypt(uint32_t& left, uint32_t& right) const
{
    EncryptWords(m_p, m_s, left, right);
}

void CBlowfish::Decrypt(uint32_t& left, uint32_t& right) const
{
    DecryptWords(m_p, m_s, left, right);
}

void CBlowfish::EncryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const
{
    uint32_t l = LoadBE32(in), r = LoadBE32(in + 4);
    Encrypt(l, r);
    StoreBE32(out, l);
    StoreBE32(out + 4, r);
}

void CBlowfish::DecryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const
{
    uint32_t l = LoadBE32(in), r = LoadBE32(in + 4);
    Decrypt(l, r);
    StoreBE32(out, l);
    StoreBE32(out + 4, r);
}

void CBlowfish::EncryptCbc(uint8_t* data, size_t length, uint8_t iv[kBlockSize]) const
{
    uint32_t l = LoadBE32(iv), r = LoadBE32(iv + 4);
    if (m_bmi) {
        EncryptCbcBmi(m_p, m_s, data, length / kBlockSize, l, r);
        StoreBE32(iv, l);
        StoreBE32(iv + 4, r);
        return;
    }
    for (size_t n = length / kBlockSize; n; --n, data += kBlockSize) {
        l ^= LoadBE32(data);
        r ^= LoadBE32(data + 4);
        EncryptWords(m_p, m_s, l, r);
        StoreBE32(data, l);
        StoreBE32(data + 4, r);
    }
    StoreBE32(iv, l);
    StoreBE32(iv + 4, r);
}

void CBlowfish::DecryptCbc(uint8_t* data, size_t length, uint8_t iv[kBlockSize]) const
{
    uint32_t chainL = LoadBE32(iv), chainR = LoadBE32(iv + 4);
    size_t n = length / kBlockSize;
    // CBC decryption has no chain between the block decryptions themselves
    for (; n >= 4; n -= 4, data += 4 * kBlockSize) {
        uint32_t cl[4], cr[4], l[4], r[4];
        for (int k = 0; k < 4; ++k) {
            l[k] = cl[k] = LoadBE32(data + 8 * k);
            r[k] = cr[k] = LoadBE32(data + 8 * k + 4);
        }
        DecryptWords4(m_p, m_s, l, r);
        for (int k = 0; k < 4; ++k) {
            StoreBE32(data + 8 * k, l[k] ^ chainL);
            StoreBE32(data + 8 * k + 4, r[k] ^ chainR);
            chainL = cl[k];
            chainR = cr[k];
        }
    }
    for (; n; --n, data += kBlockSize) {
        const uint32_t cl = LoadBE32(data), cr = LoadBE32(data + 4);
        uint32_t l = cl, r = cr;
        DecryptWords(m_p, m_s, l, r);
        StoreBE32(data, l ^ chainL);
        StoreBE32(data + 4, r ^ chainR);
        chainL = cl;
        chainR = cr;
    }
    StoreBE32(iv, chainL);
    StoreBE32(iv + 4, chainR);
}
} // namespace Encryption
} // namespace Velmorak
