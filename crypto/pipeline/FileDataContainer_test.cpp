// Tests of the file stage: exact reads and writes, and the chain over a real file.
#include "crypto/pipeline/FileDataContainer.h"
#include "crypto/pipeline/CompressionDataContainer.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(FileDataContainer, WritesAndReadsExactly)
{
    CTestFolder folder;
    TStrW path = folder / L"stream.bin";
    CFileDataContainer file;
    ASSERT_EQ(file.Open(CONTAINER_WRITING, path, nullptr), 0);
    EXPECT_EQ(file.Write("hello", 5), 0);
    EXPECT_EQ(file.Read(nullptr, 0), RESULT_WRONG_MODE);
    EXPECT_EQ(file.Close(), RESULT_WRONG_MODE); // a failed transfer is never reported as success
    ASSERT_EQ(file.Open(CONTAINER_WRITING, path, nullptr), 0);
    EXPECT_EQ(file.Write("hello", 5), 0);
    EXPECT_EQ(file.Close(), 0);

    ASSERT_EQ(file.Open(CONTAINER_READING, path, nullptr), 0);
    char text[6] = {};
    EXPECT_EQ(file.Read(text, 5), 0);
    EXPECT_STREQ(text, "hello");
    EXPECT_EQ(file.Read(text, 1), RESULT_FILE_UNEXPECTEDEOF);
    EXPECT_EQ(file.Read(text, 1), RESULT_FILE_UNEXPECTEDEOF);
    EXPECT_EQ(file.GetCount(), 6u);
    EXPECT_EQ(file.Close(), 0);
}

TEST(FileDataContainer, OpenFailures)
{
    CTestFolder folder;
    CFileDataContainer file;
    EXPECT_EQ(file.Open(3, folder / L"x.bin", nullptr), RESULT_WRONG_MODE);
    EXPECT_EQ(file.Open(CONTAINER_READING, folder / L"missing.bin", nullptr), RESULT_FILE_OPEN_ERROR);
    EXPECT_EQ(file.GetMode(), CONTAINER_CLOSED);
    EXPECT_EQ(file.Open(CONTAINER_WRITING, folder / L"no/folder.bin", nullptr), RESULT_FILE_OPEN_ERROR);
}

TEST(FileDataContainer, CompressedChainReadsPastEndAs208)
{
    CTestFolder folder;
    TStrW path = folder / L"packed.bin";
    std::vector<unsigned char> input(200000);
    for (size_t i = 0; i < input.size(); ++i)
        input[i] = static_cast<unsigned char>(i / 7);
    {
        CFileDataContainer file;
        ASSERT_EQ(file.Open(CONTAINER_WRITING, path, nullptr), 0);
        Compression::CCompressionDataContainer packer;
        ASSERT_EQ(packer.Open(&file, Compression::COMPRESSION_ZLIB_FAST), 0);
        EXPECT_EQ(packer.Write(input.data(), uint32_t(input.size())), 0);
        EXPECT_EQ(packer.Close(), 0);
        EXPECT_EQ(file.Close(), 0);
    }
    CFileDataContainer file;
    ASSERT_EQ(file.Open(CONTAINER_READING, path, nullptr), 0);
    Compression::CCompressionDataContainer unpacker;
    ASSERT_EQ(unpacker.Open(&file, Compression::COMPRESSION_ZLIB_FAST), 0);
    std::vector<unsigned char> output(input.size());
    EXPECT_EQ(unpacker.Read(output.data(), uint32_t(output.size())), 0);
    EXPECT_EQ(output, input);
    unsigned char more = 0;
    EXPECT_EQ(unpacker.Read(&more, 1), RESULT_FILE_UNEXPECTEDEOF);
}
