// The fast generator of the secure-deletion engine.
#include "features/shredder/ShredRandom.h"
#include "core/base/Wipe.h"
#include "crypto/keys/RandomPool.h"
#include <cstring>

namespace Velmorak {

namespace {

const size_t kKeyBytes = 16;
const size_t kBlock = Encryption::CAes::kBlockSize;

} // namespace

CShredRandom::CShredRandom() : m_chain(), m_seeded(false) {}

CShredRandom::~CShredRandom()
{
    WipeMemory(m_chain, sizeof(m_chain));
}

bool CShredRandom::Reseed()
{
    uint8_t seed[kKeyBytes + kBlock];
    m_seeded = RandomPool::Module().Fill(seed, sizeof(seed), nullptr, 0) &&
               m_cipher.SetKey(seed, kKeyBytes, false);
    memcpy(m_chain, seed + kKeyBytes, kBlock);
    WipeMemory(seed, sizeof(seed));
    return m_seeded;
}

bool CShredRandom::Fill(void* out, size_t count)
{
    if (!out || (!m_seeded && !Reseed()))
        return false;
    // Encrypting zeros in CBC mode feeds each cipher block back as the next input: the output
    // is the OFB key stream, produced at the speed of the bulk cipher path.
    uint8_t* bytes = static_cast<uint8_t*>(out);
    const size_t whole = count - count % kBlock;
    memset(bytes, 0, whole);
    m_cipher.EncryptCbc(bytes, whole, m_chain);
    if (whole != count) {
        uint8_t tail[kBlock] = {};
        m_cipher.EncryptCbc(tail, kBlock, m_chain);
        memcpy(bytes + whole, tail, count - whole);
        WipeMemory(tail, sizeof(tail));
    }
    return true;
}

bool CShredRandom::Below(uint32_t bound, uint32_t& value)
{
    const uint32_t limit = UINT32_MAX - UINT32_MAX % bound; // draws at or above it would favour low values
    do {
        if (!Fill(&value, sizeof(value)))
            return false;
    } while (value >= limit);
    value %= bound;
    return true;
}

CShredRandom& kwz_Random()
{
    static CShredRandom random;
    return random;
}

bool kwz_FillRandomBytes(void* buffer, size_t count)
{
    return kwz_Random().Fill(buffer, count);
}

} // namespace Velmorak
