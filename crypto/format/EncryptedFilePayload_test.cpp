// Tests of the payload made from a working folder: one file object per entry, and the check
// that refuses a file another program holds.
#include "crypto/format/EncryptedFilePayload.h"
#include "core/files/FileObject.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "FileContents.h"
#include <gtest/gtest.h>
#include <set>
#include <string>

using namespace Velmorak;
using namespace Velmorak::Encryption;

TEST(EncryptedFilePayload, OneFileObjectPerEntry)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"a.txt", "a", 1));
    ASSERT_TRUE(folder.MakeFolder(L"sub"));
    ASSERT_TRUE(folder.MakeFolder(L"sub/empty"));
    ASSERT_TRUE(folder.WriteFile(L"sub/b.txt", "b", 1));
    CVariantContainer files;
    ASSERT_EQ(BuildPayload(folder.Path(), files, nullptr), RESULT_SUCCESS);
    std::set<std::wstring> entries;
    for (int i = 0; i < files.GetCount(); ++i) {
        CVariant child = files.GetAt(i);
        CFileObject* file = child.GetFileObject();
        ASSERT_NE(file, nullptr);
        entries.insert(std::wstring(file->IsFolderEntry() ? L"dir " : L"file ") +
                       file->GetString(FILEOBJECT_FOLDER, L"").GetBuffer() + file->GetString(FILEOBJECT_NAME, L"").GetBuffer());
    }
    const std::set<std::wstring> expected = {L"file a.txt", L"dir sub/", L"dir sub/empty/", L"file sub/b.txt"};
    EXPECT_TRUE(entries == expected);
    // the check leaves every name as it was, and nothing beside it
    EXPECT_TRUE(IsFile(folder / L"a.txt"));
    EXPECT_TRUE(IsFile(folder / L"sub/b.txt"));
    EXPECT_EQ(files.GetCount(), 4);
    CVariantContainer again;
    ASSERT_EQ(BuildPayload(folder.Path(), again, nullptr), RESULT_SUCCESS);
    EXPECT_EQ(again.GetCount(), 4);
}

TEST(EncryptedFilePayload, HeldFilesAreRefused)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"held.txt", "h", 1));
    EXPECT_TRUE(IsFileReplaceable(folder / L"held.txt"));
    HANDLE held = CreateFileW(MakeBackslashPath(folder / L"held.txt"), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(held, INVALID_HANDLE_VALUE);
    EXPECT_FALSE(IsFileReplaceable(folder / L"held.txt"));
    CVariantContainer files;
    EXPECT_EQ(BuildPayload(folder.Path(), files, nullptr), RESULT_FILE_ACCESSDENIED);
    CloseHandle(held);
    EXPECT_TRUE(IsFile(folder / L"held.txt"));
    EXPECT_TRUE(CanMakeTempNameBeside(folder / L"held.txt"));
    EXPECT_FALSE(CanMakeTempNameBeside(folder / L"missing/x.txt"));
    EXPECT_FALSE(IsFileReplaceable(folder / L"missing.txt"));
}

TEST(EncryptedFilePayload, ReplaceableMeansTheFileCouldBeRenamed)
{
    // The check answers whether a rename within the folder would work while another program
    // holds the file, for every way of sharing it: the system itself is asked both questions.
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"doc.txt", "d", 1));
    const TStrW path = MakeBackslashPath(folder / L"doc.txt"), moved = MakeBackslashPath(folder / L"doc.moved");
    const struct {
        const char* name;
        DWORD share;
        bool renames;
    } rows[] = {
        {"no sharing", 0, false},
        {"reading shared", FILE_SHARE_READ, false},
        {"reading and writing shared", FILE_SHARE_READ | FILE_SHARE_WRITE, false},
        {"everything shared", FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        HANDLE held = CreateFileW(path, GENERIC_READ, row.share, nullptr, OPEN_EXISTING, 0, nullptr);
        ASSERT_NE(held, INVALID_HANDLE_VALUE);
        const bool replaceable = IsFileReplaceable(folder / L"doc.txt");
        const bool renamed = MoveFileW(path, moved) != FALSE;
        if (renamed) {
            ASSERT_TRUE(MoveFileW(moved, path));
        }
        CloseHandle(held);
        EXPECT_EQ(renamed, row.renames);
        EXPECT_EQ(replaceable, renamed);
        EXPECT_EQ(FileBytes(folder / L"doc.txt"), "d");
    }
}
