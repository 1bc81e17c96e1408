// The random-data source, the program's one entropy pool: seeded from the system's
// cryptographic generator; IVs, keys and generated passwords are drawn from it.
#pragma once
#include "core/variants/Variant.h"
#include <windows.h>
#include <cstddef>
#include <cstdint>

namespace Velmorak {

// 20 bytes of state and a block counter. Each output block is SHA-1 over the state and the
// counter (4 bytes, little-endian), which then advances; the state itself changes only when
// something is mixed in: then it becomes SHA-1 over the extra bytes, fresh bytes of the system
// generator and the old state. The seed comes from RtlGenRandom (CryptGenRandom where that is
// missing), never from the clock: IVs, keys and passwords must not be guessable, and the mixed-in
// system bytes keep them so even when the extra bytes (mouse movements, a stored seed) are known.
class RandomPool {
public:
    static constexpr size_t kStateSize = 20;

    RandomPool();
    ~RandomPool();
    RandomPool(const RandomPool&) = delete;
    RandomPool& operator=(const RandomPool&) = delete;

    // Fills count bytes after mixing in the extra bytes (may be null). False, with the output
    // zeroed, when the system generator could not seed the pool: then there is nothing
    // unpredictable to give.
    bool Fill(void* out, size_t count, const void* extra, size_t extraLength);

    // Mixes the bytes in (see above); nothing to draw follows.
    void Mix(const void* extra, size_t extraLength);

    // The 20 bytes to keep as the stored seed for the next run. The state is first advanced
    // one-way (a mix without extra bytes), so the stored value cannot give back the state that
    // earlier draws came from, and advanced once more after the copy, so later draws do not
    // come from the stored value either.
    void ExportSeed(uint8_t seed[kStateSize]);

    // The module's pool, created and seeded at start-up.
    static RandomPool& Module();

private:
    bool SeedFromSystem();
    void MixLocked(const void* extra, size_t extraLength);

    CRITICAL_SECTION m_lock;   // one module-wide pool; draws must never repeat a counter
    uint8_t m_state[kStateSize];
    uint32_t m_counter;
    bool m_seeded;
};

// count random bytes (type 1) from the module's pool, after mixing in the bytes of extra when
// given. An empty value when the pool has no seed.
CVariant GetRandomData(uint32_t count, const CVariant* extra = nullptr);
// Mixes the bytes of a value into the module's pool.
void MixIntoEntropyPool(const CVariant& bytes);
// count random bytes (type 1) from the module's pool; an empty value for 0 or an unseeded pool.
CVariant DrawFromEntropyPool(uint32_t count);

} // namespace Velmorak
