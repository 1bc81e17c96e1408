// Tests of F5 on coefficient tables held in memory: round trips at every cell size, the
// capacity estimate, the status limits, wrong keys, shrinkage, and the read-back check that
// catches a coefficient order that visits an index twice.
#include "crypto/jpeg/F5.h"
#include "core/base/Result.h"
#include "crypto/jpeg/F5Coefficients.h"
#include "crypto/jpeg/JpegError.h"
#include <gtest/gtest.h>
#include <jpeglib.h>
#include <jerror.h>
#include <random>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Encryption::Steganography;

namespace {

class CMemoryCoefficients : public IF5Coefficients {
public:
    explicit CMemoryCoefficients(std::vector<int16_t> values) : m_values(std::move(values)) {}
    uint64_t GetCount() const override { return m_values.size(); }
    int16_t& At(uint64_t x) override
    {
        if (x >= m_values.size() || x == m_refused)
            throw CJpegError(JERR_BAD_DCT_COEF);
        return m_values[size_t(x)];
    }
    std::vector<int16_t> m_values;
    uint64_t m_refused = ~uint64_t(0);
};

// Blocks shaped like a photo's: a DC term, AC terms mostly 0 and otherwise small.
std::vector<int16_t> PhotoLikeBlocks(size_t blocks, unsigned seed)
{
    std::mt19937 rng(seed);
    std::geometric_distribution<int> magnitude(0.35);
    std::vector<int16_t> v(blocks * 64);
    for (size_t i = 0; i < v.size(); ++i) {
        if (i % 64 == 0)
            v[i] = int16_t(int(rng() % 1000) - 500);
        else if (rng() % 3 == 0)
            v[i] = int16_t((rng() & 1 ? 1 : -1) * (1 + magnitude(rng)));
    }
    return v;
}

struct CKey {
    uint8_t bytes[F5::KeySize];
    explicit CKey(const char* text)
    {
        memset(bytes, 0, sizeof bytes);
        for (size_t i = 0; text[i] && i < sizeof bytes; ++i)
            bytes[i] = uint8_t(text[i]);
    }
};

std::vector<uint8_t> Stream(size_t n, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> s(n);
    for (auto& b : s)
        b = uint8_t(rng());
    return s;
}

// capacityBits: a preset capacity (0: the estimate), which steers the choice of k
int Write(IF5Coefficients& table, const CKey& key, const std::vector<uint8_t>& data, uint64_t capacityBits = 0)
{
    F5 f5(table, key.bytes);
    f5.SetCapacity(capacityBits);
    int r = f5.EmbedKeyCheck(key.bytes);
    if (r == 0)
        r = f5.EmbedStatus(uint32_t(data.size()));
    if (r == 0)
        r = f5.Embed(data.data(), uint32_t(data.size()));
    return r;
}

int Read(IF5Coefficients& table, const CKey& key, std::vector<uint8_t>& out)
{
    F5 f5(table, key.bytes);
    int r = f5.VerifyKeyCheck(key.bytes);
    uint32_t size = 0;
    if (r == 0)
        r = f5.ExtractStatus(size);
    out.assign(size, 0);
    if (r == 0)
        r = f5.Extract(out.data());
    return r;
}

} // namespace

TEST(F5, CapacityEstimateFromZerosAndOnes)
{
    // 2 blocks: T = 128; AC zeros 120, ones (+-1) 5, larger 1 -> 128 - 3 * 1 - 2 - 120 = 3
    std::vector<int16_t> v(128, 0);
    v[0] = 7;
    v[64] = -3;
    v[1] = 1; v[2] = -1; v[3] = 1; v[65] = -1; v[66] = 1; v[67] = 5;
    CMemoryCoefficients table(v);
    F5 f5(table, CKey("k").bytes);
    EXPECT_EQ(f5.GetCapacity(), 3u);
    f5.SetCapacity(12345);
    EXPECT_EQ(f5.GetCapacity(), 12345u);
}

TEST(F5, RoundTripsFromOneBitToLargeCells)
{
    const CKey key("correct horse");
    // from nearly full (k = 0 or 1) down to a few bytes (large cells)
    for (size_t size : {size_t(1), size_t(25), size_t(300), size_t(2000), size_t(6000)}) {
        SCOPED_TRACE(size);
        CMemoryCoefficients table(PhotoLikeBlocks(4000, 1));
        const std::vector<int16_t> cover = table.m_values;
        const std::vector<uint8_t> data = Stream(size, unsigned(size));
        ASSERT_EQ(Write(table, key, data), 0);
        std::vector<uint8_t> back;
        ASSERT_EQ(Read(table, key, back), 0);
        EXPECT_EQ(back, data);
        EXPECT_EQ(F5VerifyEmbedded(table, key.bytes, data.data(), uint32_t(data.size())), 0);
        // DC terms untouched, every change one step toward zero
        for (size_t i = 0; i < cover.size(); ++i) {
            const int a = cover[i], b = table.m_values[i];
            if (i % 64 == 0 || a == b)
                EXPECT_EQ(a, b);
            else
                EXPECT_EQ(a > 0 ? a - 1 : a + 1, b) << i;
        }
    }
}

TEST(F5, ShrinkageOfOnesIsRetried)
{
    // every AC coefficient +-1: most changes shrink to zero and the bits move on
    std::vector<int16_t> v(64 * 3000);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = int16_t(i % 64 == 0 ? 100 : (i * 2654435761u >> 7) & 1 ? 1 : -1);
    const CKey key("shrink");
    for (size_t size : {size_t(10), size_t(500)}) {
        SCOPED_TRACE(size);
        CMemoryCoefficients table(v);
        const std::vector<uint8_t> data = Stream(size, 9);
        ASSERT_EQ(Write(table, key, data), 0);
        std::vector<uint8_t> back;
        ASSERT_EQ(Read(table, key, back), 0);
        EXPECT_EQ(back, data);
    }
}

TEST(F5, FailuresAndLimits)
{
    const CKey key("limits");
    const CKey evenKey("\x02\x04\x06\x08\x0A\x0C\x0E\x10\x12\x14\x16\x18\x1A\x1C\x1E\x20");
    {
        SCOPED_TRACE("wrong key reads nothing");
        CMemoryCoefficients table(PhotoLikeBlocks(2000, 4));
        ASSERT_EQ(Write(table, key, Stream(50, 1)), 0);
        std::vector<uint8_t> back;
        EXPECT_EQ(Read(table, CKey("limitz"), back), RESULT_CARRIER_NO_VALID_DATA);
    }
    {
        SCOPED_TRACE("untouched coefficients hold no data");
        CMemoryCoefficients table(PhotoLikeBlocks(2000, 4));
        std::vector<uint8_t> back;
        EXPECT_EQ(Read(table, key, back), RESULT_CARRIER_NO_VALID_DATA);
    }
    {
        SCOPED_TRACE("an all-zero register yields no index");
        CMemoryCoefficients table(PhotoLikeBlocks(2000, 4));
        F5 f5(table, evenKey.bytes);
        EXPECT_EQ(f5.EmbedKeyCheck(evenKey.bytes), RESULT_CARRIER_CAPACITY_LOW);
        F5 reader(table, evenKey.bytes);
        EXPECT_EQ(reader.VerifyKeyCheck(evenKey.bytes), RESULT_CARRIER_CAPACITY_LOW);
        EXPECT_EQ(reader.GetError(), RESULT_CARRIER_CAPACITY_LOW);
    }
    {
        SCOPED_TRACE("capacity below 8 * size + 224 bits");
        CMemoryCoefficients table(PhotoLikeBlocks(100, 4));
        F5 f5(table, key.bytes);
        const uint64_t cap = f5.GetCapacity();
        ASSERT_EQ(f5.EmbedKeyCheck(key.bytes), 0);
        EXPECT_EQ(f5.EmbedStatus(uint32_t((cap - 224) / 8 + 1)), RESULT_CARRIER_CAPACITY_LOW);
    }
    {
        SCOPED_TRACE("status limit: 1,048,547 bytes pass, 1,048,548 fail");
        CMemoryCoefficients table(PhotoLikeBlocks(500, 4));
        F5 ok(table, key.bytes);
        ok.SetCapacity(uint64_t(1) << 40);
        EXPECT_EQ(ok.EmbedStatus(1048547), 0);
        F5 tooBig(table, key.bytes);
        tooBig.SetCapacity(uint64_t(1) << 40);
        EXPECT_EQ(tooBig.EmbedStatus(1048548), RESULT_CARRIER_CAPACITY_LOW);
    }
    {
        SCOPED_TRACE("a refused coefficient access is mapped, not thrown");
        CMemoryCoefficients table(PhotoLikeBlocks(500, 4));
        table.m_refused = 65;
        F5 f5(table, key.bytes);
        EXPECT_EQ(f5.GetCapacity(), 0u);
        EXPECT_EQ(f5.GetError(), RESULT_FORMAT_INVALID);
    }
}

TEST(F5, ReadBackCatchesAnOrderThatVisitsAnIndexTwice)
{
    // An odd key byte above 127 gives a stage of -1: the order can then return an index again,
    // and a coefficient changed twice keeps only the later change, so the write succeeds and
    // the stream does not read back. The read-back check must flag exactly those writes; keys
    // of 0 and 1 stages always read back. A small preset capacity (one bit per coefficient)
    // keeps such writes within the indices the order does yield.
    int lost = 0, kept = 0;
    for (int variant = 0; variant < 40; ++variant) {
        SCOPED_TRACE(variant);
        CKey key("");
        std::mt19937 keyBytes(variant);
        for (size_t i = 0; i < F5::KeySize; ++i)
            key.bytes[i] = uint8_t(keyBytes() & 0x7F);
        const bool negativeStage = variant % 2 != 0;
        if (negativeStage)
            key.bytes[variant % 18] = 0xC5;
        const size_t size = 10 + variant % 7 * 20;
        CMemoryCoefficients table(PhotoLikeBlocks(3000, 6));
        const std::vector<uint8_t> data = Stream(size, 5);
        ASSERT_EQ(Write(table, key, data, 8 * size + 224), 0);
        std::vector<uint8_t> back;
        const bool readable = Read(table, key, back) == 0 && back == data;
        EXPECT_EQ(F5VerifyEmbedded(table, key.bytes, data.data(), uint32_t(size)), readable ? 0 : RESULT_CARRIER_CAPACITY_LOW);
        EXPECT_TRUE(readable || negativeStage);
        (readable ? kept : lost)++;
    }
    EXPECT_GT(lost, 0) << "no key of the sample revisits a changed coefficient";
    EXPECT_GT(kept, 20);
}
