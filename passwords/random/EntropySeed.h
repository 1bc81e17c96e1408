// The random pool's seed kept between runs: "Seed" (REG_BINARY, 20 bytes) in the key "Random"
// below the product's configuration path, always under HKEY_CURRENT_USER.
#pragma once

namespace Velmorak {

class CConfig;

// Mixes the stored seed into the module's pool. A missing or unreadable value mixes nothing
// but the pool still advances.
void MixStoredSeedIntoEntropyPool(CConfig& config);
// Writes the pool's seed (RandomPool::ExportSeed: never the state of any draw) back. A failed
// write is not reported: the next run is seeded from the system all the same.
void StoreEntropyPoolSeed(CConfig& config);

} // namespace Velmorak
