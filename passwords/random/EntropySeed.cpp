// The random pool's seed kept between runs.
#include "passwords/random/EntropySeed.h"
#include "core/base/Wipe.h"
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/variants/Variant.h"
#include "crypto/keys/RandomPool.h"

namespace Velmorak {

namespace {

const wchar_t kSeedKey[] = L"Random";
const wchar_t kSeedValue[] = L"Seed";

} // namespace

void MixStoredSeedIntoEntropyPool(CConfig& config)
{
    CWipedBuffer<unsigned char> seed(0);
    if (RegistryReadBinary(HKEY_CURRENT_USER, config.GetKeyPath(kSeedKey), kSeedValue, seed) != 0)
        seed.Release();
    RandomPool::Module().Mix(seed.Get(), seed.Size());
}

void StoreEntropyPoolSeed(CConfig& config)
{
    uint8_t seed[RandomPool::kStateSize];
    RandomPool::Module().ExportSeed(seed);
    (void)RegistryWriteBinary(HKEY_CURRENT_USER, config.GetKeyPath(kSeedKey), kSeedValue, seed, sizeof(seed));  // best effort: without a saved seed the next start gathers fresh entropy
    WipeMemory(seed, sizeof(seed));
}

} // namespace Velmorak
