// Tests of CFile: the open-flag translation and real opens under the system.
#include "core/files/File.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(File, TranslateOpenFlags)
{
    const struct {
        uint32_t flags;
        DWORD access, share, disposition, attributes;
    } rows[] = {
        {0, 0, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL},
        {0x60, 0, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL}, // the first disposition bit wins
        {0x300, 0, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL},
        {0x3, GENERIC_READ | GENERIC_WRITE, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL},
        {0x89, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL},
        {0x4A, GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL},
        {0x104B, GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, CREATE_ALWAYS, FILE_ATTRIBUTE_HIDDEN},
        {0x1C, 0, FILE_SHARE_DELETE | FILE_SHARE_READ | FILE_SHARE_WRITE, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL},
        {0x2000, 0, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL},
        {0x30000, 0, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_SYSTEM},
        {0x1800000, 0, 0, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN | FILE_FLAG_DELETE_ON_CLOSE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.flags);
        CFileOpenArgs args = TranslateOpenFlags(row.flags);
        EXPECT_EQ(args.access, row.access);
        EXPECT_EQ(args.share, row.share);
        EXPECT_EQ(args.disposition, row.disposition);
        EXPECT_EQ(args.attributes, row.attributes);
    }
}

TEST(File, WriteReadAndLength)
{
    CTestFolder folder;
    TStrW path = folder / L"data.bin";
    {
        CFile file;
        ASSERT_TRUE(file.Open(path, 0x4A));
        DWORD written = 0;
        ASSERT_TRUE(file.Write("abcdef", 6, &written, nullptr));
        EXPECT_EQ(written, 6u);
        EXPECT_EQ(file.SetPosition(2, FILE_BEGIN), 2u);
        ASSERT_TRUE(file.SetLength(4));
        // SetLength puts the position back.
        EXPECT_EQ(file.Seek(0, nullptr, FILE_CURRENT), 2u);
        EXPECT_TRUE(file.Close());
        EXPECT_FALSE(file.IsOpen());
    }
    CFile file;
    ASSERT_TRUE(file.Open(path, 0x89));
    char buffer[8] = {};
    DWORD read = 0;
    ASSERT_TRUE(file.Read(buffer, sizeof(buffer), &read, nullptr));
    EXPECT_EQ(read, 4u);
    EXPECT_STREQ(buffer, "abcd");
}

TEST(File, CreateNewRefusesExistingFile)
{
    CTestFolder folder;
    TStrW path = folder / L"there.txt";
    ASSERT_TRUE(folder.WriteFile(L"there.txt", "x", 1));
    CFile file;
    // 0x60 holds create-new and create-always; create-new wins, so the file is not replaced.
    EXPECT_FALSE(file.Open(path, 0x62));
    EXPECT_EQ(file.Handle(), nullptr);
    EXPECT_EQ(file.LastOSError(), DWORD(ERROR_FILE_EXISTS)) << "the system's reason is kept for the message";
    EXPECT_TRUE(file.Open(folder / L"fresh.txt", 0x62));
    EXPECT_FALSE(file.Open(folder / L"missing/x.txt", 0x89));
    EXPECT_EQ(file.LastOSError(), DWORD(ERROR_PATH_NOT_FOUND));
    EXPECT_FALSE(file.Close()); // nothing open
}
