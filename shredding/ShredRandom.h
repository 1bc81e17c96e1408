// The random bytes of the overwrite passes and of the random names: a fast generator whose key
// comes from the module's random pool.
#pragma once
#include "crypto/ciphers/Aes.h"
#include <cstddef>
#include <cstdint>

namespace Velmorak {

// AES-128 in counter mode: a random key and a random starting counter, drawn from the random
// pool. Every byte value occurs, and no two fills repeat, whatever the clock says. One per
// module; not shared between threads.
class CShredRandom {
public:
    CShredRandom();
    ~CShredRandom();
    CShredRandom(const CShredRandom&) = delete;
    CShredRandom& operator=(const CShredRandom&) = delete;

    // A fresh key and starting block from the pool; false when the pool has no seed.
    bool Reseed();
    // count bytes; seeds itself first when it has no key. False, with nothing written, when no
    // seed could be had: predictable bytes are no random pass.
    bool Fill(void* out, size_t count);
    // A number below bound (bound > 0), without the bias of a plain modulo.
    bool Below(uint32_t bound, uint32_t& value);

private:
    void NextCounters(uint8_t* blocks, size_t count);

    Encryption::CAes m_cipher;
    uint64_t m_nonce;
    uint64_t m_counter;
    bool m_seeded;
};

// The engine's generator: count random bytes into the buffer. False for a null buffer or when
// the generator has no seed.
bool kwz_FillRandomBytes(void* buffer, size_t count);
// The engine's generator itself (for names and shuffles).
CShredRandom& kwz_Random();

} // namespace Velmorak
