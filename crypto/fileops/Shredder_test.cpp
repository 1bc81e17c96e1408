// Tests of the shredding calls of the encrypted-file code: through the engine the module
// installed (this program installs the secure-deletion engine, as every module that shreds
// does), through an exchanged engine, and without any.
#include "crypto/fileops/Shredder.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/testing/TestChildProcess.h"
#include "core/testing/TestFolder.h"
#include "shredding/EngineShredder.h"
#include "FileContents.h"
#include "ImportPatch.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

class CRefusingShredder : public IShredder {
public:
    int calls = 0;
    int ShredFile(const wchar_t*, ICBFX*) override { ++calls; return RESULT_FILE_WRITE_ERROR; }
    int ShredFolderTree(ICBFX*, const wchar_t*, uint8_t, int, int) override { ++calls; return RESULT_DIRECTORY_DELETE_ERROR; }
};

} // namespace

TEST(Shredder, FilesGoEvenWhenReadOnlyOrHidden)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"plain.txt", "secret", 6));
    ASSERT_TRUE(folder.WriteFile(L"locked.txt", "secret", 6));
    ASSERT_TRUE(SetFileAttributesW(MakeBackslashPath(folder / L"locked.txt"), FILE_ATTRIBUTE_READONLY | FILE_ATTRIBUTE_HIDDEN));
    EXPECT_EQ(ShredFileWithProgress(folder / L"plain.txt", 0, nullptr), RESULT_SUCCESS);
    EXPECT_EQ(ShredFileWithProgress(folder / L"locked.txt", 0, nullptr), RESULT_SUCCESS);
    EXPECT_FALSE(IsFile(folder / L"plain.txt"));
    EXPECT_FALSE(IsFile(folder / L"locked.txt"));
    EXPECT_EQ(ShredFileWithProgress(folder / L"missing.txt", 0, nullptr), RESULT_SUCCESS);
}

TEST(Shredder, FolderTrees)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.MakeFolder(L"tree"));
    ASSERT_TRUE(folder.MakeFolder(L"tree/sub"));
    ASSERT_TRUE(folder.MakeFolder(L"tree/empty"));
    ASSERT_TRUE(folder.WriteFile(L"tree/a.txt", "a", 1));
    ASSERT_TRUE(folder.WriteFile(L"tree/sub/b.txt", "bb", 2));
    EXPECT_EQ(ShredFolderTree(nullptr, folder / L"tree/", 0, 1), RESULT_SUCCESS);   // counting only
    EXPECT_TRUE(IsFile(folder / L"tree/sub/b.txt"));
    EXPECT_EQ(ShredFolderTree(nullptr, folder / L"tree/", 0, 0), RESULT_SUCCESS);
    EXPECT_FALSE(IsDirectory(folder / L"tree/"));
    EXPECT_EQ(ShredFolderTree(nullptr, folder / L"tree/", 0, 0), RESULT_DIRECTORY_NOTFOUND);
}

// The wipe of a folder that stays (a working folder emptied for reuse), of a missing folder,
// and of a folder one of whose files another program holds: every other file still goes.
TEST(Shredder, KeptFoldersMissingFoldersAndHeldFiles)
{
    CTestFolder folder;
    for (int keepRoot : {1, 0}) {
        SCOPED_TRACE(keepRoot);
        ASSERT_TRUE(IsDirectory(folder / L"tree/") || folder.MakeFolder(L"tree"));   // kept by the round before
        ASSERT_TRUE(folder.MakeFolder(L"tree/sub"));
        ASSERT_TRUE(folder.WriteFile(L"tree/a.txt", "a", 1));
        ASSERT_TRUE(folder.WriteFile(L"tree/sub/b.txt", "bb", 2));
        EXPECT_EQ(ShredFolderTree(nullptr, folder / L"tree/", 0, 0, keepRoot), RESULT_SUCCESS);
        EXPECT_EQ(IsDirectory(folder / L"tree/"), keepRoot == 1);
        EXPECT_TRUE(FolderEntryNames(folder / L"tree/").empty()) << "nothing left inside";
    }
    EXPECT_EQ(ShredFolderTree(nullptr, folder / L"missing/", 0, 0, 1), RESULT_DIRECTORY_NOTFOUND);
    EXPECT_EQ(ShredFolderTree(nullptr, folder / L"missing/", 0, 0, 0), RESULT_DIRECTORY_NOTFOUND);

    ASSERT_TRUE(folder.MakeFolder(L"held"));
    for (const wchar_t* name : {L"held/a.txt", L"held/b.txt", L"held/c.txt", L"held/d.txt"})
        ASSERT_TRUE(folder.WriteFile(name, "secret", 6));
    // the first file the walk meets: every other one comes after the failure
    const std::wstring first = FolderEntryNames(folder / L"held/").front();
    const TStrW held = folder / L"held/" + first.c_str();
    {
        CFileHeldElsewhere holder("ShredderHolder.DISABLED_HoldFile", MakeBackslashPath(held).GetBuffer());
        ASSERT_TRUE(holder.IsHeld());
        EXPECT_EQ(ShredFolderTree(nullptr, folder / L"held/", 0, 0, 0), RESULT_FILE_DELETE_ERROR);
        EXPECT_EQ(FolderEntryNames(folder / L"held/"), std::vector<std::wstring>{first});
        EXPECT_TRUE(holder.Release());
    }
    EXPECT_EQ(FileBytes(held), "secret") << "the held file is left as it was";
}

// The case another process of this program runs to hold a file.
TEST(ShredderHolder, DISABLED_HoldFile)
{
    EXPECT_TRUE(HoldFileForParent());
}

// Without an engine nothing is deleted unseen: the caller learns that no shredder is there.
TEST(Shredder, TheEngineCanBeExchangedOrMissing)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"kept.txt", "k", 1));
    CRefusingShredder refusing;
    SetShredder(&refusing);
    EXPECT_EQ(ShredFileWithProgress(folder / L"kept.txt", 0, nullptr), RESULT_FILE_WRITE_ERROR);
    EXPECT_EQ(ShredFolderTree(nullptr, folder.Path(), 0, 0), RESULT_DIRECTORY_DELETE_ERROR);
    EXPECT_EQ(refusing.calls, 2);
    SetShredder(nullptr);
    EXPECT_EQ(ShredFileWithProgress(folder / L"kept.txt", 0, nullptr), RESULT_NOT_INSTALLED);
    EXPECT_EQ(ShredFolderTree(nullptr, folder.Path(), 0, 0), RESULT_NOT_INSTALLED);
    InstallShredEngine();
    EXPECT_TRUE(IsFile(folder / L"kept.txt"));
}

namespace {

BOOL(WINAPI* g_deleteFile)(LPCWSTR) = nullptr;
std::string g_contentAtDelete;
std::wstring g_nameAtDelete;

// Reads the file through a handle of its own the moment it is to be deleted.
BOOL WINAPI ReadingDelete(LPCWSTR path)
{
    g_contentAtDelete = FileBytes(path);
    g_nameAtDelete = path;
    return g_deleteFile(path);
}

} // namespace

TEST(Shredder, NothingOfTheFileIsLeftWhenItsNameGoes)
{
    // Deleting alone leaves the bytes in the drive's free clusters: by the time the name goes,
    // the file was overwritten and emptied, and its name is no longer its own.
    CTestFolder folder;
    const std::string secret(100000, 's');
    ASSERT_TRUE(folder.WriteFile(L"secret.txt", secret.data(), DWORD(secret.size())));
    CImportPatch deleting("DeleteFileW", reinterpret_cast<void*>(&ReadingDelete));
    ASSERT_TRUE(deleting.IsActive());
    g_deleteFile = deleting.Original<decltype(g_deleteFile)>();
    g_contentAtDelete = "<not deleted>";
    EXPECT_EQ(ShredFileWithProgress(folder / L"secret.txt", 0, nullptr), RESULT_SUCCESS);
    EXPECT_EQ(g_contentAtDelete, "");
    EXPECT_EQ(g_nameAtDelete.find(L"secret.txt"), std::wstring::npos);
    EXPECT_FALSE(IsFile(folder / L"secret.txt"));
}
