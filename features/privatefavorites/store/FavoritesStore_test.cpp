// The favourites store without a window: its save replaces the file whole or leaves it as it
// was, and two writers of one file keep each other's records.
#include "features/privatefavorites/store/FavoritesStore.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/testing/TestFolder.h"
#include "features/privatefavorites/store/EncryptedVariant.h"
#include "features/privatefavorites/store/FavoritesDatabase.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Velmorak {
namespace PrivateFavorites {
namespace {

CPassword StorePassword(const wchar_t* text)
{
    CPassword password;
    password.SetID(L"{5F0C1D7A-3B7E-4C52-9F1A-7D2B6E0C4A11}");
    password.SetPassword(text);
    return password;
}

std::pair<CStoreRecordKey, std::wstring> Favorite(const wchar_t* folder, const wchar_t* name, const wchar_t* url)
{
    CStoreRecordKey key;
    key.path = folder;
    key.name = name;
    return {key, url};
}

std::pair<CStoreRecordKey, std::wstring> Folder(const wchar_t* folder, const wchar_t* name)
{
    CStoreRecordKey key;
    key.folder = true;
    key.path = folder;
    key.name = name;
    return {key, L""};
}

std::vector<std::wstring> Names(const CStoreRecords& records)
{
    std::vector<std::wstring> names;
    for (const auto& record : records)
        names.push_back((record.first.path.empty() ? L"" : record.first.path + L"/") + record.first.name + L"=" +
                        record.second);
    return names;
}

std::string Bytes(const TStrW& path)
{
    std::string bytes;
    (void)ReadTestFileBytes(path, bytes); // a missing file: empty
    return bytes;
}

int g_writes = 0;

// The writer of a full disk: it fails, and (as the real one) leaves the target as it was.
int FailingWriter(const CVariant&, const wchar_t*, const CPassword&)
{
    ++g_writes;
    return RESULT_FILE_WRITE_ERROR;
}

int WriteThenRead(CFavoritesStore& store, const CStoreRecords& records, const CPassword& password,
                  CStoreRecords& read)
{
    CPrivateFavoritesDatabase database;
    BuildDatabase(records, database);
    int result = store.Save(database, password);
    if (result != RESULT_SUCCESS)
        return result;
    CPassword again(password);
    CPrivateFavoritesDatabase back;
    uint64_t digest = 0;
    result = store.Read(again, back, digest);
    ListRecords(back, read);
    return result;
}

} // namespace

// A save that fails reports its code and changes nothing: the file keeps its bytes, and the
// store still takes the file for the one it read (so that a later save does not mistake it for
// another writer's).
TEST(FavoritesStore, AFailedSaveReportsAndKeepsFileAndBase)
{
    CTestFolder folder;
    const TStrW path = folder / L"/store.zub";
    const CPassword password = StorePassword(L"first");
    CFavoritesStore good;
    good.SetPath(path);
    CStoreRecords read;
    ASSERT_EQ(WriteThenRead(good, {Favorite(L"", L"Home", L"http://home.example/")}, password, read), RESULT_SUCCESS);
    const std::string before = Bytes(path);
    ASSERT_FALSE(before.empty());

    CFavoritesStore failing(&FailingWriter);
    failing.SetPath(path);
    CPrivateFavoritesDatabase database;
    uint64_t digest = 0;
    CPassword reading(password);
    ASSERT_EQ(failing.Read(reading, database, digest), RESULT_SUCCESS);
    CStoreRecords base;
    ListRecords(database, base);
    failing.SetBase(base, digest);
    CPrivateFavoritesDatabase changed;
    BuildDatabase({Favorite(L"", L"Home", L"http://home.example/"), Favorite(L"", L"New", L"http://new.example/")},
                  changed);
    g_writes = 0;
    EXPECT_EQ(failing.Save(changed, password), RESULT_FILE_WRITE_ERROR);
    EXPECT_EQ(g_writes, 1);
    EXPECT_TRUE(Bytes(path) == before);
    EXPECT_EQ(failing.GetDigest(), digest);
    EXPECT_EQ(Names(failing.GetBase()), Names(base));
    EXPECT_FALSE(failing.ChangedOnDisk());
    // and the folder holds the store alone: nothing half-written beside it
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(folder.Path() + L"\\*", &found);
    ASSERT_NE(find, INVALID_HANDLE_VALUE);
    do {
        if (wcscmp(found.cFileName, L".") && wcscmp(found.cFileName, L".."))
            names.push_back(found.cFileName);
    } while (FindNextFileW(find, &found));
    FindClose(find);
    EXPECT_EQ(names, std::vector<std::wstring>{L"store.zub"});
}

// A save into a folder that is not there yet makes it; a store without a path refuses.
TEST(FavoritesStore, SaveMakesTheFolderAndNeedsAPath)
{
    CTestFolder folder;
    const CPassword password = StorePassword(L"second");
    CFavoritesStore store;
    store.SetPath(folder / L"/deeper/still/store.zub");
    CStoreRecords read;
    const CStoreRecords records = {Folder(L"", L"Work"), Favorite(L"Work", L"Mail", L"http://mail.example/")};
    ASSERT_EQ(WriteThenRead(store, records, password, read), RESULT_SUCCESS);
    EXPECT_EQ(Names(read), Names(records));
    EXPECT_EQ(Names(store.GetBase()), Names(records));
    CFavoritesStore none;
    CPrivateFavoritesDatabase database;
    EXPECT_EQ(none.Save(database, password), RESULT_PARAMETER_INVALID);
}

// Two panels on one store: A adds X and saves, B (which read the store before) adds Y. B sees
// that the file is not the one it read, merges, and the store holds both.
TEST(FavoritesStore, TwoWritersKeepEachOthersRecords)
{
    CTestFolder folder;
    const TStrW path = folder / L"/store.zub";
    const CPassword password = StorePassword(L"shared");
    const CStoreRecords start = {Favorite(L"", L"Home", L"http://home.example/")};
    CFavoritesStore a, b;
    a.SetPath(path);
    b.SetPath(path);
    CStoreRecords read;
    ASSERT_EQ(WriteThenRead(a, start, password, read), RESULT_SUCCESS);
    {
        CPrivateFavoritesDatabase database;
        uint64_t digest = 0;
        CPassword reading(password);
        ASSERT_EQ(b.Read(reading, database, digest), RESULT_SUCCESS);
        CStoreRecords base;
        ListRecords(database, base);
        b.SetBase(base, digest);
    }
    CStoreRecords withX = start;
    withX.push_back(Favorite(L"", L"X", L"http://x.example/"));
    ASSERT_EQ(WriteThenRead(a, withX, password, read), RESULT_SUCCESS);
    EXPECT_FALSE(a.ChangedOnDisk()) << "its own write";

    ASSERT_TRUE(b.ChangedOnDisk()) << "the other's write";
    CStoreRecords withY = start;
    withY.push_back(Favorite(L"", L"Y", L"http://y.example/"));
    CPrivateFavoritesDatabase theirsDatabase;
    uint64_t digest = 0;
    CPassword reading(password);
    ASSERT_EQ(b.Read(reading, theirsDatabase, digest), RESULT_SUCCESS);
    CStoreRecords theirs;
    ListRecords(theirsDatabase, theirs);
    const CStoreRecords merged = MergeRecords(b.GetBase(), withY, theirs);
    ASSERT_EQ(WriteThenRead(b, merged, password, read), RESULT_SUCCESS);
    EXPECT_EQ(Names(read), (std::vector<std::wstring>{L"Home=http://home.example/", L"X=http://x.example/",
                                                      L"Y=http://y.example/"}));
}

// The three ways of a merge, case by case: base (last read), ours (shown), theirs (the file).
TEST(FavoritesStore, MergeTakesTheirChangesAndKeepsOurs)
{
    const auto home = Favorite(L"", L"Home", L"http://home.example/");
    const auto homeThere = Favorite(L"", L"Home", L"http://there.example/");
    const auto homeHere = Favorite(L"", L"Home", L"http://here.example/");
    const auto x = Favorite(L"", L"X", L"http://x.example/");
    const auto y = Favorite(L"", L"Y", L"http://y.example/");
    const auto work = Folder(L"", L"Work");
    struct Case {
        const char* what;
        CStoreRecords base, ours, theirs;
        std::vector<std::wstring> merged;
    };
    const std::vector<Case> cases = {
        {"added on both sides", {home}, {home, y}, {home, x},
         {L"Home=http://home.example/", L"X=http://x.example/", L"Y=http://y.example/"}},
        {"removed there, unchanged here", {home, x}, {home, x}, {home}, {L"Home=http://home.example/"}},
        {"removed here, unchanged there", {home, x}, {home}, {home, x}, {L"Home=http://home.example/"}},
        {"changed there", {home}, {home}, {homeThere}, {L"Home=http://there.example/"}},
        {"changed on both sides: ours stays", {home}, {homeHere}, {homeThere}, {L"Home=http://here.example/"}},
        {"removed there, changed here: ours stays", {home}, {homeHere}, {}, {L"Home=http://here.example/"}},
        {"a folder added there", {home}, {home}, {work, home}, {L"Home=http://home.example/", L"Work="}},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.what);
        EXPECT_EQ(Names(MergeRecords(each.base, each.ours, each.theirs)), each.merged);
    }
}

// A wrong password is told apart from other failures, and reads nothing.
TEST(FavoritesStore, AWrongPasswordReadsNothing)
{
    CTestFolder folder;
    CFavoritesStore store;
    store.SetPath(folder / L"/store.zub");
    CStoreRecords read;
    ASSERT_EQ(WriteThenRead(store, {Favorite(L"", L"Home", L"http://home.example/")}, StorePassword(L"right"), read),
              RESULT_SUCCESS);
    CPassword wrong = StorePassword(L"wrong");
    CPrivateFavoritesDatabase database;
    uint64_t digest = 0;
    const int result = store.Read(wrong, database, digest);
    EXPECT_TRUE(CFavoritesStore::IsWrongPassword(result)) << result;
    CFavoritesStore missing;
    missing.SetPath(folder / L"/none.zub");
    EXPECT_EQ(missing.Read(wrong, database, digest), RESULT_FILE_NOTFOUND);
    EXPECT_FALSE(missing.Exists());
}

} // namespace PrivateFavorites
} // namespace Velmorak
