// Tests of the compression stage and its block format.
#include "crypto/pipeline/CompressionDataContainer.h"
#include "core/base/Result.h"
#include "core/testing/TestMemoryContainer.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <random>
#include <zlib.h>

using namespace Velmorak;
using namespace Velmorak::Compression;

namespace {

std::vector<unsigned char> Text(size_t n)
{
    std::vector<unsigned char> bytes(n);
    for (size_t i = 0; i < n; ++i)
        bytes[i] = "the quick brown fox "[i % 20];
    return bytes;
}

std::vector<unsigned char> Noise(size_t n)
{
    std::mt19937 random(1234);
    std::vector<unsigned char> bytes(n);
    for (auto& b : bytes)
        b = static_cast<unsigned char>(random());
    return bytes;
}

struct Block {
    unsigned char flag;
    uint32_t length;
};

// Walks the block headers of a written stream.
std::vector<Block> Blocks(const std::vector<unsigned char>& stream)
{
    std::vector<Block> blocks;
    size_t at = 0;
    while (at + 5 <= stream.size()) {
        Block block{stream[at], uint32_t(stream[at + 1]) | uint32_t(stream[at + 2]) << 8 |
                                    uint32_t(stream[at + 3]) << 16 | uint32_t(stream[at + 4]) << 24};
        blocks.push_back(block);
        at += 5 + block.length;
    }
    EXPECT_EQ(at, stream.size());
    return blocks;
}

std::vector<unsigned char> Pack(const std::vector<unsigned char>& input, uint8_t type, uint32_t* blocks = nullptr)
{
    CTestMemoryContainer sink;
    EXPECT_EQ(sink.OpenWrite(), 0);
    CCompressionDataContainer stage;
    EXPECT_EQ(stage.Open(&sink, type), 0);
    if (!input.empty()) {
        EXPECT_EQ(stage.Write(input.data(), uint32_t(input.size())), 0);
    }
    EXPECT_EQ(stage.Close(), 0);
    if (blocks) {
        *blocks = stage.GetBlockCount();
    }
    return sink.bytes;
}

int Unpack(const std::vector<unsigned char>& stream, uint8_t type, std::vector<unsigned char>& out)
{
    CTestMemoryContainer source;
    source.bytes = stream;
    EXPECT_EQ(source.OpenRead(), 0);
    CCompressionDataContainer stage;
    EXPECT_EQ(stage.Open(&source, type), 0);
    return out.empty() ? 0 : stage.Read(out.data(), uint32_t(out.size()));
}

} // namespace

TEST(Compression, RoundTripsAndSplitsIntoBlocks)
{
    const struct {
        const char* name;
        size_t size;
        uint8_t type;
        size_t blocks;
        unsigned char lastFlag;
    } rows[] = {
        // One byte cannot shrink, so the last block holds it raw (flag 0).
        {"65536 bytes: a full block and one byte", 65536, COMPRESSION_ZLIB_BEST, 2, 0},
        {"two full blocks and nothing at Close", 65535 * 2, COMPRESSION_ZLIB_FAST, 2, 1},
        {"one small block", 100, COMPRESSION_ZLIB_BEST, 1, 1},
        {"a stored stream flags every block 1", 70000, COMPRESSION_STORED, 2, 1},
        {"empty input writes nothing", 0, COMPRESSION_ZLIB_BEST, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<unsigned char> input = Text(row.size);
        uint32_t count = 0;
        std::vector<unsigned char> stream = Pack(input, row.type, &count);
        std::vector<Block> blocks = Blocks(stream);
        EXPECT_EQ(blocks.size(), row.blocks);
        EXPECT_EQ(count, row.blocks);
        for (size_t i = 0; i + 1 < blocks.size(); ++i)
            EXPECT_EQ(blocks[i].flag, 1);
        if (!blocks.empty()) {
            EXPECT_EQ(blocks.back().flag, row.lastFlag);
        }
        if (row.type == COMPRESSION_STORED && !blocks.empty()) {
            EXPECT_EQ(blocks[0].length, 65535u);
        }
        std::vector<unsigned char> output(row.size);
        EXPECT_EQ(Unpack(stream, row.type, output), 0);
        EXPECT_EQ(output, input);
    }
}

TEST(Compression, IncompressibleDataIsStoredRaw)
{
    std::vector<unsigned char> input = Noise(1000);
    std::vector<unsigned char> stream = Pack(input, COMPRESSION_ZLIB_BEST);
    ASSERT_EQ(stream.size(), 1005u);
    EXPECT_EQ(stream[0], 0); // flag 0: the raw piece
    EXPECT_TRUE(std::equal(input.begin(), input.end(), stream.begin() + 5));
    std::vector<unsigned char> output(input.size());
    EXPECT_EQ(Unpack(stream, COMPRESSION_ZLIB_BEST, output), 0);
    EXPECT_EQ(output, input);
}

TEST(Compression, DamagedStreamsFail)
{
    std::vector<unsigned char> stored = Pack(Text(10), COMPRESSION_STORED);
    std::vector<unsigned char> tooLong = {1, 0x00, 0x00, 0x01, 0x00}; // length 0x10000
    tooLong.resize(tooLong.size() + 0x10000, 0);
    std::vector<unsigned char> emptyBlock = {0, 0, 0, 0, 0};
    std::vector<unsigned char> garbage = {1, 3, 0, 0, 0, 'a', 'b', 'c'};
    const struct {
        const char* name;
        std::vector<unsigned char> stream;
        uint8_t type;
        size_t read;
        int result;
    } rows[] = {
        {"a stored stream read as compressed", stored, COMPRESSION_ZLIB_BEST, 10, RESULT_COMPRESSION_ERROR},
        {"block length 0x10000", tooLong, COMPRESSION_ZLIB_BEST, 1, RESULT_COMPRESSION_ERROR},
        {"reading past the end", stored, COMPRESSION_STORED, 11, RESULT_FILE_UNEXPECTEDEOF},
        {"an empty block", emptyBlock, COMPRESSION_ZLIB_BEST, 1, RESULT_COMPRESSION_ERROR},
        {"not a zlib stream", garbage, COMPRESSION_ZLIB_FAST, 1, RESULT_COMPRESSION_ERROR},
        {"truncated block", {1, 9, 0, 0, 0, 'a'}, COMPRESSION_STORED, 1, RESULT_FILE_UNEXPECTEDEOF},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<unsigned char> output(row.read);
        EXPECT_EQ(Unpack(row.stream, row.type, output), row.result);
    }
}

TEST(Compression, OpenAndModes)
{
    CCompressionDataContainer stage;
    EXPECT_EQ(stage.Open(nullptr, COMPRESSION_ZLIB_BEST), RESULT_OBJECT_NOT_INIT);
    CTestMemoryContainer closed;
    EXPECT_EQ(stage.Open(&closed, COMPRESSION_ZLIB_BEST), RESULT_OBJECT_NOT_INIT);
    CTestMemoryContainer sink;
    ASSERT_EQ(sink.OpenWrite(), 0);
    EXPECT_EQ(stage.Open(&sink, 3), RESULT_NOT_SUPPORTED);
    EXPECT_EQ(stage.GetMode(), CONTAINER_CLOSED);
    ASSERT_EQ(stage.Open(&sink, COMPRESSION_ZLIB_BEST), 0);
    EXPECT_EQ(stage.Write(nullptr, 0), 0); // harmless on a healthy stage
    char byte = 0;
    EXPECT_EQ(stage.Read(&byte, 1), RESULT_WRONG_MODE);
    EXPECT_EQ(stage.Write(&byte, 1), RESULT_WRONG_MODE); // sticky
}

TEST(Compression, CloseReportsAFailedFinalFlush)
{
    // The last block is written only at Close: a disk that fails then must not look like success.
    CTestMemoryContainer sink;
    sink.writeLimit = 3;
    ASSERT_EQ(sink.OpenWrite(), 0);
    CCompressionDataContainer stage;
    ASSERT_EQ(stage.Open(&sink, COMPRESSION_ZLIB_BEST), 0);
    std::vector<unsigned char> input = Text(1000);
    EXPECT_EQ(stage.Write(input.data(), uint32_t(input.size())), 0);
    EXPECT_EQ(stage.Close(), RESULT_FILE_WRITE_ERROR);
    // Reading never fails at Close.
    CTestMemoryContainer source;
    source.bytes = Pack(input, COMPRESSION_ZLIB_BEST);
    ASSERT_EQ(source.OpenRead(), 0);
    ASSERT_EQ(stage.Open(&source, COMPRESSION_ZLIB_BEST), 0);
    unsigned char first[10];
    EXPECT_EQ(stage.Read(first, 10), 0);
    EXPECT_EQ(stage.Close(), 0);
}

TEST(Compression, BlocksAreWhatTheOneShotCallMakes)
{
    // The stage keeps its coder between blocks; every block must still be exactly the stream
    // that zlib's compress2 gives for that piece, at both levels.
    std::vector<unsigned char> input = Text(65535 * 2 + 500);
    for (uint8_t type : {COMPRESSION_ZLIB_BEST, COMPRESSION_ZLIB_FAST}) {
        SCOPED_TRACE(int(type));
        std::vector<unsigned char> stream = Pack(input, type);
        size_t at = 0;
        for (size_t offset = 0; offset < input.size(); offset += 65535) {
            uLong piece = uLong(std::min<size_t>(65535, input.size() - offset));
            std::vector<unsigned char> expected(compressBound(piece));
            uLongf length = uLongf(expected.size());
            ASSERT_EQ(compress2(expected.data(), &length, input.data() + offset, piece,
                                type == COMPRESSION_ZLIB_BEST ? 9 : 3), Z_OK);
            ASSERT_LE(at + 5 + length, stream.size());
            EXPECT_EQ(stream[at], 1);
            EXPECT_TRUE(std::equal(expected.begin(), expected.begin() + length, stream.begin() + at + 5));
            at += 5 + length;
        }
        EXPECT_EQ(at, stream.size());
    }
}

TEST(Compression, LongStreamsGiveTheBytesOfOneThread)
{
    // From the second block on, blocks are compressed on worker threads: the stream must still
    // hold, in order, exactly what the one-block rule gives for each piece (the zlib stream
    // when it is shorter, else the raw piece), however the writes are cut.
    std::vector<unsigned char> input;
    const std::vector<unsigned char> text = Text(65535 * 3), noise = Noise(65535 * 2);
    for (int round = 0; round < 6; ++round) {
        input.insert(input.end(), text.begin(), text.begin() + 65535 * (round % 3 + 1) - 7 * round);
        input.insert(input.end(), noise.begin(), noise.begin() + 40000 + 9000 * round);
    }
    for (uint8_t type : {COMPRESSION_ZLIB_BEST, COMPRESSION_ZLIB_FAST}) {
        SCOPED_TRACE(int(type));
        CTestMemoryContainer sink;
        ASSERT_EQ(sink.OpenWrite(), 0);
        CCompressionDataContainer stage;
        ASSERT_EQ(stage.Open(&sink, type), 0);
        for (size_t at = 0, piece = 1; at < input.size(); at += piece, piece = piece * 3 % 100003 + 1) {
            const size_t take = std::min(piece, input.size() - at);
            ASSERT_EQ(stage.Write(input.data() + at, uint32_t(take)), 0);
        }
        ASSERT_EQ(stage.Close(), 0);

        std::vector<unsigned char> expected;
        for (size_t offset = 0; offset < input.size(); offset += 65535) {
            const uLong piece = uLong(std::min<size_t>(65535, input.size() - offset));
            std::vector<unsigned char> coded(compressBound(piece));
            uLongf length = uLongf(coded.size());
            ASSERT_EQ(compress2(coded.data(), &length, input.data() + offset, piece,
                                type == COMPRESSION_ZLIB_BEST ? 9 : 3), Z_OK);
            const bool packed = length < piece;
            const unsigned char* stored = packed ? coded.data() : input.data() + offset;
            const uint32_t size = packed ? uint32_t(length) : uint32_t(piece);
            expected.push_back(packed ? 1 : 0);
            for (int i = 0; i < 4; ++i)
                expected.push_back(uint8_t(size >> (8 * i)));
            expected.insert(expected.end(), stored, stored + size);
        }
        EXPECT_EQ(sink.bytes.size(), expected.size());
        EXPECT_TRUE(sink.bytes == expected);
        std::vector<unsigned char> back(input.size());
        ASSERT_EQ(Unpack(sink.bytes, type, back), 0);
        EXPECT_TRUE(back == input);
    }
}

TEST(Compression, AFailureBehindTheWorkersStaysAFailure)
{
    // The container behind the stage fails while blocks are still being compressed: a write
    // (once the blocks in flight have to go on), every later one and Close report it, and no
    // block goes on after it. More blocks than the workers can hold in flight.
    const uint32_t blocks = 100;
    const std::vector<unsigned char> input = Noise(65535 * blocks);
    CTestMemoryContainer sink;
    sink.writeLimit = 65535 * 5;
    ASSERT_EQ(sink.OpenWrite(), 0);
    CCompressionDataContainer stage;
    ASSERT_EQ(stage.Open(&sink, COMPRESSION_ZLIB_FAST), 0);
    int result = 0;
    for (size_t at = 0; at < input.size() && !result; at += 100000)
        result = stage.Write(input.data() + at, uint32_t(std::min<size_t>(100000, input.size() - at)));
    EXPECT_EQ(result, RESULT_FILE_WRITE_ERROR);
    EXPECT_EQ(stage.Write(input.data(), 1), RESULT_FILE_WRITE_ERROR);
    EXPECT_EQ(stage.Close(), RESULT_FILE_WRITE_ERROR);
    EXPECT_LE(sink.bytes.size(), size_t(65535 * 5));
    // the stage opens again for a new stream
    CTestMemoryContainer fresh;
    ASSERT_EQ(fresh.OpenWrite(), 0);
    ASSERT_EQ(stage.Open(&fresh, COMPRESSION_ZLIB_FAST), 0);
    EXPECT_EQ(stage.Write(input.data(), uint32_t(input.size())), 0);
    EXPECT_EQ(stage.Close(), 0);
    EXPECT_EQ(Blocks(fresh.bytes).size(), size_t(blocks));
}
