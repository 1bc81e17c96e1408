// Tests of the random-data source: sizes, no repetition between draws, and extra data.
#include "crypto/keys/RandomPool.h"
#include "core/variants/Variant.h"
#include "crypto/primitives/Sha1.h"
#include "ImportPatch.h"
#include <gtest/gtest.h>
#include <cstring>
#include <set>
#include <string>

using namespace Velmorak;

namespace {

std::string Text(const CVariant& v)
{
    return std::string(static_cast<const char*>(v.GetData()), v.GetSize());
}

} // namespace

TEST(RandomPool, DrawsHaveTheAskedSizeAndNeverRepeat)
{
    std::set<std::string> seen;
    for (uint32_t count : {1u, 8u, 16u, 20u, 21u, 100u}) {
        SCOPED_TRACE(count);
        const CVariant bytes = GetRandomData(count);
        ASSERT_EQ(bytes.GetType(), VARIANT_BYTES);
        ASSERT_EQ(bytes.GetSize(), count);
        EXPECT_TRUE(seen.insert(Text(bytes)).second);
    }
    // 16-byte IVs as the writer draws them: a thousand distinct ones
    for (int i = 0; i < 1000; ++i)
        EXPECT_TRUE(seen.insert(Text(GetRandomData(16))).second);
    EXPECT_EQ(GetRandomData(0).GetType(), VARIANT_EMPTY);
}

// A pool's output follows from its seed: two pools seeded by the system must differ, or the
// seed would be guessable (time and rand() made equal pools within a second).
TEST(RandomPool, SeparatePoolsDiffer)
{
    RandomPool a, b;
    uint8_t x[32], y[32];
    ASSERT_TRUE(a.Fill(x, sizeof(x), nullptr, 0));
    ASSERT_TRUE(b.Fill(y, sizeof(y), nullptr, 0));
    EXPECT_NE(memcmp(x, y, sizeof(x)), 0);
}

TEST(RandomPool, ExtraDataIsMixedIn)
{
    RandomPool pool;
    uint8_t before[20], after[20];
    ASSERT_TRUE(pool.Fill(before, sizeof(before), nullptr, 0));
    CVariant extra;
    extra.SetBinary("mouse", 5);
    ASSERT_TRUE(pool.Fill(after, sizeof(after), extra.GetData(), extra.GetSize()));
    EXPECT_NE(memcmp(before, after, sizeof(before)), 0);
    const CVariant drawn = GetRandomData(16, &extra);
    EXPECT_EQ(drawn.GetSize(), 16u);
}

namespace {

// The system generator as a test can fix it: every pool made meanwhile gets the same seed.
BOOLEAN WINAPI FixedSeed(PVOID buffer, ULONG length)
{
    memset(buffer, 0x5A, length);
    return TRUE;
}

} // namespace

TEST(RandomPool, ExtraDataChangesTheOutputOfTheSameSeed)
{
    // Extra data (mouse movements, timings) is worth something only when it changes what the
    // pool gives: compared with a pool of the very same seed that did not get it.
    CImportPatch seed("SystemFunction036", reinterpret_cast<void*>(&FixedSeed));
    ASSERT_TRUE(seed.IsActive());
    RandomPool plain, again, mixed;
    uint8_t x[32], y[32], z[32];
    ASSERT_TRUE(plain.Fill(x, sizeof(x), nullptr, 0));
    ASSERT_TRUE(again.Fill(y, sizeof(y), nullptr, 0));
    ASSERT_EQ(memcmp(x, y, sizeof(x)), 0) << "the seed decides the output";
    ASSERT_TRUE(mixed.Fill(z, sizeof(z), "mouse", 5));
    EXPECT_NE(memcmp(x, z, sizeof(x)), 0);
    // and it goes on changing it: the next draws differ too
    ASSERT_TRUE(plain.Fill(x, sizeof(x), nullptr, 0));
    ASSERT_TRUE(mixed.Fill(z, sizeof(z), nullptr, 0));
    EXPECT_NE(memcmp(x, z, sizeof(x)), 0);
}

namespace {

// A system generator whose bytes the test chooses between calls.
uint8_t g_systemByte = 0;

BOOLEAN WINAPI ChosenBytes(PVOID buffer, ULONG length)
{
    memset(buffer, g_systemByte, length);
    return TRUE;
}

void Block(const uint8_t state[RandomPool::kStateSize], uint32_t counter, uint8_t out[20])
{
    uint8_t le[4] = {uint8_t(counter), uint8_t(counter >> 8), uint8_t(counter >> 16), uint8_t(counter >> 24)};
    Encryption::CSha1 sha;
    sha.Update(state, RandomPool::kStateSize);
    sha.Update(le, sizeof(le));
    sha.Final(out);
}

} // namespace

// Mouse movements and a stored seed can be watched or read by others: a mix must add bytes of
// the system generator, so two pools of one seed that mix the same bytes still part ways.
TEST(RandomPool, EveryMixAddsSystemBytes)
{
    CImportPatch system("SystemFunction036", reinterpret_cast<void*>(&ChosenBytes));
    ASSERT_TRUE(system.IsActive());
    g_systemByte = 1;
    RandomPool a, b, c;
    g_systemByte = 2;
    a.Mix("mouse", 5);
    c.Mix("mouse", 5);
    g_systemByte = 3;
    b.Mix("mouse", 5);
    uint8_t x[20], y[20], z[20];
    ASSERT_TRUE(a.Fill(x, sizeof(x), nullptr, 0));
    ASSERT_TRUE(b.Fill(y, sizeof(y), nullptr, 0));
    ASSERT_TRUE(c.Fill(z, sizeof(z), nullptr, 0));
    EXPECT_EQ(memcmp(x, z, sizeof(x)), 0) << "same seed, same system bytes: same pool";
    EXPECT_NE(memcmp(x, y, sizeof(x)), 0) << "the system bytes of the mix must count";
}

// The stored seed is readable by anyone who can read the user's registry: it must not be the
// state the drawn bytes (keys, generated passwords) came from, nor the state of later draws.
TEST(RandomPool, StoredSeedGivesNoDrawnBytes)
{
    RandomPool pool;
    const int kBlocks = 50;
    uint8_t before[kBlocks][20], after[kBlocks][20];
    ASSERT_TRUE(pool.Fill(before, sizeof(before), nullptr, 0));
    uint8_t seed[RandomPool::kStateSize];
    pool.ExportSeed(seed);
    ASSERT_TRUE(pool.Fill(after, sizeof(after), nullptr, 0));
    // every block the seed would give for the counters used so far, and some more
    for (uint32_t counter = 0; counter < 4 * kBlocks; ++counter) {
        uint8_t block[20];
        Block(seed, counter, block);
        for (int i = 0; i < kBlocks; ++i) {
            ASSERT_NE(memcmp(block, before[i], 20), 0) << "earlier draw " << i << " from the seed";
            ASSERT_NE(memcmp(block, after[i], 20), 0) << "later draw " << i << " from the seed";
        }
    }
}
