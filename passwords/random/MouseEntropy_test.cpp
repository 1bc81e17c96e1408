// Tests of the random data from mouse movement without a window: the movement bytes, the
// drawn bytes, the recoloured picture and the stored seed.
#include "passwords/random/EntropySeed.h"
#include "passwords/random/MouseEntropy.h"
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/testing/TestRegistryKey.h"
#include "crypto/keys/RandomPool.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

using namespace Velmorak;

TEST(MouseEntropy, MovementBytes)
{
    CMouseEntropy entropy;
    // along the diagonal every byte is 0: only the first counts
    for (int16_t i = 0; i < 50; ++i)
        entropy.AddMovement(i, i);
    EXPECT_EQ(entropy.GetCount(), 1);
    // low bytes of signed positions: -1 is FF
    EXPECT_TRUE(entropy.AddMovement(-1, 0));
    EXPECT_FALSE(entropy.AddMovement(0, -1)) << "the same byte again";
    EXPECT_TRUE(entropy.AddMovement(0x1234, 0x0034));   // 34 ^ 34 = 0, but the last one was FF
    for (int16_t x = 1; !entropy.IsComplete(); ++x)
        entropy.AddMovement(x, 0);
    EXPECT_EQ(entropy.GetCount(), CMouseEntropy::kBytesWanted);
    EXPECT_FALSE(entropy.AddMovement(7, 0)) << "a hundred are enough";
    EXPECT_EQ(entropy.GetCount(), 100);

    const CVariant a = entropy.Finish(32), b = entropy.Finish(32);
    ASSERT_EQ(a.GetSize(), 32u);
    ASSERT_EQ(b.GetSize(), 32u);
    EXPECT_NE(memcmp(a.GetData(), b.GetData(), 32), 0);
    EXPECT_EQ(entropy.Finish(0).GetSize(), 0u);
}

TEST(MouseEntropy, PictureTurnsFromGreyToColour)
{
    const struct {
        uint32_t pixel;
        int progress;
        uint32_t expected;
    } rows[] = {
        // grey of (200, 100, 50) = 59.8 + 58.7 + 5.7 = 124.2 -> 124
        {0xFFC86432, 0, 0xFF7C7C7C},
        {0xFFC86432, 100, 0xFFC86432},
        // (50 x 200 + 50 x 124) / 100 = 162, (100 + 124) / 2 = 112, (50 + 124) / 2 = 87
        {0x80C86432, 50, 0x80A27057},
        {0x00FFFFFF, 0, 0x00FFFFFF},   // white is its own grey; alpha 0 stays
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.progress);
        EXPECT_EQ(RecolourPixel(row.pixel, row.progress), row.expected);
    }
}

TEST(MouseEntropy, SeedIsStoredAsTwentyBytesAndChangesEachTime)
{
    CTestRegistryKey key;
    CConfig config(key.Path());
    // nothing stored yet: mixing still advances the pool
    MixStoredSeedIntoEntropyPool(config);
    StoreEntropyPoolSeed(config);
    const TStrW path = config.GetKeyPath(L"Random");
    EXPECT_EQ(RegistryGetValueType(HKEY_CURRENT_USER, path, L"Seed"), DWORD(REG_BINARY));
    CWipedBuffer<unsigned char> first(0), second(0);
    ASSERT_EQ(RegistryReadBinary(HKEY_CURRENT_USER, path, L"Seed", first), 0);
    ASSERT_EQ(first.Size(), 20u);
    MixStoredSeedIntoEntropyPool(config);
    StoreEntropyPoolSeed(config);
    ASSERT_EQ(RegistryReadBinary(HKEY_CURRENT_USER, path, L"Seed", second), 0);
    ASSERT_EQ(second.Size(), 20u);
    EXPECT_NE(memcmp(first.Get(), second.Get(), 20), 0);
}
