// The random-data source: a pool seeded from the system's cryptographic generator, from which
// IVs and other unpredictable bytes are drawn.
#pragma once
#include "core/variants/Variant.h"
#include <windows.h>
#include <cstddef>
#include <cstdint>

namespace Velmorak {

// 20 bytes of state and a block counter. Each output block is SHA-1 over the state and the
// counter, which then advances; extra data is mixed in by hashing it with the state. The seed
// comes from RtlGenRandom (CryptGenRandom where that is missing), never from the clock: IVs and
// salts must not be guessable.
class RandomPool {
public:
    RandomPool();
    ~RandomPool();
    RandomPool(const RandomPool&) = delete;
    RandomPool& operator=(const RandomPool&) = delete;

    // Fills count bytes after mixing in the extra bytes (may be null). False, with the output
    // zeroed, when the system generator could not seed the pool: then there is nothing
    // unpredictable to give.
    bool Fill(void* out, size_t count, const void* extra, size_t extraLength);

    // The module's pool, created and seeded at start-up.
    static RandomPool& Module();

private:
    bool SeedFromSystem();
    void MixLocked(const void* extra, size_t extraLength);

    CRITICAL_SECTION m_lock;   // one module-wide pool; draws must never repeat a counter
    uint8_t m_state[20];
    uint32_t m_counter;
    bool m_seeded;
};

// count random bytes (type 1) from the module's pool, after mixing in the bytes of extra when
// given. An empty value when the pool has no seed.
CVariant GetRandomData(uint32_t count, const CVariant* extra = nullptr);

} // namespace Velmorak
