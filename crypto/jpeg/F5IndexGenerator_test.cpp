// Tests of the F5 coefficient order: the register as written down (a plain shifting model),
// full periods for keys whose stages are 0 and 1, and the keys that never yield an index.
#include "crypto/jpeg/F5IndexGenerator.h"
#include <gtest/gtest.h>
#include <set>
#include <vector>

using namespace Velmorak::Encryption::Steganography;

namespace {

// The register exactly as the format defines it: stages shift one place per step, the value is
// recomputed from all stages, signed.
class CReferenceRegister {
public:
    CReferenceRegister(uint64_t count, const std::vector<uint8_t>& key, std::vector<unsigned> taps)
        : m_count(count), m_taps(taps)
    {
        unsigned m = 0;
        for (uint64_t v = count + 1; v; v >>= 1)
            ++m;
        m_stages.assign(m, 0);
        for (size_t i = 0; i < m && i < 20 && i < key.size(); ++i)
            m_stages[i] = int8_t(int8_t(key[i]) % 2);
        m_mask = (uint64_t(1) << m) - 1;
    }
    bool Next(uint64_t& index)
    {
        while (m_steps < m_mask) {
            uint8_t b = 0;
            for (unsigned e : m_taps)
                b ^= uint8_t(m_stages[e - 1]);
            for (size_t i = m_stages.size() - 1; i > 0; --i)
                m_stages[i] = m_stages[i - 1];
            m_stages[0] = int8_t(b);
            ++m_steps;
            int64_t v = 0;
            for (int8_t s : m_stages)
                v = 2 * v + s;
            if (uint64_t(v) - 1 < m_count) {
                index = uint64_t(v) - 1;
                return true;
            }
        }
        return false;
    }

private:
    uint64_t m_count;
    std::vector<unsigned> m_taps;
    std::vector<int8_t> m_stages;
    uint64_t m_mask = 0;
    uint64_t m_steps = 0;
};

std::vector<uint64_t> Drain(CF5IndexGenerator& g)
{
    std::vector<uint64_t> out;
    uint64_t x;
    while (g.Next(x))
        out.push_back(x);
    return out;
}

} // namespace

TEST(F5IndexGenerator, StageCountIsTheBitLengthOfCountPlusOne)
{
    const uint8_t key[20] = {1};
    struct Row { uint64_t count; unsigned m; };
    for (const Row& row : {Row{6, 3}, Row{7, 4}, Row{1, 2}, Row{64 * 1000, 16}, Row{12000000, 24}}) {
        SCOPED_TRACE(row.count);
        EXPECT_EQ(CF5IndexGenerator(row.count, key, 20).GetStageCount(), row.m);
    }
}

TEST(F5IndexGenerator, FollowsTheShiftingRegisterForEveryKindOfStage)
{
    // m = 8 (taps 8,4,3,2), m = 13 (13,4,3,1), m = 3 (3,1); keys with stages 0, 1 and -1 (odd
    // bytes above 127), and more key bytes than stages
    struct Row { const char* name; uint64_t count; std::vector<unsigned> taps; std::vector<uint8_t> key; };
    const Row rows[] = {
        {"T=6", 6, {3, 1}, {1, 0, 0}},
        {"T=200 positive stages", 200, {8, 4, 3, 2}, {0x61, 0x62, 0x63, 0x64, 0x65, 0x66, 0x67, 0x68}},
        {"T=200 negative stages", 200, {8, 4, 3, 2}, {0xE1, 0x62, 0x63, 0xF5, 0x65, 0x66, 0x67, 0x68}},
        {"T=5000 mixed", 5000, {13, 4, 3, 1}, {0xFF, 1, 3, 0x81, 2, 4, 5, 7, 9, 11, 0xC3, 8, 10, 12, 14}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CF5IndexGenerator g(row.count, row.key.data(), row.key.size());
        CReferenceRegister r(row.count, row.key, row.taps);
        uint64_t a = 0, b = 0;
        bool more = true;
        for (int i = 0; more; ++i) {
            more = r.Next(b);
            ASSERT_EQ(g.Next(a), more) << "draw " << i;
            if (more) {
                ASSERT_EQ(a, b) << "draw " << i;
            }
        }
    }
}

TEST(F5IndexGenerator, PositiveStagesVisitEveryIndexOnce)
{
    const uint8_t key[20] = {'p', 'a', 's', 's', 'w', 'o', 'r', 'd'};
    for (uint64_t count : {uint64_t(6), uint64_t(64 * 37), uint64_t(64 * 4096)}) {
        SCOPED_TRACE(count);
        CF5IndexGenerator g(count, key, 20);
        const std::vector<uint64_t> order = Drain(g);
        EXPECT_EQ(order.size(), count);
        EXPECT_EQ(std::set<uint64_t>(order.begin(), order.end()).size(), count);
    }
}

TEST(F5IndexGenerator, EvenKeyBytesNeverYieldAnIndex)
{
    const uint8_t key[20] = {2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 0x80, 0xFE, 0, 0, 0, 0, 0, 1};
    // 16 stages: key byte 19 (odd) lies beyond them and does not count
    CF5IndexGenerator g(64 * 1000, key, 20);
    uint64_t x;
    EXPECT_FALSE(g.Next(x));
}

TEST(F5IndexGenerator, SignOfAnOddKeyByteChangesTheOrder)
{
    uint8_t a[20] = {0x61}, b[20] = {0xE1};
    CF5IndexGenerator ga(64 * 100, a, 20), gb(64 * 100, b, 20);
    EXPECT_NE(Drain(ga), Drain(gb));
}
