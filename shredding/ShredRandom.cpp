// The fast generator of the secure-deletion engine.
#include "shredding/ShredRandom.h"
#include "core/base/Wipe.h"
#include "crypto/keys/RandomPool.h"
#include <cstring>

namespace Velmorak {

namespace {

const size_t kKeyBytes = 16;
const size_t kBlock = Encryption::CAes::kBlockSize;

} // namespace

CShredRandom::CShredRandom() : m_nonce(0), m_counter(0), m_seeded(false) {}

CShredRandom::~CShredRandom()
{
    WipeMemory(&m_nonce, sizeof(m_nonce));
    WipeMemory(&m_counter, sizeof(m_counter));
}

bool CShredRandom::Reseed()
{
    uint8_t seed[kKeyBytes + 16];
    // The decryption direction: its bulk path works on eight blocks side by side (see Fill).
    m_seeded = RandomPool::Module().Fill(seed, sizeof(seed), nullptr, 0) &&
               m_cipher.SetKey(seed, kKeyBytes, true);
    memcpy(&m_nonce, seed + kKeyBytes, 8);
    memcpy(&m_counter, seed + kKeyBytes + 8, 8);
    WipeMemory(seed, sizeof(seed));
    return m_seeded;
}

void CShredRandom::NextCounters(uint8_t* blocks, size_t count)
{
    for (size_t i = 0; i < count; ++i, blocks += kBlock) {
        memcpy(blocks, &m_nonce, 8);
        memcpy(blocks + 8, &m_counter, 8);
        ++m_counter;
    }
}

bool CShredRandom::Fill(void* out, size_t count)
{
    if (!out || (!m_seeded && !Reseed()))
        return false;
    // Counter mode with the inverse cipher, which is as much a keyed permutation as the forward
    // one: CBC decryption of counter blocks gives D(counter i) xor counter i-1, and unlike CBC
    // encryption it has no chain between blocks, so the AES unit works on eight at a time.
    uint8_t* bytes = static_cast<uint8_t*>(out);
    const size_t whole = count - count % kBlock;
    NextCounters(bytes, whole / kBlock);
    uint8_t chain[kBlock] = {};
    m_cipher.DecryptCbc(bytes, whole, chain);
    if (whole != count) {
        uint8_t tail[kBlock];
        NextCounters(tail, 1);
        m_cipher.DecryptCbc(tail, kBlock, chain);
        memcpy(bytes + whole, tail, count - whole);
        WipeMemory(tail, sizeof(tail));
    }
    WipeMemory(chain, sizeof(chain));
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
