// Tests of the zip resource archives: search order, loose overrides, temporary files, sharing.
#include "core/resources/ZipResources.h"
#include "core/files/FileQuery.h"
#include "core/system/GlobalBlock.h"
#include "core/base/Result.h"
#include "core/resources/SharedArchiveBlock.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestZip.h"
#include <gtest/gtest.h>
#include <sddl.h>
#include <string>

using namespace Velmorak;

namespace {

std::string Bytes(HGLOBAL block)
{
    CGlobalBlock owner(block);
    if (!block)
        return "(none)";
    CGlobalLock lock(block);
    return std::string(static_cast<const char*>(lock.Data()), owner.Size());
}

std::string ReadFileBytes(const wchar_t* path)
{
    HANDLE file = CreateFileW(TStrW(path).Replace(L'/', L'\\'), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                              0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return "(missing)";
    char buffer[4096];
    DWORD read = 0;
    ReadFile(file, buffer, sizeof(buffer), &read, nullptr);
    CloseHandle(file);
    return std::string(buffer, read);
}

void Put(const CTestFolder& folder, const wchar_t* name, const std::vector<CTestZipEntry>& entries)
{
    ASSERT_TRUE(WriteTestFile(folder / name, MakeTestZip(entries)));
}

// A sharing prefix no other test run uses.
TStrW UniquePrefix()
{
    static LONG serial = 0;
    return TStrW().Format(L"Test%lu_%lu_%ld_", static_cast<unsigned long>(GetCurrentProcessId()),
                          static_cast<unsigned long>(GetTickCount()), InterlockedIncrement(&serial));
}

} // namespace

TEST(ZipResources, ArchivesAreTakenInDescendingOrderOfName)
{
    CTestFolder folder;
    Put(folder, L"b.res", {{"res/X/A.txt", "from b", true}});
    Put(folder, L"A.res", {{"res/X/A.txt", "from A", false}, {"res/X/B.txt", "only A", true}});
    Put(folder, L"c.RES", {{"res/X/A.txt", "from c", false}});   // not "res": no archive
    Put(folder, L"d.res.bak", {{"res/X/A.txt", "from d", false}});
    CZipResources list(folder.Path());
    ASSERT_EQ(list.GetCount(), 2);
    EXPECT_EQ(list.GetAt(0)->GetPath(), folder / L"b.res");
    EXPECT_EQ(list.GetAt(1)->GetPath(), folder / L"A.res");
    EXPECT_EQ(Bytes(list.Load(L"res/X/A.txt")), "from b");
    EXPECT_EQ(Bytes(list.Load(L"res/X/B.txt")), "only A");
    EXPECT_EQ(Bytes(list.Load(L"res/X/none.txt")), "(none)");
    EXPECT_EQ(Bytes(list.Load(nullptr)), "(none)");
}

TEST(ZipResources, EntriesAreFoundIgnoringCase)
{
    CTestFolder folder;
    std::string table(5000, 'x');
    Put(folder, L"main.res", {{"res/TEXTSTRINGTABLE/EN_MAIN.txt", table, true}, {"res/empty.bin", "", false}});
    CZipResources list(folder.Path());
    EXPECT_EQ(Bytes(list.Load(L"RES/textstringtable/en_main.TXT")), table);
    // An empty entry is an empty block, not a missing one.
    EXPECT_EQ(Bytes(list.Load(L"res/empty.bin")), "");
}

TEST(ZipResources, ALooseFileOverridesTheArchives)
{
    CTestFolder folder;
    Put(folder, L"main.res", {{"res/TEXTSTRINGTABLE/EN_MAIN.txt", "archive", true}});
    ASSERT_TRUE(folder.MakeFolder(L"res"));
    ASSERT_TRUE(folder.MakeFolder(L"res/TEXTSTRINGTABLE"));
    ASSERT_TRUE(folder.WriteFile(L"res/TEXTSTRINGTABLE/EN_MAIN.txt", "loose", 5));
    CZipResources list(folder.Path());
    EXPECT_EQ(Bytes(list.Load(L"res/TEXTSTRINGTABLE/EN_MAIN.txt")), "loose");
}

TEST(ZipResources, ABrokenArchiveIsPassedOver)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"z.res", "PK\x03\x04 not really a zip", 24));
    std::string truncated = MakeTestZip({{"res/X/A.txt", "whole", false}});
    truncated.resize(truncated.size() - 10);
    ASSERT_TRUE(WriteTestFile(folder / L"y.res", truncated));
    Put(folder, L"a.res", {{"res/X/A.txt", "good", true}});
    CZipResources list(folder.Path());
    ASSERT_EQ(list.GetCount(), 3);
    EXPECT_EQ(Bytes(list.Load(L"res/X/A.txt")), "good");
    TArray<TStrW> names;
    list.ListEntries(names);
    EXPECT_EQ(names.GetCount(), 1);
}

TEST(ZipResources, ListingSkipsDirectories)
{
    CTestFolder folder;
    Put(folder, L"b.res", {{"res/", "", false}, {"res/ICON/", "", false}, {"res/ICON/IDI_APP.ico", "i", true}});
    Put(folder, L"a.res", {{"res/CBMP/X.png", "p", false}, {"res/TEXTSTRINGTABLE/EN_MAIN.txt", "t", false}});
    CZipResources list(folder.Path());
    TArray<TStrW> names;
    list.ListEntries(names);
    ASSERT_EQ(names.GetCount(), 3);
    EXPECT_EQ(names[0], L"res/ICON/IDI_APP.ico");
    EXPECT_EQ(names[1], L"res/CBMP/X.png");
    EXPECT_EQ(names[2], L"res/TEXTSTRINGTABLE/EN_MAIN.txt");
}

TEST(ZipResources, ResourceNamesAreTheThirdStepsOfOneType)
{
    CTestFolder folder;
    Put(folder, L"b.res", {{"res/XMLCHANNEL/CHANNEL_B.qyc", "b", false},
                           {"res/XMLCHANNEL/sub/CHANNEL_DEEP.qyc", "d", false},
                           {"res/xmlchannel/CHANNEL_CASE.qyc", "c", false},
                           {"res/XMLCHANNEL/CHANNEL_A.v1.qyc", "a", false}});
    Put(folder, L"a.res", {{"res/XMLCHANNEL/CHANNEL_B.qyc", "again", false}, {"XMLCHANNEL/CHANNEL_X.qyc", "x", false}});
    CZipResources list(folder.Path());
    TArray<TStrW> names;
    ListResourceNames(list, L"XMLCHANNEL", names);
    // deeper entries, another case of the type and entries outside res/ are not names; a name
    // in two archives counts once; only the last extension is cut
    ASSERT_EQ(names.GetCount(), 2);
    EXPECT_EQ(names[0], L"CHANNEL_B");
    EXPECT_EQ(names[1], L"CHANNEL_A.v1");
}

TEST(ZipResources, TemporaryFilesAreReusedAndDeletedWithTheArchive)
{
    CTestFolder folder;
    Put(folder, L"main.res", {{"res/ICON/IDI_APP.ico", "icon bytes", true}});
    TStrW first, second;
    {
        CZipResources list(folder.Path());
        first = list.GetTempFile(L"res/ICON/IDI_APP.ico");
        ASSERT_FALSE(first.IsEmpty());
        EXPECT_EQ(ReadFileBytes(first), "icon bytes");
        EXPECT_EQ(list.GetTempFile(L"res/icon/idi_app.ICO").IsEmpty(), false);
        EXPECT_EQ(list.GetTempFile(L"res/ICON/IDI_APP.ico"), first);
        // A cached file that went away is extracted again.
        ASSERT_TRUE(DeleteFileW(TStrW(first).Replace(L'/', L'\\')));
        second = list.GetTempFile(L"res/ICON/IDI_APP.ico");
        EXPECT_TRUE(IsFile(second));
        EXPECT_TRUE(list.GetTempFile(L"res/ICON/none.ico").IsEmpty());
    }
    EXPECT_FALSE(IsFile(second));
}

TEST(ZipResources, SharingKeepsTheProductsArchivesAndPublishesThem)
{
    CTestFolder own, other;
    Put(own, L"main.res", {{"res/X/A.txt", "main", true}});
    Put(own, L"extra.res", {{"res/X/A.txt", "extra", true}});
    Put(own, L"Channel_X.res", {{"res/X/C.txt", "channel", true}});
    TStrW prefix = UniquePrefix();
    TArray<TStrW> names;
    names.Add(TStrW(L"main"));

    CZipResources product(own.Path());
    EXPECT_EQ(product.Share(prefix, names), RESULT_SUCCESS);
    ASSERT_EQ(product.GetCount(), 2);   // "extra" is dropped, the channel archive stays
    EXPECT_EQ(Bytes(product.Load(L"res/X/A.txt")), "main");
    EXPECT_EQ(Bytes(product.Load(L"res/X/C.txt")), "channel");

    // Another process (here: another list over a folder of its own) reads the published block,
    // before its own archives.
    Put(other, L"local.res", {{"res/X/A.txt", "local", true}, {"res/X/L.txt", "only local", true}});
    CZipResources peer(other.Path());
    names.Add(TStrW(L"local"));
    EXPECT_EQ(peer.Share(prefix, names), RESULT_SUCCESS);
    ASSERT_EQ(peer.GetCount(), 2);
    EXPECT_TRUE(peer.GetAt(0)->GetPath().IsEmpty());
    EXPECT_EQ(Bytes(peer.Load(L"res/X/A.txt")), "main");
    EXPECT_EQ(Bytes(peer.Load(L"res/X/L.txt")), "only local");
    TArray<TStrW> entries;
    peer.ListEntries(entries);
    EXPECT_EQ(entries.GetCount(), 3);

    // A name that nobody published is reported.
    CZipResources late(other.Path());
    names.Add(TStrW(L"missing"));
    EXPECT_EQ(late.Share(prefix, names), RESULT_ERROR);
}

TEST(ZipResources, ASharedBlockWhoseLengthRunsPastItsViewIsRefused)
{
    // Whoever made the block wrote its length: it used to be trusted and read past the view.
    TStrW prefix = UniquePrefix();
    TStrW name = MakeSharedArchiveName(prefix + L"bogus");
    std::string archive = MakeTestZip({{"res/X/A.txt", "x", false}});
    CSharedArchiveBlock made;
    ASSERT_EQ(made.Create(name, archive.data(), uint32_t(archive.size())), RESULT_SUCCESS);
    HANDLE mapping = OpenFileMappingW(FILE_MAP_WRITE, FALSE, name);
    ASSERT_NE(mapping, nullptr);
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    const uint32_t bogus = 0x10000000;
    memcpy(view, &bogus, 4);
    CSharedArchiveBlock block;
    EXPECT_EQ(block.Open(name), RESULT_FORMAT_INVALID);

    CTestFolder empty;
    CZipResources list(empty.Path());
    TArray<TStrW> names;
    names.Add(TStrW(L"bogus"));
    EXPECT_EQ(list.Share(prefix, names), RESULT_ERROR);
    EXPECT_EQ(list.GetCount(), 0);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
}

namespace {

struct COpenJob {
    const wchar_t* name;
    CSharedArchiveBlock block;
    int result = -1;
};

DWORD WINAPI OpenBlock(void* parameter)
{
    auto* job = static_cast<COpenJob*>(parameter);
    job->result = job->block.Open(job->name);
    return 0;
}

} // namespace

TEST(ZipResources, ABlockIsReadOnlyOnceItsCreatorFilledIt)
{
    // A reader between the creation of the mapping and its filling used to take the zero
    // length of the empty block as an empty archive.
    const TStrW name = MakeSharedArchiveName(UniquePrefix() + L"filling");
    const std::string archive = MakeTestZip({{"res/X/A.txt", "filled", false}});
    const uint32_t length = uint32_t(archive.size());
    // what a creator holds while it fills the block
    HANDLE lock = CreateMutexW(nullptr, TRUE, CSharedArchiveBlock::FillLockName(name).c_str());
    ASSERT_NE(lock, nullptr);
    // a block of the current user, as the creator makes it
    HANDLE token = nullptr;
    ASSERT_TRUE(OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &token));
    char user[256];
    DWORD bytes = 0;
    ASSERT_TRUE(GetTokenInformation(token, TokenUser, user, sizeof(user), &bytes));
    CloseHandle(token);
    wchar_t* sid = nullptr;
    ASSERT_TRUE(ConvertSidToStringSidW(reinterpret_cast<TOKEN_USER*>(user)->User.Sid, &sid));
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(
        (std::wstring(L"O:") + sid + L"D:(A;;GA;;;" + sid + L")").c_str(), SDDL_REVISION_1, &descriptor, nullptr));
    LocalFree(sid);
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0,
                                        CSharedArchiveBlock::HEADER_SIZE + length, name);
    LocalFree(descriptor);
    ASSERT_NE(mapping, nullptr);
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    COpenJob job;
    job.name = name;
    HANDLE reader = CreateThread(nullptr, 0, OpenBlock, &job, 0, nullptr);
    ASSERT_NE(reader, nullptr);
    // the reader has had its chance to read the unfilled block; it must be waiting instead
    EXPECT_EQ(WaitForSingleObject(reader, 500), DWORD(WAIT_TIMEOUT));
    memcpy(view, &length, 4);
    memcpy(static_cast<char*>(view) + CSharedArchiveBlock::HEADER_SIZE, archive.data(), length);
    ReleaseMutex(lock);
    ASSERT_EQ(WaitForSingleObject(reader, 15000), DWORD(WAIT_OBJECT_0));
    EXPECT_EQ(job.result, RESULT_SUCCESS);
    EXPECT_EQ(job.block.Length(), length);
    CloseHandle(reader);
    CloseHandle(lock);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
}

TEST(ZipResources, ABlockOwnedByAnotherAccountIsRefused)
{
    // Anybody on the machine may make a block under the product's name first: only one that
    // the current user owns may stand in for an archive. Here the owner is the administrators
    // group, whatever the block's access list grants.
    const TStrW prefix = UniquePrefix();
    const TStrW name = MakeSharedArchiveName(prefix + L"foreign");
    const std::string archive = MakeTestZip({{"res/X/A.txt", "planted", false}});
    PSECURITY_DESCRIPTOR descriptor = nullptr;
    ASSERT_TRUE(ConvertStringSecurityDescriptorToSecurityDescriptorW(L"O:BAD:(A;;GA;;;WD)", SDDL_REVISION_1,
                                                                     &descriptor, nullptr));
    SECURITY_ATTRIBUTES attributes = {sizeof(attributes), descriptor, FALSE};
    const uint32_t length = uint32_t(archive.size());
    HANDLE mapping = CreateFileMappingW(INVALID_HANDLE_VALUE, &attributes, PAGE_READWRITE, 0,
                                        CSharedArchiveBlock::HEADER_SIZE + length, name);
    LocalFree(descriptor);
    if (!mapping)
        GTEST_SKIP() << "this account cannot make an object owned by the administrators";
    void* view = MapViewOfFile(mapping, FILE_MAP_WRITE, 0, 0, 0);
    ASSERT_NE(view, nullptr);
    memcpy(view, &length, 4);
    memcpy(static_cast<char*>(view) + CSharedArchiveBlock::HEADER_SIZE, archive.data(), length);

    CSharedArchiveBlock block;
    EXPECT_EQ(block.Open(name), RESULT_ACCESSDENIED);
    EXPECT_FALSE(block.IsOpen());
    CTestFolder empty;
    CZipResources list(empty.Path());
    TArray<TStrW> names;
    names.Add(TStrW(L"foreign"));
    EXPECT_EQ(list.Share(prefix, names), RESULT_ERROR);
    EXPECT_EQ(list.GetCount(), 0);
    UnmapViewOfFile(view);
    CloseHandle(mapping);
}

TEST(ZipResources, AnArchiveFileIsPreferredToABlockMadeBeforehand)
{
    // A block pre-made under the product's key must not replace the archive beside the program.
    CTestFolder folder;
    Put(folder, L"main.res", {{"res/X/A.txt", "genuine", true}});
    TStrW prefix = UniquePrefix();
    std::string planted = MakeTestZip({{"res/X/A.txt", "planted", false}});
    CSharedArchiveBlock early;
    ASSERT_EQ(early.Create(MakeSharedArchiveName(prefix + L"main"), planted.data(), uint32_t(planted.size())),
              RESULT_SUCCESS);
    CZipResources list(folder.Path());
    TArray<TStrW> names;
    names.Add(TStrW(L"main"));
    EXPECT_EQ(list.Share(prefix, names), RESULT_SUCCESS);
    EXPECT_EQ(Bytes(list.Load(L"res/X/A.txt")), "genuine");
}

TEST(ZipResources, BaseNames)
{
    const struct { const wchar_t* path; const wchar_t* base; } rows[] = {
        {L"C:/app/main.res", L"main"}, {L"C:/app/Channel_X.res", L"Channel_X"}, {L"main.res", L""},
        {L"C:/app.d/main", L""}, {L"C:/app/a.b.res", L"a.b"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.path);
        EXPECT_EQ(GetArchiveBaseName(row.path), row.base);
    }
}

TEST(ZipResources, LookupsFollowTheArchiveFile)
{
    // The end of an archive file is kept between lookups; a file that changes is read anew,
    // and entries before the kept end are read from the file itself.
    CTestFolder folder;
    std::string large(200000, '\0');
    for (size_t i = 0; i < large.size(); ++i)
        large[i] = char((i * 7919) >> 5);
    Put(folder, L"main.res", {{"res/X/LARGE.bin", large, false}, {"res/X/A.txt", "first", true}});
    CZipResources list(folder.Path());
    EXPECT_EQ(Bytes(list.Load(L"res/X/A.txt")), "first");
    EXPECT_EQ(Bytes(list.Load(L"res/X/LARGE.bin")), large);
    Put(folder, L"main.res", {{"res/X/A.txt", "second, longer", true}});
    EXPECT_EQ(Bytes(list.Load(L"res/X/A.txt")), "second, longer");
    EXPECT_EQ(Bytes(list.Load(L"res/X/LARGE.bin")), "(none)");
    ASSERT_TRUE(DeleteFileW(TStrW(folder / L"main.res").Replace(L'/', L'\\')));
    EXPECT_EQ(Bytes(list.Load(L"res/X/A.txt")), "(none)");
    TArray<TStrW> names;
    list.ListEntries(names);
    EXPECT_EQ(names.GetCount(), 0);
}
