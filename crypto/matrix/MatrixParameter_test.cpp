// Tests of the cell-parameter choices of the LSB carriers and F5.
#include "crypto/matrix/MatrixParameter.h"
#include <gtest/gtest.h>

using namespace Velmorak::Encryption::Steganography;

TEST(MatrixParameter, CellParameterTable)
{
    // The margin rule: whole cells in the capacity must carry more than payload + one buffer.
    struct Row { const char* name; int32_t capacity, size; int k; };
    const Row rows[] = {
        {"k=5 leaves 10 bits, not more than 800", 1000, 100, 4},
        {"large capacity, small payload", 1000000, 1000, 13},
        {"k=2 leaves 8*100/3*2-256 = 276 bits, k=1 544 > 536", 100, 67, 1},
        {"k=1 leaves 544 bits, not more than 544", 100, 68, 0},
        {"empty capacity", 0, 0, 0},
        {"capped at 16", 0x0FFFFFFF, 0, 16},
        // 8 * capacity wraps to INT_MIN and the k = 1 room wraps back to positive
        {"32-bit arithmetic of huge carriers", 0x10000000, 1, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(ChooseCellParameter(row.capacity, row.size), row.k);
    }
}

TEST(MatrixParameter, MatrixParameterTable)
{
    struct Row { uint32_t size; int64_t capacity; int k; };
    const Row rows[] = {
        {1048, 100000, 6}, {1048, 20000, 3}, {1048, 10000, 1}, {1024, 1000000, 10}, {124, 2000, 2},
        // a stream needing every bit of the capacity gets one bit per coefficient
        {100, 832, 0}, {100, 833, 0},
        {0, 0, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.size << "/" << row.capacity);
        EXPECT_EQ(ChooseMatrixParameter(row.size, row.capacity), row.k);
    }
}
