// HMAC-SHA-256 and PBKDF2-HMAC-SHA-256.
#include "crypto/hashes/Hmac.h"
#include "core/base/Wipe.h"
#include "crypto/base/ByteOrder.h"
#include <cstring>

namespace Velmorak {
namespace Encryption {

CHmacSha256::CHmacSha256(const void* key, size_t keyLength)
{
    uint8_t block[64] = {};
    if (keyLength > sizeof(block))
        CSha256::Digest(key, keyLength, block);   // long keys are hashed first (RFC 2104)
    else if (keyLength)
        memcpy(block, key, keyLength);
    for (size_t i = 0; i < sizeof(block); ++i) {
        m_innerPad[i] = uint8_t(block[i] ^ 0x36);
        m_outerPad[i] = uint8_t(block[i] ^ 0x5C);
    }
    WipeMemory(block, sizeof(block));
    m_compress = Sha256Compress();
    memcpy(m_innerWords, kSha256InitialWords, sizeof(m_innerWords));
    memcpy(m_outerWords, kSha256InitialWords, sizeof(m_outerWords));
    m_compress(m_innerWords, m_innerPad, 1);
    m_compress(m_outerWords, m_outerPad, 1);
    Restart();
}

CHmacSha256::~CHmacSha256()
{
    WipeMemory(m_innerPad, sizeof(m_innerPad));
    WipeMemory(m_outerPad, sizeof(m_outerPad));
    WipeMemory(m_innerWords, sizeof(m_innerWords));
    WipeMemory(m_outerWords, sizeof(m_outerWords));
}

void CHmacSha256::Restart()
{
    m_inner.Init();
    m_inner.Update(m_innerPad, sizeof(m_innerPad));
}

void CHmacSha256::Final(uint8_t tag[kDigestSize])
{
    uint8_t innerDigest[kDigestSize];
    m_inner.Final(innerDigest);
    CSha256 outer;
    outer.Update(m_outerPad, sizeof(m_outerPad));
    outer.Update(innerDigest, sizeof(innerDigest));
    outer.Final(tag);
    WipeMemory(innerDigest, sizeof(innerDigest));
    Restart();
}

void CHmacSha256::IterateTags(uint8_t u[kDigestSize], uint8_t sum[kDigestSize], uint32_t count) const
{
    // Both hashes see one block after the pad's: the 32 bytes, the end marker, zeros and the
    // bit count of pad and message (768).
    uint8_t inner[64] = {}, outer[64] = {};
    inner[kDigestSize] = outer[kDigestSize] = 0x80;
    inner[62] = outer[62] = 0x03;
    memcpy(inner, u, kDigestSize);
    uint32_t words[8], total[8];
    for (size_t i = 0; i < 8; ++i)
        total[i] = LoadBE32(sum + 4 * i);
    for (uint32_t n = 0; n < count; ++n) {
        memcpy(words, m_innerWords, sizeof(words));
        m_compress(words, inner, 1);
        for (size_t i = 0; i < 8; ++i)
            StoreBE32(outer + 4 * i, words[i]);
        memcpy(words, m_outerWords, sizeof(words));
        m_compress(words, outer, 1);
        for (size_t i = 0; i < 8; ++i) {
            StoreBE32(inner + 4 * i, words[i]);
            total[i] ^= words[i];
        }
    }
    memcpy(u, inner, kDigestSize);
    for (size_t i = 0; i < 8; ++i)
        StoreBE32(sum + 4 * i, total[i]);
    WipeMemory(inner, sizeof(inner));
    WipeMemory(outer, sizeof(outer));
    WipeMemory(words, sizeof(words));
    WipeMemory(total, sizeof(total));
}

void CHmacSha256::Compute(const void* key, size_t keyLength, const void* data, size_t length,
                          uint8_t tag[kDigestSize])
{
    CHmacSha256 mac(key, keyLength);
    mac.Update(data, length);
    mac.Final(tag);
}

bool Pbkdf2HmacSha256(const void* password, size_t passwordLength, const void* salt, size_t saltLength,
                      uint32_t iterations, uint8_t* out, size_t outLength)
{
    const size_t h = CHmacSha256::kDigestSize;
    if (iterations == 0 || uint64_t(outLength) > uint64_t(0xFFFFFFFFu) * h)
        return false;
    CHmacSha256 mac(password, passwordLength);
    uint8_t u[h];
    uint8_t t[h];
    for (uint32_t block = 1; outLength; ++block) {
        uint8_t index[4];
        StoreBE32(index, block);
        mac.Update(salt, saltLength);
        mac.Update(index, sizeof(index));
        mac.Final(u);
        memcpy(t, u, h);
        mac.IterateTags(u, t, iterations - 1);
        const size_t n = outLength < h ? outLength : h;
        memcpy(out, t, n);
        out += n;
        outLength -= n;
    }
    WipeMemory(u, sizeof(u));
    WipeMemory(t, sizeof(t));
    return true;
}

bool EqualInConstantTime(const void* a, const void* b, size_t length)
{
    const uint8_t* p = static_cast<const uint8_t*>(a);
    const uint8_t* q = static_cast<const uint8_t*>(b);
    uint8_t diff = 0;
    for (size_t i = 0; i < length; ++i)
        diff |= uint8_t(p[i] ^ q[i]);
    return diff == 0;
}

} // namespace Encryption
} // namespace Velmorak
