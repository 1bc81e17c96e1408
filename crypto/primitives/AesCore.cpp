// The AES block cipher: AES-NI engine and portable table-driven engine, CBC over whole blocks.
#include "crypto/primitives/AesCore.h"
#include "core/base/Wipe.h"
#include "crypto/base/ByteOrder.h"
#include "crypto/base/CpuFeatures.h"
#include <immintrin.h>
#include <cstring>

namespace Velmorak {
namespace Encryption {

namespace {

// The S-box and the round tables, computed once from the field arithmetic of the standard
// rather than typed in; the FIPS-197 known answers check them.
struct AesTables {
    uint8_t sbox[256];
    uint8_t inverseSbox[256];
    uint32_t encrypt[4][256];   // SubBytes + MixColumns per byte position
    uint32_t decrypt[4][256];   // InvSubBytes + InvMixColumns per byte position

    AesTables();
};

uint8_t Times2(uint8_t b) { return uint8_t((b << 1) ^ ((b & 0x80) ? 0x1B : 0)); }

uint8_t Multiply(uint8_t a, uint8_t b)
{
    uint8_t product = 0;
    for (; b; b >>= 1, a = Times2(a))
        if (b & 1)
            product ^= a;
    return product;
}

uint8_t RotateLeft8(uint8_t b, int n) { return uint8_t((b << n) | (b >> (8 - n))); }

AesTables::AesTables()
{
    for (int x = 0; x < 256; ++x) {
        // multiplicative inverse as x^254; 0 maps to 0
        uint8_t inverse = 1, power = uint8_t(x);
        for (int e = 254; e; e >>= 1, power = Multiply(power, power))
            if (e & 1)
                inverse = Multiply(inverse, power);
        if (x == 0)
            inverse = 0;
        uint8_t s = uint8_t(inverse ^ RotateLeft8(inverse, 1) ^ RotateLeft8(inverse, 2) ^
                            RotateLeft8(inverse, 3) ^ RotateLeft8(inverse, 4) ^ 0x63);
        sbox[x] = s;
        inverseSbox[s] = uint8_t(x);
    }
    for (int x = 0; x < 256; ++x) {
        uint8_t s = sbox[x], i = inverseSbox[x];
        uint32_t e = (uint32_t(Multiply(s, 2)) << 24) | (uint32_t(s) << 16) | (uint32_t(s) << 8) | Multiply(s, 3);
        uint32_t d = (uint32_t(Multiply(i, 14)) << 24) | (uint32_t(Multiply(i, 9)) << 16) |
                     (uint32_t(Multiply(i, 13)) << 8) | Multiply(i, 11);
        for (int t = 0; t < 4; ++t) {
            encrypt[t][x] = Rotr32(e, 8 * t);
            decrypt[t][x] = Rotr32(d, 8 * t);
        }
    }
}

const AesTables& Tables()
{
    static const AesTables tables;
    return tables;
}

uint32_t SubWord(const AesTables& t, uint32_t w)
{
    return (uint32_t(t.sbox[w >> 24]) << 24) | (uint32_t(t.sbox[(w >> 16) & 255]) << 16) |
           (uint32_t(t.sbox[(w >> 8) & 255]) << 8) | t.sbox[w & 255];
}

// InvMixColumns of one round-key word, for the equivalent inverse cipher.
uint32_t InverseMixWord(const AesTables& t, uint32_t w)
{
    return t.decrypt[0][t.sbox[w >> 24]] ^ t.decrypt[1][t.sbox[(w >> 16) & 255]] ^
           t.decrypt[2][t.sbox[(w >> 8) & 255]] ^ t.decrypt[3][t.sbox[w & 255]];
}

void EncryptBlockPortable(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out)
{
    const AesTables& t = Tables();
    uint32_t s0 = LoadBE32(in) ^ rk[0], s1 = LoadBE32(in + 4) ^ rk[1];
    uint32_t s2 = LoadBE32(in + 8) ^ rk[2], s3 = LoadBE32(in + 12) ^ rk[3];
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        uint32_t t0 = t.encrypt[0][s0 >> 24] ^ t.encrypt[1][(s1 >> 16) & 255] ^ t.encrypt[2][(s2 >> 8) & 255] ^ t.encrypt[3][s3 & 255] ^ rk[0];
        uint32_t t1 = t.encrypt[0][s1 >> 24] ^ t.encrypt[1][(s2 >> 16) & 255] ^ t.encrypt[2][(s3 >> 8) & 255] ^ t.encrypt[3][s0 & 255] ^ rk[1];
        uint32_t t2 = t.encrypt[0][s2 >> 24] ^ t.encrypt[1][(s3 >> 16) & 255] ^ t.encrypt[2][(s0 >> 8) & 255] ^ t.encrypt[3][s1 & 255] ^ rk[2];
        uint32_t t3 = t.encrypt[0][s3 >> 24] ^ t.encrypt[1][(s0 >> 16) & 255] ^ t.encrypt[2][(s1 >> 8) & 255] ^ t.encrypt[3][s2 & 255] ^ rk[3];
        s0 = t0; s1 = t1; s2 = t2; s3 = t3;
    }
    rk += 4;
    const uint8_t* s = t.sbox;
    auto last = [s](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return (uint32_t(s[a >> 24]) << 24) | (uint32_t(s[(b >> 16) & 255]) << 16) | (uint32_t(s[(c >> 8) & 255]) << 8) | s[d & 255];
    };
    StoreBE32(out, last(s0, s1, s2, s3) ^ rk[0]);
    StoreBE32(out + 4, last(s1, s2, s3, s0) ^ rk[1]);
    StoreBE32(out + 8, last(s2, s3, s0, s1) ^ rk[2]);
    StoreBE32(out + 12, last(s3, s0, s1, s2) ^ rk[3]);
}

void DecryptBlockPortable(const uint32_t* rk, int rounds, const uint8_t* in, uint8_t* out)
{
    const AesTables& t = Tables();
    uint32_t s0 = LoadBE32(in) ^ rk[0], s1 = LoadBE32(in + 4) ^ rk[1];
    uint32_t s2 = LoadBE32(in + 8) ^ rk[2], s3 = LoadBE32(in + 12) ^ rk[3];
    for (int r = 1; r < rounds; ++r) {
        rk += 4;
        uint32_t t0 = t.decrypt[0][s0 >> 24] ^ t.decrypt[1][(s3 >> 16) & 255] ^ t.decrypt[2][(s2 >> 8) & 255] ^ t.decrypt[3][s1 & 255] ^ rk[0];
        uint32_t t1 = t.decrypt[0][s1 >> 24] ^ t.decrypt[1][(s0 >> 16) & 255] ^ t.decrypt[2][(s3 >> 8) & 255] ^ t.decrypt[3][s2 & 255] ^ rk[1];
        uint32_t t2 = t.decrypt[0][s2 >> 24] ^ t.decrypt[1][(s1 >> 16) & 255] ^ t.decrypt[2][(s0 >> 8) & 255] ^ t.decrypt[3][s3 & 255] ^ rk[2];
        uint32_t t3 = t.decrypt[0][s3 >> 24] ^ t.decrypt[1][(s2 >> 16) & 255] ^ t.decrypt[2][(s1 >> 8) & 255] ^ t.decrypt[3][s0 & 255] ^ rk[3];
        s0 = t0; s1 = t1; s2 = t2; s3 = t3;
    }
    rk += 4;
    const uint8_t* s = t.inverseSbox;
    auto last = [s](uint32_t a, uint32_t b, uint32_t c, uint32_t d) {
        return (uint32_t(s[a >> 24]) << 24) | (uint32_t(s[(b >> 16) & 255]) << 16) | (uint32_t(s[(c >> 8) & 255]) << 8) | s[d & 255];
    };
    StoreBE32(out, last(s0, s3, s2, s1) ^ rk[0]);
    StoreBE32(out + 4, last(s1, s0, s3, s2) ^ rk[1]);
    StoreBE32(out + 8, last(s2, s1, s0, s3) ^ rk[2]);
    StoreBE32(out + 12, last(s3, s2, s1, s0) ^ rk[3]);
}

void XorBlock(uint8_t* a, const uint8_t* b)
{
    for (size_t i = 0; i < 16; ++i)
        a[i] ^= b[i];
}

// The AES-NI decryption keys: the encryption keys in reverse order, the inner ones passed
// through InvMixColumns.
VELMORAK_TARGET("aes,sse2")
void InvertKeysNi(const uint8_t* encrypt, uint8_t* decrypt, int rounds)
{
    const __m128i* in = reinterpret_cast<const __m128i*>(encrypt);
    __m128i* out = reinterpret_cast<__m128i*>(decrypt);
    _mm_storeu_si128(out, _mm_loadu_si128(in + rounds));
    for (int i = 1; i < rounds; ++i)
        _mm_storeu_si128(out + i, _mm_aesimc_si128(_mm_loadu_si128(in + rounds - i)));
    _mm_storeu_si128(out + rounds, _mm_loadu_si128(in));
}

template <int Rounds>
VELMORAK_TARGET("aes,sse2")
void EncryptCbcNi(const uint8_t* keyBytes, uint8_t* data, size_t blocks, uint8_t* iv)
{
    __m128i k[Rounds + 1];
    for (int i = 0; i <= Rounds; ++i)
        k[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keyBytes + 16 * i));
    __m128i chain = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv));
    for (; blocks; --blocks, data += 16) {
        __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(data)), chain);
        x = _mm_xor_si128(x, k[0]);
#pragma GCC unroll 16
        for (int r = 1; r < Rounds; ++r)
            x = _mm_aesenc_si128(x, k[r]);
        chain = _mm_aesenclast_si128(x, k[Rounds]);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(data), chain);
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(iv), chain);
}

// CBC decryption has no chain dependency between blocks, so several blocks go through the rounds
// side by side and the AES unit's latency is hidden: eight where the processor has sixteen
// vector registers, six on 32-bit x86, which has eight (six states, a round key and one spare;
// eight states there spill to the stack every round). The ciphertext the output is chained with
// is read again from the buffer rather than held in registers: the blocks are written last to
// first, so each one's predecessor is still ciphertext when it is read.
#if defined(__x86_64__)
const int kParallelBlocks = 8;
#else
const int kParallelBlocks = 6;
#endif

template <int Rounds>
VELMORAK_TARGET("aes,sse2")
void DecryptCbcNi(const uint8_t* keyBytes, uint8_t* data, size_t blocks, uint8_t* iv)
{
    __m128i k[Rounds + 1];
    for (int i = 0; i <= Rounds; ++i)
        k[i] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(keyBytes + 16 * i));
    __m128i chain = _mm_loadu_si128(reinterpret_cast<const __m128i*>(iv));
    __m128i* p = reinterpret_cast<__m128i*>(data);
    for (; blocks >= size_t(kParallelBlocks); blocks -= kParallelBlocks, p += kParallelBlocks) {
        __m128i x[kParallelBlocks];
#pragma GCC unroll 8
        for (int i = 0; i < kParallelBlocks; ++i)
            x[i] = _mm_xor_si128(_mm_loadu_si128(p + i), k[0]);
#pragma GCC unroll 16
        for (int r = 1; r < Rounds; ++r) {
#pragma GCC unroll 8
            for (int i = 0; i < kParallelBlocks; ++i)
                x[i] = _mm_aesdec_si128(x[i], k[r]);
        }
        const __m128i next = _mm_loadu_si128(p + kParallelBlocks - 1);
#pragma GCC unroll 8
        for (int i = kParallelBlocks - 1; i > 0; --i)
            _mm_storeu_si128(p + i, _mm_xor_si128(_mm_aesdeclast_si128(x[i], k[Rounds]), _mm_loadu_si128(p + i - 1)));
        _mm_storeu_si128(p, _mm_xor_si128(_mm_aesdeclast_si128(x[0], k[Rounds]), chain));
        chain = next;
    }
    for (; blocks; --blocks, ++p) {
        __m128i c = _mm_loadu_si128(p);
        __m128i x = _mm_xor_si128(c, k[0]);
#pragma GCC unroll 16
        for (int r = 1; r < Rounds; ++r)
            x = _mm_aesdec_si128(x, k[r]);
        _mm_storeu_si128(p, _mm_xor_si128(_mm_aesdeclast_si128(x, k[Rounds]), chain));
        chain = c;
    }
    _mm_storeu_si128(reinterpret_cast<__m128i*>(iv), chain);
}

VELMORAK_TARGET("aes,sse2")
void ProcessBlockNi(const uint8_t* keyBytes, int rounds, bool decrypt, const uint8_t* in, uint8_t* out)
{
    const __m128i* k = reinterpret_cast<const __m128i*>(keyBytes);
    __m128i x = _mm_xor_si128(_mm_loadu_si128(reinterpret_cast<const __m128i*>(in)), _mm_loadu_si128(k));
    for (int r = 1; r < rounds; ++r)
        x = decrypt ? _mm_aesdec_si128(x, _mm_loadu_si128(k + r)) : _mm_aesenc_si128(x, _mm_loadu_si128(k + r));
    x = decrypt ? _mm_aesdeclast_si128(x, _mm_loadu_si128(k + rounds))
                : _mm_aesenclast_si128(x, _mm_loadu_si128(k + rounds));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), x);
}

} // namespace

CAes::CAes() : m_rounds(0), m_decrypt(false), m_accelerated(false)
{
    Clear();
}

CAes::~CAes()
{
    Clear();
}

void CAes::Clear()
{
    WipeMemory(m_words, sizeof(m_words));
    WipeMemory(m_bytes, sizeof(m_bytes));
    m_rounds = 0;
}

bool CAes::SetKey(const uint8_t* key, size_t keyBytes, bool forDecryption)
{
    Clear();
    if (!key || (keyBytes != 16 && keyBytes != 24 && keyBytes != 32))
        return false;
    const AesTables& t = Tables();
    const int nk = int(keyBytes / 4);
    const int rounds = nk + 6;
    const int total = 4 * (rounds + 1);
    uint32_t w[60];
    for (int i = 0; i < nk; ++i)
        w[i] = LoadBE32(key + 4 * i);
    uint8_t roundConstant = 1;
    for (int i = nk; i < total; ++i) {
        uint32_t temp = w[i - 1];
        if (i % nk == 0) {
            temp = SubWord(t, Rotl32(temp, 8)) ^ (uint32_t(roundConstant) << 24);
            roundConstant = Times2(roundConstant);
        } else if (nk > 6 && i % nk == 4) {
            temp = SubWord(t, temp);
        }
        w[i] = w[i - nk] ^ temp;
    }
    m_rounds = rounds;
    m_decrypt = forDecryption;
    m_accelerated = CpuHasAesNi();
    if (m_accelerated) {
        uint8_t encrypt[240];
        for (int i = 0; i < total; ++i)
            StoreBE32(encrypt + 4 * i, w[i]);
        if (forDecryption)
            InvertKeysNi(encrypt, m_bytes, rounds);
        else
            memcpy(m_bytes, encrypt, sizeof(encrypt));
        WipeMemory(encrypt, sizeof(encrypt));
    } else if (forDecryption) {
        for (int r = 0; r <= rounds; ++r)
            for (int j = 0; j < 4; ++j) {
                uint32_t word = w[4 * (rounds - r) + j];
                m_words[4 * r + j] = (r == 0 || r == rounds) ? word : InverseMixWord(t, word);
            }
    } else {
        memcpy(m_words, w, sizeof(uint32_t) * size_t(total));
    }
    WipeMemory(w, sizeof(w));
    return true;
}

void CAes::EncryptCbc(uint8_t* data, size_t length, uint8_t iv[kBlockSize]) const
{
    const size_t blocks = length / kBlockSize;
    if (!m_rounds || !blocks)
        return;
    if (m_accelerated) {
        switch (m_rounds) {
        case 10: EncryptCbcNi<10>(m_bytes, data, blocks, iv); break;
        case 12: EncryptCbcNi<12>(m_bytes, data, blocks, iv); break;
        default: EncryptCbcNi<14>(m_bytes, data, blocks, iv); break;
        }
        return;
    }
    const uint8_t* chain = iv;
    for (size_t b = 0; b < blocks; ++b, data += kBlockSize) {
        XorBlock(data, chain);
        EncryptBlockPortable(m_words, m_rounds, data, data);
        chain = data;
    }
    memcpy(iv, chain, kBlockSize);
}

void CAes::DecryptCbc(uint8_t* data, size_t length, uint8_t iv[kBlockSize]) const
{
    const size_t blocks = length / kBlockSize;
    if (!m_rounds || !blocks)
        return;
    if (m_accelerated) {
        switch (m_rounds) {
        case 10: DecryptCbcNi<10>(m_bytes, data, blocks, iv); break;
        case 12: DecryptCbcNi<12>(m_bytes, data, blocks, iv); break;
        default: DecryptCbcNi<14>(m_bytes, data, blocks, iv); break;
        }
        return;
    }
    uint8_t cipher[kBlockSize];
    for (size_t b = 0; b < blocks; ++b, data += kBlockSize) {
        memcpy(cipher, data, kBlockSize);
        DecryptBlockPortable(m_words, m_rounds, data, data);
        XorBlock(data, iv);
        memcpy(iv, cipher, kBlockSize);
    }
}

void CAes::ProcessBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const
{
    if (!m_rounds)
        return;
    if (m_accelerated)
        ProcessBlockNi(m_bytes, m_rounds, m_decrypt, in, out);
    else if (m_decrypt)
        DecryptBlockPortable(m_words, m_rounds, in, out);
    else
        EncryptBlockPortable(m_words, m_rounds, in, out);
}

} // namespace Encryption
} // namespace Velmorak
