// Tests of the directory walk and of creating and deleting folder trees.
#include "core/files/DirectoryWalk.h"
#include <windows.h>
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestLinks.h"
#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

struct Walk {
    std::vector<std::wstring> seen;
    std::wstring failOn; // entry that answers with answer
    int answer = 0;
};

int Record(const wchar_t* root, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t a,
           uintptr_t b, uintptr_t user)
{
    Walk* walk = reinterpret_cast<Walk*>(user);
    EXPECT_EQ(a, 11u);
    EXPECT_EQ(b, 22u);
    std::wstring entry = (isFolder ? L"D:" : L"F:") + std::wstring(relative) + name;
    walk->seen.push_back(entry);
    return entry == walk->failOn ? walk->answer : 0;
}

size_t IndexOf(const Walk& walk, const wchar_t* entry)
{
    auto found = std::find(walk.seen.begin(), walk.seen.end(), entry);
    return found == walk.seen.end() ? size_t(-1) : size_t(found - walk.seen.begin());
}

// root: a.txt, sub/b.txt, sub/deep/c.txt, RECYCLER/r.txt
void MakeTree(const CTestFolder& folder)
{
    ASSERT_TRUE(folder.WriteFile(L"a.txt", "a", 1));
    ASSERT_TRUE(folder.MakeFolder(L"sub"));
    ASSERT_TRUE(folder.WriteFile(L"sub/b.txt", "b", 1));
    ASSERT_TRUE(folder.MakeFolder(L"sub/deep"));
    ASSERT_TRUE(folder.WriteFile(L"sub/deep/c.txt", "c", 1));
    ASSERT_TRUE(folder.MakeFolder(L"RECYCLER"));
    ASSERT_TRUE(folder.WriteFile(L"RECYCLER/r.txt", "r", 1));
}

Walk WalkTree(const CTestFolder& folder, uint32_t options, int& result)
{
    Walk walk;
    result = EnumerateFilesRecursive(folder.Path(), L"", Record, 11, 22, options, reinterpret_cast<uintptr_t>(&walk));
    return walk;
}

} // namespace

TEST(DirectoryWalk, OptionsChooseWhatIsReported)
{
    CTestFolder folder;
    MakeTree(folder);
    const struct {
        const char* name;
        uint32_t options;
        std::vector<std::wstring> expected; // in any order
    } rows[] = {
        {"everything but the recycle bin", 0,
         {L"F:a.txt", L"D:sub/", L"F:sub/b.txt", L"D:sub/deep/", L"F:sub/deep/c.txt"}},
        {"no folders", WALK_NO_FOLDERS, {L"F:a.txt", L"F:sub/b.txt", L"F:sub/deep/c.txt"}},
        {"no recursion", WALK_NO_RECURSION, {L"F:a.txt", L"D:sub/"}},
        {"special folders too", WALK_SPECIAL_FOLDERS,
         {L"F:a.txt", L"D:sub/", L"F:sub/b.txt", L"D:sub/deep/", L"F:sub/deep/c.txt", L"D:RECYCLER/",
          L"F:RECYCLER/r.txt"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        int result = -1;
        Walk walk = WalkTree(folder, row.options, result);
        EXPECT_EQ(result, 0);
        std::vector<std::wstring> seen = walk.seen, expected = row.expected;
        std::sort(seen.begin(), seen.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(seen, expected);
    }
    int result = -1;
    Walk before = WalkTree(folder, 0, result);
    EXPECT_LT(IndexOf(before, L"D:sub/"), IndexOf(before, L"F:sub/b.txt"));
    EXPECT_LT(IndexOf(before, L"D:sub/deep/"), IndexOf(before, L"F:sub/deep/c.txt"));
    Walk after = WalkTree(folder, WALK_FOLDERS_AFTER_CONTENT, result);
    EXPECT_GT(IndexOf(after, L"D:sub/"), IndexOf(after, L"F:sub/b.txt"));
    EXPECT_GT(IndexOf(after, L"D:sub/"), IndexOf(after, L"D:sub/deep/"));
}

TEST(DirectoryWalk, FailuresAndCancel)
{
    CTestFolder folder;
    MakeTree(folder);
    Walk walk;
    uintptr_t user = reinterpret_cast<uintptr_t>(&walk);
    // A cancel stops at once, even with the continue option.
    walk.failOn = L"F:sub/b.txt";
    walk.answer = RESULT_USER_CANCELED;
    EXPECT_EQ(EnumerateFilesRecursive(folder.Path(), L"", Record, 11, 22, WALK_CONTINUE_ON_ERROR, user),
              RESULT_USER_CANCELED);
    EXPECT_EQ(walk.seen.back(), L"F:sub/b.txt");
    // Another failure is remembered while everything is still reported.
    walk.seen.clear();
    walk.answer = 5;
    EXPECT_EQ(EnumerateFilesRecursive(folder.Path(), L"", Record, 11, 22, WALK_CONTINUE_ON_ERROR, user), 5);
    EXPECT_EQ(walk.seen.size(), 5u);
    // Without the option it stops there.
    walk.seen.clear();
    EXPECT_EQ(EnumerateFilesRecursive(folder.Path(), L"", Record, 11, 22, 0, user), 5);
    EXPECT_EQ(walk.seen.back(), L"F:sub/b.txt");

    TStrW noSlash = RemoveTrailingSlash(folder.Path());
    EXPECT_EQ(EnumerateFilesRecursive(noSlash, L"", Record, 11, 22, 0, user), RESULT_DIRECTORY_NOTFOUND);
    EXPECT_EQ(EnumerateFilesRecursive(folder / L"missing/", L"", Record, 11, 22, 0, user), RESULT_DIRECTORY_NOTFOUND);
    EXPECT_EQ(EnumerateFilesRecursive(folder.Path(), L"", nullptr, 0, 0, 0, 0), RESULT_PARAMETER_INVALID);
}

TEST(DirectoryWalk, SkippedFolders)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.MakeFolder(L"Recycled"));
    ASSERT_TRUE(folder.MakeFolder(L"Temporary Internet Files"));
    ASSERT_TRUE(folder.MakeFolder(L"Cache"));
    EXPECT_TRUE(IsSkippedFolder(folder / L"Recycled/"));
    // Without the system attribute the browser cache folder is an ordinary folder.
    EXPECT_FALSE(IsSkippedFolder(folder / L"Temporary Internet Files/"));
    ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(folder / L"Temporary Internet Files"), FILE_ATTRIBUTE_SYSTEM));
    EXPECT_TRUE(IsSkippedFolder(folder / L"Temporary Internet Files/"));
    EXPECT_FALSE(IsSkippedFolder(folder / L"Cache/"));
    EXPECT_FALSE(IsSkippedFolder(folder / L"missing/"));
}

TEST(DirectoryWalk, CreateAndDeleteTrees)
{
    CTestFolder folder;
    EXPECT_EQ(CreateDirectoryTree(folder / L"a/b/c/"), 0);
    EXPECT_TRUE(IsDirectory(folder / L"a/b/c/"));
    EXPECT_EQ(CreateDirectoryTree(folder / L"a/b/c/"), 0);
    EXPECT_EQ(CreateDirectoryTree(folder / L"a/b/c"), RESULT_PARAMETER_INVALID);
    EXPECT_EQ(CreateDirectoryTree(L""), RESULT_PARAMETER_INVALID);
    // A parent that is a file cannot become a folder.
    ASSERT_TRUE(folder.WriteFile(L"file", "x", 1));
    EXPECT_EQ(CreateDirectoryTree(folder / L"file/x/y/"), RESULT_DIRECTORY_CREATE_ERROR);

    ASSERT_TRUE(folder.WriteFile(L"a/b/locked.txt", "x", 1));
    ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(folder / L"a/b/locked.txt"), FILE_ATTRIBUTE_READONLY));
    ASSERT_TRUE(folder.MakeFolder(L"a/RECYCLER"));
    ASSERT_TRUE(folder.WriteFile(L"a/RECYCLER/bin.txt", "x", 1));
    EXPECT_EQ(DeleteDirectoryTree(folder / L"a/"), 0);
    EXPECT_FALSE(IsDirectory(folder / L"a/"));
    EXPECT_EQ(DeleteDirectoryTree(folder / L"a/"), 0); // nothing left to delete
}

TEST(DirectoryWalk, DeleteFileObject)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"ro.txt", "x", 1));
    TStrW path = folder / L"ro.txt";
    ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(path), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(DeleteFileObject(path), 0);
    EXPECT_FALSE(IsFile(path));
    EXPECT_EQ(DeleteFileObject(path), 0);
}

TEST(DirectoryWalk, DeletingATreeStopsAtLinks)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.MakeFolder(L"kept"));
    ASSERT_TRUE(folder.WriteFile(L"kept/precious.txt", "x", 1));
    ASSERT_TRUE(folder.MakeFolder(L"doomed"));
    TStrW target = MakeBackslashPath(RemoveTrailingSlash(folder / L"kept/"));
    if (!MakeTestJunction(MakeBackslashPath(folder / L"doomed/link"), target))
        GTEST_SKIP() << "this file system holds no junctions";
    EXPECT_EQ(DeleteDirectoryTree(folder / L"doomed/"), 0);
    EXPECT_FALSE(IsDirectory(folder / L"doomed/"));
    EXPECT_TRUE(IsFile(folder / L"kept/precious.txt"));
}
