// Tests of the file-system queries and the well-known folders.
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include <gtest/gtest.h>
#include <shlobj.h>

using namespace Velmorak;

TEST(FileQuery, FilesAndFolders)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"f.txt", "12345", 5));
    ASSERT_TRUE(folder.MakeFolder(L"sub"));
    const struct {
        TStrW path;
        bool file, directory;
        uint64_t size;
    } rows[] = {
        {folder / L"f.txt", true, false, 5},
        {folder / L"sub/", false, true, 0},
        {folder / L"sub", false, false, 0}, // a folder path needs its final '/'
        {folder / L"missing.txt", false, false, 0},
        {folder / L"*.txt", false, false, 0}, // a wildcard names no single file
        {folder.Path(), false, true, 0},
        {L"C:/", false, true, 0},
        {L"", false, false, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        EXPECT_EQ(IsFile(row.path), row.file);
        EXPECT_EQ(IsDirectory(row.path), row.directory);
        EXPECT_EQ(GetFileSizeByPath(row.path), row.size);
    }
    EXPECT_FALSE(IsDirectory(L"C:/Windows"));
    EXPECT_TRUE(IsDirectory(L"C:/Windows/"));
}

TEST(FileQuery, KnownFolders)
{
    TStrW temp = GetTempDir();
    EXPECT_TRUE(IsDirectory(temp)) << temp.GetBuffer();
    EXPECT_EQ(GetWindowsTempDir(), temp);
    TStrW exe = GetExePath();
    EXPECT_TRUE(IsFile(exe)) << exe.GetBuffer();
    EXPECT_EQ(GetFileExtension(exe).ToLower(), L"exe");
    // This code is linked into the test program itself.
    EXPECT_EQ(GetModuleDir(), GetFileObjectPathComponent(exe));
    TStrW system = GetWindowsSystemDir();
    EXPECT_TRUE(IsDirectory(system)) << system.GetBuffer();
    EXPECT_TRUE(IsFile(system + L"kernel32.dll"));
    TStrW windows = GetShellFolderDir(CSIDL_WINDOWS);
    EXPECT_TRUE(IsFolderPath(windows)) << windows.GetBuffer();
    EXPECT_TRUE(IsDirectory(windows));
}

TEST(FileQuery, CreateTempFileName)
{
    CTestFolder folder;
    TStrW path = CreateTempFileName(folder.Path());
    ASSERT_FALSE(path.IsEmpty());
    EXPECT_TRUE(IsFile(path)); // Windows creates the file, so the name stays taken
    EXPECT_EQ(GetFileObjectPathComponent(path).ToLower(), folder.Path().ToLower());
    EXPECT_EQ(GetFileNameComponent(path).Left(3), L"HJY");
    EXPECT_NE(CreateTempFileName(folder.Path()), path);
    EXPECT_TRUE(CreateTempFileName(folder / L"missing/").IsEmpty());
}
