// Tests of the folder-tree digest: every kind of change that must show, the known digest of an
// empty tree, and the size walks.
#include "crypto/fileops/TreeHash.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/File.h"
#include "core/files/FileObject.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestMemoryContainer.h"
#include "core/variants/Variant.h"
#include "crypto/fileops/FileCopy.h"
#include "crypto/hashes/Hash.h"
#include "FileContents.h"
#include "HexBytes.h"
#include <gtest/gtest.h>
#include <functional>

using namespace Velmorak;
using namespace Velmorak::Encryption;

namespace {

std::string Digest(const CTestFolder& folder, int includeNames = 1, const wchar_t* oid = kOidSha1)
{
    CVariant digest;
    EXPECT_EQ(HashFolder(folder.Path(), includeNames, nullptr, oid, digest), RESULT_SUCCESS);
    return ToHex(static_cast<const uint8_t*>(digest.GetData()), digest.GetSize());
}

// a.txt, b.txt and sub/c.txt
void MakeTree(const CTestFolder& folder)
{
    ASSERT_TRUE(folder.WriteFile(L"a.txt", "alpha", 5));
    ASSERT_TRUE(folder.WriteFile(L"b.txt", "beta", 4));
    ASSERT_TRUE(folder.MakeFolder(L"sub"));
    ASSERT_TRUE(folder.WriteFile(L"sub/c.txt", "gamma", 5));
}

bool Move(const CTestFolder& folder, const wchar_t* from, const wchar_t* to)
{
    return MoveFileW(MakeBackslashPath(folder / from), MakeBackslashPath(folder / to)) != FALSE;
}

} // namespace

TEST(TreeHash, EmptyTreeIsTheDigestOfNothing)
{
    CTestFolder folder;
    EXPECT_EQ(Digest(folder), "da39a3ee5e6b4b0d3255bfef95601890afd80709");
    EXPECT_EQ(Digest(folder, 1, kOidSha256), "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
}

// Every one of these edits must change the digest, or the encrypted-file object would take an
// edited working folder for an unchanged one and drop the edit.
TEST(TreeHash, EveryEditChangesTheDigest)
{
    const struct { const char* name; std::function<bool(const CTestFolder&)> edit; } rows[] = {
        {"empty file added", [](const CTestFolder& f) { return f.WriteFile(L"empty.txt", "", 0); }},
        {"empty folder added", [](const CTestFolder& f) { return f.MakeFolder(L"new"); }},
        {"file moved to another folder", [](const CTestFolder& f) { return Move(f, L"a.txt", L"sub/a.txt"); }},
        {"file renamed", [](const CTestFolder& f) { return Move(f, L"b.txt", L"b2.txt"); }},
        {"byte changed", [](const CTestFolder& f) { return f.WriteFile(L"sub/c.txt", "gamme", 5); }},
        // the same bytes in the same order, split differently between two files
        {"bytes moved between files", [](const CTestFolder& f) {
             return f.WriteFile(L"a.txt", "alphab", 6) && f.WriteFile(L"b.txt", "eta", 3);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestFolder folder;
        MakeTree(folder);
        const std::string before = Digest(folder);
        EXPECT_EQ(Digest(folder), before);   // stable while nothing changes
        ASSERT_TRUE(row.edit(folder));
        EXPECT_NE(Digest(folder), before);
    }
}

TEST(TreeHash, WithoutNamesOnlyContentsCount)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"one.txt", "content", 7));
    const std::string before = Digest(folder, 0);
    ASSERT_TRUE(Move(folder, L"one.txt", L"two.txt"));
    EXPECT_EQ(Digest(folder, 0), before);
    EXPECT_NE(Digest(folder, 1), before);
}

TEST(TreeHash, MissingFolderAndUnknownIdentifier)
{
    CTestFolder folder;
    CVariant digest;
    EXPECT_EQ(HashFolder(folder / L"missing/", 1, nullptr, kOidSha1, digest), RESULT_DIRECTORY_NOTFOUND);
    EXPECT_EQ(HashFolder(folder.Path(), 1, nullptr, L"1.2.3", digest), RESULT_SUCCESS);
    EXPECT_EQ(digest.GetType(), VARIANT_EMPTY);
}

TEST(TreeHash, TreeSizes)
{
    // a full path: the allocated size asks the drive the path names
    const TStrW root = MakeUniqueFileName(L"", L"vtest_");
    ASSERT_FALSE(root.IsEmpty());
    CFile file;
    const std::string big(5000, 'x');
    DWORD written = 0;
    ASSERT_TRUE(file.Open(root + L"big.bin", FILE_OPEN_WRITE | FILE_OPEN_CREATE_ALWAYS));
    ASSERT_TRUE(file.Write(big.data(), DWORD(big.size()), &written, nullptr));
    file.Close();
    ASSERT_EQ(CreateDirectoryTree(root + L"sub/"), RESULT_SUCCESS);
    ASSERT_TRUE(file.Open(root + L"sub/small.txt", FILE_OPEN_WRITE | FILE_OPEN_CREATE_ALWAYS));
    ASSERT_TRUE(file.Write("small", 5, &written, nullptr));
    file.Close();

    EXPECT_EQ(GetTreeSize(nullptr, root), 5005u);
    const uint32_t allocated = GetTreeAllocatedSize(nullptr, root);
    EXPECT_GE(allocated, 5005u);
    EXPECT_EQ(allocated % 512, 0u);   // whole clusters
    EXPECT_EQ(GetTreeSize(nullptr, root + L"big.bin"), 0u);
    EXPECT_EQ(DeleteDirectoryTree(root), RESULT_SUCCESS);
}

namespace {

int AddToList(const wchar_t*, const wchar_t* relative, const wchar_t* name, int isFolder, uintptr_t, uintptr_t,
              uintptr_t user)
{
    CFileObject entry;
    entry.Init(relative, name, isFolder ? FILEOBJECT_DIRECTORY : FILEOBJECT_FILE);
    reinterpret_cast<CVariantContainer*>(user)->AddFileObject(entry);
    return RESULT_SUCCESS;
}

std::string Hex(const CVariant& digest)
{
    return ToHex(static_cast<const uint8_t*>(digest.GetData()), digest.GetSize());
}

std::string Finished(CTreeDigest& digest, const wchar_t* oid = kOidSha1)
{
    CHash hash{TStrW(oid)};
    EXPECT_EQ(digest.Finish(hash), RESULT_SUCCESS);
    return Hex(hash.GetDigest());
}

} // namespace

// Packing and unpacking read or write every file anyway: the digest taken on the way must be
// the one a walk over the folder gives, or a tree just saved or opened would count as changed
// (or, worse, a changed one as unchanged).
TEST(TreeHash, TheDigestTakenWhilePackingIsTheWalksDigest)
{
    CTestFolder source, target;
    MakeTree(source);
    ASSERT_TRUE(source.MakeFolder(L"sub/empty"));
    ASSERT_TRUE(source.WriteFile(L"sub/empty.txt", "", 0));
    ASSERT_TRUE(source.WriteFile(L"\x0416\x0443\x0440.txt", std::string(30000, 'j').data(), 30000));
    CVariantContainer list;
    ASSERT_EQ(EnumerateFilesRecursive(source.Path(), L"", AddToList, 0, 0, WALK_SPECIAL_FOLDERS,
                                      reinterpret_cast<uintptr_t>(&list)),
              RESULT_SUCCESS);
    for (const wchar_t* oid : {kOidSha1, kOidSha256}) {
        SCOPED_TRACE(testing::Message() << (oid == kOidSha1 ? "SHA-1" : "SHA-256"));
        CTreeDigest packed(oid, 1), unpacked(oid, 1);
        CONTAINERCONTEXT writing;
        writing.baseFolder = source.Path();
        writing.observer = &packed;
        CTestMemoryContainer stream;
        ASSERT_EQ(stream.OpenWrite(&writing), 0);
        ASSERT_EQ(list.Serialize(stream), 0);
        CONTAINERCONTEXT reading;
        reading.baseFolder = target.Path();
        reading.observer = &unpacked;
        ASSERT_EQ(stream.OpenRead(&reading), 0);
        CVariantContainer back;
        ASSERT_EQ(back.Serialize(stream), 0);

        CVariant walked;
        ASSERT_EQ(HashFolder(source.Path(), 1, nullptr, oid, walked), RESULT_SUCCESS);
        EXPECT_EQ(Finished(packed, oid), Hex(walked));
        EXPECT_EQ(Finished(unpacked, oid), Hex(walked));
        (void)DeleteDirectoryTree(target / L"sub/");
    }
}

TEST(TreeHash, OrderAndImpliedFoldersDoNotChangeTheDigest)
{
    // A stream may list the entries in any order and leave out folders that only hold others:
    // unpacked, they are there all the same, and a walk reports them.
    CTestFolder folder;
    MakeTree(folder);
    CVariant walked;
    ASSERT_EQ(HashFolder(folder.Path(), 1, nullptr, kOidSha1, walked), RESULT_SUCCESS);
    CTreeDigest told(kOidSha1, 1);
    for (const wchar_t* name : {L"sub/c.txt", L"b.txt", L"a.txt"}) {
        const std::string bytes = FileBytes(folder / name);
        told.OnFileBegin(name);
        told.OnFileBytes(bytes.data(), uint32_t(bytes.size()));
        told.OnFileEnd();
    }
    EXPECT_EQ(Finished(told), Hex(walked));
    // a file told twice counts as it was told last
    CTreeDigest again(kOidSha1, 1);
    const struct { const wchar_t* name; std::string bytes; } told2[] = {
        {L"a.txt", "an older a"}, {L"sub/c.txt", FileBytes(folder / L"sub/c.txt")},
        {L"b.txt", FileBytes(folder / L"b.txt")}, {L"a.txt", FileBytes(folder / L"a.txt")},
    };
    for (const auto& entry : told2) {
        again.OnFileBegin(entry.name);
        again.OnFileBytes(entry.bytes.data(), uint32_t(entry.bytes.size()));
        again.OnFileEnd();
    }
    EXPECT_EQ(Finished(again), Hex(walked));
}
