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
    Restart();
}

CHmacSha256::~CHmacSha256()
{
    WipeMemory(m_innerPad, sizeof(m_innerPad));
    WipeMemory(m_outerPad, sizeof(m_outerPad));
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
        for (uint32_t i = 1; i < iterations; ++i) {
            mac.Update(u, h);
            mac.Final(u);
            for (size_t j = 0; j < h; ++j)
                t[j] ^= u[j];
        }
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
