// Tests of the LSB matrix encoding: bit order, at most one change per cell, round trips.
#include "crypto/matrix/MatrixCells.h"
#include <gtest/gtest.h>
#include <random>
#include <vector>

using namespace Velmorak::Encryption::Steganography;

TEST(MatrixCells, EmbedCellFlipsTheElementNamedByTheDifference)
{
    // elements 1 and 3 (1-based) have their low bit set: the word is 1 ^ 3 = 2
    uint8_t cell[7] = {0x11, 0x20, 0x33, 0x40, 0x50, 0x60, 0x70};
    EXPECT_EQ(CellWord(cell, 7, 1), 2u);
    EmbedCell(cell, 7, 1, 7);   // 2 ^ 7 = 5: element 5 flips
    const uint8_t expected[7] = {0x11, 0x20, 0x33, 0x40, 0x51, 0x60, 0x70};
    EXPECT_EQ(0, memcmp(cell, expected, 7));
    EXPECT_EQ(CellWord(cell, 7, 1), 7u);
    EmbedCell(cell, 7, 1, 7);   // already carried: nothing changes
    EXPECT_EQ(0, memcmp(cell, expected, 7));
}

TEST(MatrixCells, StepTwoUsesOnlyTheFirstByteOfEachStep)
{
    uint8_t cell[6] = {0, 0xFF, 0, 0xFF, 0, 0xFF};
    EXPECT_EQ(CellWord(cell, 3, 2), 0u);
    EmbedCell(cell, 3, 2, 3);
    const uint8_t expected[6] = {0, 0xFF, 0, 0xFF, 1, 0xFF};
    EXPECT_EQ(0, memcmp(cell, expected, 6));
}

TEST(MatrixCells, KOneIsPlainLowestBitsInStreamBitOrder)
{
    const uint8_t stream[2] = {0xA5, 0x01};
    const CMatrixCellLayout layout{1, 1};
    ASSERT_EQ(layout.FileBytesFor(2), 16u);
    std::vector<uint8_t> region(16, 0x80);
    EmbedStream(stream, 2, layout, region.data());
    const uint8_t expected[16] = {0x81, 0x80, 0x81, 0x80, 0x80, 0x81, 0x80, 0x81,
                                  0x81, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80, 0x80};
    EXPECT_EQ(0, memcmp(region.data(), expected, 16));
}

TEST(MatrixCells, RoundTripChangesAtMostOneElementPerCell)
{
    std::mt19937 rng(7);
    for (unsigned k = 1; k <= 16; ++k) {
        for (unsigned step = 1; step <= 2; ++step) {
            SCOPED_TRACE(testing::Message() << "k=" << k << " step=" << step);
            // 4 * lcm(8, k) bytes is a full transfer buffer; 5 leaves an incomplete last cell
            for (size_t bytes : {size_t(5), size_t(4 * 8 * k)}) {
                const CMatrixCellLayout layout{k, step};
                std::vector<uint8_t> stream(bytes), region(size_t(layout.FileBytesFor(bytes)));
                for (auto& b : stream) b = uint8_t(rng());
                for (auto& b : region) b = uint8_t(rng());
                const std::vector<uint8_t> before = region;
                EmbedStream(stream.data(), bytes, layout, region.data());
                std::vector<uint8_t> back(bytes);
                ExtractStream(region.data(), layout, back.data(), bytes);
                EXPECT_EQ(back, stream);
                const size_t cellBytes = size_t(layout.CellSize()) * step;
                // counted first and asserted once per cell: a region holds up to 33 million
                // elements at k = 16
                for (size_t c = 0; c < region.size(); c += cellBytes) {
                    int changed = 0, upperBits = 0, skipped = 0;
                    for (size_t i = c; i < c + cellBytes; ++i) {
                        upperBits += (region[i] & 0xFE) != (before[i] & 0xFE);
                        skipped += i % step != 0 && region[i] != before[i];
                        changed += region[i] != before[i];
                    }
                    ASSERT_EQ(upperBits, 0) << "cell at " << c << ": a bit above the lowest changed";
                    ASSERT_EQ(skipped, 0) << "cell at " << c << ": a byte between steps changed";
                    ASSERT_LE(changed, 1) << "cell at " << c;
                }
            }
        }
    }
}
