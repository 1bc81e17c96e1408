// Tests of file and folder-tree copies: what an existing target keeps when a copy cannot or
// must not replace it, cancelling, names added to folder targets, unique folders and renames.
#include "crypto/fileops/FileCopy.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include "FileContents.h"
#include "RecordingSink.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <string>

using namespace Velmorak;
using namespace Velmorak::Encryption;

namespace {

std::string Content(const wchar_t* path) { return FileBytes(path); }
int CountEntries(const wchar_t* folder) { return FolderEntryCount(folder); }

} // namespace

TEST(FileCopy, CopyResultsAndWhatTheTargetKeeps)
{
    const struct { const char* name; const wchar_t* target; int overwrite; bool readOnlyTarget; int result;
                   const wchar_t* check; const char* content; } rows[] = {
        {"new file", L"out/new.txt", 0, false, RESULT_SUCCESS, L"out/new.txt", "source bytes"},
        {"folder target takes the source's name", L"out/", 0, false, RESULT_SUCCESS, L"out/src.txt", "source bytes"},
        {"existing target, no overwrite", L"old.txt", 0, false, RESULT_FILE_COPY_ERROR, L"old.txt", "old bytes"},
        // the name is added before the check, so this cannot overwrite either
        {"folder target holding that name, no overwrite", L"same/", 0, false, RESULT_FILE_COPY_ERROR, L"same/src.txt",
         "old bytes"},
        {"existing target, overwrite", L"old.txt", 1, false, RESULT_SUCCESS, L"old.txt", "source bytes"},
        {"read-only target, overwrite", L"old.txt", 1, true, RESULT_FILE_OPEN_ERROR, L"old.txt", "old bytes"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestFolder folder;
        ASSERT_TRUE(folder.WriteFile(L"src.txt", "source bytes", 12));
        ASSERT_TRUE(folder.WriteFile(L"old.txt", "old bytes", 9));
        ASSERT_TRUE(folder.MakeFolder(L"same"));
        ASSERT_TRUE(folder.WriteFile(L"same/src.txt", "old bytes", 9));
        if (row.readOnlyTarget) {
            ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(folder / row.target), FILE_ATTRIBUTE_READONLY));
        }
        const int before = CountEntries(folder.Path());
        EXPECT_EQ(CopyFileWithProgress(nullptr, folder / L"src.txt", folder / row.target, 0, row.overwrite, 0), row.result);
        EXPECT_EQ(Content(folder / row.check), row.content);
        EXPECT_EQ(Content(folder / L"src.txt"), "source bytes");
        if (row.result != RESULT_SUCCESS) {
            EXPECT_EQ(CountEntries(folder.Path()), before);   // no partial or temporary file
        }
        SetFileAttributesW(MakeBackslashPath(folder / row.target), FILE_ATTRIBUTE_NORMAL);
    }
    CTestFolder folder;
    EXPECT_EQ(CopyFileWithProgress(nullptr, folder / L"missing.txt", folder / L"x.txt", 0, 1, 0), RESULT_FILE_NOTFOUND);
}

// Copies in one space scope count what they add against one answer of the drive, and ask it
// again before they give up: an 8 MiB drive takes two files of 3 MiB, not a third, and takes
// the third once one of the others is gone.
TEST(FileCopy, FreeSpaceWithinOneScopeOnTmpfs)
{
    CTestTmpfsDrive drive;
    if (!drive.IsMapped())
        GTEST_SKIP() << drive.Why();
    CTestFolder folder;
    const std::string bytes(3 << 20, 'x');
    ASSERT_TRUE(folder.WriteFile(L"three.bin", bytes.data(), DWORD(bytes.size())));
    for (int scoped = 0; scoped < 2; ++scoped) {
        SCOPED_TRACE(scoped ? "one scope" : "no scope");
        CopySpaceScope* scope = scoped ? new CopySpaceScope : nullptr;
        EXPECT_EQ(CopyFileWithProgress(nullptr, folder / L"three.bin", drive.Root() + L"a.bin", 0, 1, 0), RESULT_SUCCESS);
        EXPECT_EQ(CopyFileWithProgress(nullptr, folder / L"three.bin", drive.Root() + L"b.bin", 0, 1, 0), RESULT_SUCCESS);
        EXPECT_EQ(CopyFileWithProgress(nullptr, folder / L"three.bin", drive.Root() + L"c.bin", 0, 1, 0),
                  RESULT_DEVICE_FREESPACE);
        EXPECT_FALSE(IsFile(drive.Root() + L"c.bin"));
        ASSERT_TRUE(DeleteFileW(MakeBackslashPath(drive.Root() + L"a.bin")));
        EXPECT_EQ(CopyFileWithProgress(nullptr, folder / L"three.bin", drive.Root() + L"c.bin", 0, 1, 0), RESULT_SUCCESS);
        delete scope;
        DeleteFileW(MakeBackslashPath(drive.Root() + L"b.bin"));
        DeleteFileW(MakeBackslashPath(drive.Root() + L"c.bin"));
    }
}

// A cancelled copy leaves the old target whole, or no file where there was none, and no
// partial or temporary file.
TEST(FileCopy, CancelKeepsTheOldTarget)
{
    const struct { const char* name; const wchar_t* target; const char* content; } rows[] = {
        {"existing target", L"target.bin", "old"},
        {"new target", L"new.bin", "<missing>"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestFolder folder;
        std::string big(300000, 'n');
        ASSERT_TRUE(folder.WriteFile(L"big.bin", big.data(), DWORD(big.size())));
        ASSERT_TRUE(folder.WriteFile(L"target.bin", "old", 3));
        CRecordingSink sink;
        sink.answerFrom = 2;
        sink.answer = RESULT_USER_CANCELED;
        EXPECT_EQ(CopyFileWithProgress(&sink, folder / L"big.bin", folder / row.target, 0, 1, 0), RESULT_USER_CANCELED);
        EXPECT_EQ(Content(folder / row.target), row.content);
        EXPECT_EQ(CountEntries(folder.Path()), 2);
    }
}

TEST(FileCopy, MoveEmptyFileAndProperties)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"empty.txt", "", 0));
    ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(folder / L"empty.txt"), FILE_ATTRIBUTE_HIDDEN));
    CRecordingSink sink;
    EXPECT_EQ(CopyFileWithProgress(&sink, folder / L"empty.txt", folder / L"deep/er/moved.txt", 1, 0, 1), RESULT_SUCCESS);
    EXPECT_FALSE(IsFile(folder / L"empty.txt"));
    EXPECT_EQ(Content(folder / L"deep/er/moved.txt"), "");
    EXPECT_TRUE(GetFileAttributesW(MakeBackslashPath(folder / L"deep/er/moved.txt")) & FILE_ATTRIBUTE_HIDDEN);
    ASSERT_EQ(sink.positions.size(), 1u);   // a 0-byte file reports position 0 once
    EXPECT_EQ(sink.positions[0], 0.0);
}

TEST(FileCopy, FolderTrees)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.MakeFolder(L"src"));
    ASSERT_TRUE(folder.MakeFolder(L"src/sub"));
    ASSERT_TRUE(folder.MakeFolder(L"src/empty"));
    ASSERT_TRUE(folder.WriteFile(L"src/a.txt", "a", 1));
    ASSERT_TRUE(folder.WriteFile(L"src/sub/b.txt", "bb", 2));
    // folders named like the recycle bins are the user's own here: a copy has them too, and a
    // move must not delete them with the source
    ASSERT_TRUE(folder.MakeFolder(L"src/Recycled"));
    ASSERT_TRUE(folder.WriteFile(L"src/Recycled/r.txt", "r", 1));
    ASSERT_TRUE(folder.MakeFolder(L"src/sub/RECYCLER"));
    ASSERT_TRUE(folder.MakeFolder(L"taken"));
    EXPECT_EQ(CopyFolderTree(folder / L"src/", folder / L"taken/", 0, 0, 0, nullptr), RESULT_DIRECTORY_EXISTS);
    EXPECT_EQ(CountEntries(folder / L"taken/"), 0);
    EXPECT_EQ(CopyFolderTree(folder / L"nothing/", folder / L"x/", 0, 0, 0, nullptr), RESULT_DIRECTORY_NOTFOUND);

    CRecordingSink sink;
    EXPECT_EQ(CopyFolderTree(folder / L"src/", folder / L"copy/", 0, 0, 0, &sink), RESULT_SUCCESS);
    EXPECT_EQ(Content(folder / L"copy/sub/b.txt"), "bb");
    EXPECT_TRUE(IsDirectory(folder / L"copy/empty/"));
    EXPECT_EQ(Content(folder / L"copy/Recycled/r.txt"), "r");
    EXPECT_TRUE(IsDirectory(folder / L"copy/sub/RECYCLER/"));
    EXPECT_EQ(sink.positions.back(), 100.0);

    // a move keeps empty folders too, and the source is gone afterwards
    EXPECT_EQ(CopyFolderTree(folder / L"src/", folder / L"moved/", 1, 0, 0, nullptr), RESULT_SUCCESS);
    EXPECT_FALSE(IsDirectory(folder / L"src/"));
    EXPECT_EQ(Content(folder / L"moved/a.txt"), "a");
    EXPECT_TRUE(IsDirectory(folder / L"moved/empty/"));
    EXPECT_EQ(Content(folder / L"moved/Recycled/r.txt"), "r");
    EXPECT_TRUE(IsDirectory(folder / L"moved/sub/RECYCLER/"));
}

TEST(FileCopy, UniqueFoldersAndRenames)
{
    CTestFolder folder;
    const TStrW first = MakeUniqueFileName(folder.Path(), L"QALT_");
    const TStrW second = MakeUniqueFileName(folder.Path(), L"QALT_");
    ASSERT_FALSE(first.IsEmpty());
    EXPECT_TRUE(first.StartsWith(folder / L"QALT_"));
    EXPECT_TRUE(IsDirectory(first));
    EXPECT_TRUE(IsDirectory(second));
    EXPECT_NE(first, second);
    const TStrW temporary = MakeUniqueFileName(L"", L"vtest_");
    EXPECT_TRUE(IsDirectory(temporary));
    RemoveDirectoryW(MakeBackslashPath(temporary));

    ASSERT_TRUE(folder.WriteFile(L"a.txt", "a", 1));
    ASSERT_TRUE(folder.WriteFile(L"b.txt", "b", 1));
    EXPECT_EQ(RenameFileInFolder(folder / L"a.txt", L"b.txt"), RESULT_FILE_RENAME_ERROR);
    EXPECT_EQ(RenameFileInFolder(folder / L"a.txt", L"c.txt"), RESULT_SUCCESS);
    EXPECT_EQ(Content(folder / L"c.txt"), "a");
    EXPECT_EQ(RenameFileInFolder(folder / L"a.txt", L"d.txt"), RESULT_FILE_NOTFOUND);
}
