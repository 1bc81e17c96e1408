// Tests of reading and applying attributes and times of files and folders.
#include "core/files/FileInfo.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {


uint64_t Ticks(const CVariant& value)
{
    EXPECT_EQ(value.GetSize(), 8u);
    uint64_t ticks = 0;
    if (value.GetSize() == 8)
        memcpy(&ticks, value.GetData(), 8);
    return ticks;
}

} // namespace

TEST(FileInfo, ReadsAndAppliesAttributesAndTimes)
{
    CTestFolder folder;
    // A long name outside any single-byte code page: times must still be read and written.
    std::wstring name = L"\u03a9\u4e2d-";
    name.append(150, L'n');
    name += L".txt";
    ASSERT_TRUE(folder.WriteFile(name.c_str(), "data", 4));
    TStrW path = folder / name.c_str();

    CVariantContainer record;
    CVariant time;
    const uint64_t written = 130000000000000000ull; // a date in 2012
    record.SetChild(FILEINFO_WRITE_TIME, time.SetBinary(&written, 8), true);
    record.SetChild(FILEINFO_CREATION_TIME, time.SetBinary("short", 5), true); // not 8 bytes: left alone
    record.SetByte(FILEINFO_READONLY, 1, true);
    record.SetByte(FILEINFO_HIDDEN, 1, true);
    ASSERT_EQ(SetFileObjectInfo(path, &record), 0);
    DWORD attributes = GetFileAttributesW(MakeBackslashPath(path));
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_READONLY);
    EXPECT_TRUE(attributes & FILE_ATTRIBUTE_HIDDEN);

    CVariantContainer back;
    ASSERT_EQ(GetFileObjectInfo(path, back), 0);
    EXPECT_EQ(back.GetByte(FILEINFO_READONLY, 0), 1);
    EXPECT_EQ(back.GetByte(FILEINFO_HIDDEN, 0), 1);
    EXPECT_FALSE(back.HasChild(FILEINFO_SYSTEM));
    EXPECT_EQ(Ticks(back.GetChild(FILEINFO_WRITE_TIME)), written);
    EXPECT_NE(Ticks(back.GetChild(FILEINFO_CREATION_TIME)), 0u);
    EXPECT_TRUE(back.HasChild(FILEINFO_ACCESS_TIME));

    // No record: only the attributes are cleared.
    ASSERT_EQ(SetFileObjectInfo(path, nullptr), 0);
    EXPECT_FALSE(GetFileAttributesW(MakeBackslashPath(path)) & FILE_ATTRIBUTE_READONLY);
}

TEST(FileInfo, FoldersGetAttributesOnly)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.MakeFolder(L"box"));
    CVariantContainer record;
    record.SetByte(FILEINFO_HIDDEN, 1, true);
    EXPECT_EQ(SetFolderObjectInfo(folder / L"box/", &record), 0);
    CVariantContainer back;
    ASSERT_EQ(GetFolderObjectInfo(folder / L"box/", back), 0);
    EXPECT_EQ(back.GetByte(FILEINFO_HIDDEN, 0), 1);
    EXPECT_FALSE(back.HasChild(FILEINFO_WRITE_TIME));
    EXPECT_EQ(GetFolderObjectInfo(folder / L"box", back), RESULT_ERROR); // not a folder path
    EXPECT_EQ(GetFileObjectInfo(folder / L"missing.txt", back), RESULT_ERROR);
    EXPECT_EQ(SetFileObjectInfo(folder / L"missing.txt", &record), RESULT_ERROR);
}
