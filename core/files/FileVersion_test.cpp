// Tests of file versions read from version resources.
#include "core/files/FileVersion.h"
#include "core/files/KnownFolders.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(FileVersion, FilesWithoutVersion)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"plain.txt", "text", 4));
    const TStrW paths[] = {folder / L"plain.txt", GetExePath()};
    for (const TStrW& path : paths) {
        SCOPED_TRACE(testing::Message() << path.GetLength());
        int v[4] = {7, 7, 7, 7};
        EXPECT_EQ(GetFileVersion(path, &v[0], &v[1], &v[2], &v[3]), RESULT_FILE_ERROR);
        EXPECT_EQ(v[0] | v[1] | v[2] | v[3], 0);
        EXPECT_EQ(FormatFileVersion(path), L"");
    }
    EXPECT_EQ(GetFileVersion(folder / L"missing.dll", nullptr, nullptr, nullptr, nullptr), RESULT_FILE_ERROR);
}

TEST(FileVersion, SystemLibrary)
{
    // Wine's libraries carry the version of the Windows they stand for.
    TStrW kernel = GetWindowsSystemDir() + L"kernel32.dll";
    int v[4] = {-1, -1, -1, -1};
    ASSERT_EQ(GetFileVersion(kernel, &v[0], &v[1], &v[2], &v[3]), RESULT_SUCCESS);
    EXPECT_GE(v[0], 5);
    // outputs may be left out
    int major = -1;
    EXPECT_EQ(GetFileVersion(kernel, &major, nullptr, nullptr, nullptr), RESULT_SUCCESS);
    EXPECT_EQ(major, v[0]);
    wchar_t expected[48];
    swprintf(expected, 48, L"%i.%i.%i.%i", v[0], v[1], v[2], v[3]);
    EXPECT_EQ(FormatFileVersion(kernel), expected);
}
