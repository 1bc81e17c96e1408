// The store's watch without a window: two panels that save close together keep each other's
// edits, a failed write keeps the other panel's file, and a refused password asks again.
#include "features/privatefavorites/store/StoreWatch.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "features/privatefavorites/shared/SharedFavoritesData.h"
#include "features/privatefavorites/store/FavoritesDatabase.h"
#include "features/privatefavorites/store/StorePasswordPrompt.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

namespace Velmorak {
namespace PrivateFavorites {
namespace {

const wchar_t kWatchPasswordId[] = L"{0B7E2C44-91D3-4F0A-8C6B-2E5D7A1F3B90}";

// The answers a user gives in turn (the last one again and again); none: the user gives up.
class CAnsweringPrompt : public IStorePasswordPrompt {
public:
    explicit CAnsweringPrompt(std::vector<std::wstring> answers) : m_answers(std::move(answers)) {}
    int AskStorePassword(CPassword& password, int, int attempt) override
    {
        m_attempts.push_back(attempt);
        if (m_answers.empty())
            return 0;
        if (password.GetID().IsEmpty())
            password.SetID(kWatchPasswordId);
        password.SetPassword(m_answers[std::min(m_asked++, m_answers.size() - 1)].c_str());
        return 1;
    }
    void ForgetPassword() override { ++m_forgotten; }
    void ShowError(int result) override { m_errors.push_back(result); }

    std::vector<int> m_attempts;
    std::vector<int> m_errors;
    int m_forgotten = 0;

private:
    std::vector<std::wstring> m_answers;
    size_t m_asked = 0;
};

// A panel's branch as a plain list.
class CListView : public IStoreRecordsView {
public:
    void ListShown(CStoreRecords& records) override { records = m_shown; }
    void BuildShown(CPrivateFavoritesDatabase& database) override { BuildDatabase(m_shown, database); }
    void ShowMerged(const CStoreRecords& records) override
    {
        m_shown = records;
        ++m_merges;
    }
    CStoreRecords m_shown;
    int m_merges = 0;
};

std::pair<CStoreRecordKey, std::wstring> WatchFavorite(const wchar_t* name, const wchar_t* url)
{
    CStoreRecordKey key;
    key.name = name;
    return {key, url};
}

std::vector<std::wstring> SortedNames(const CStoreRecords& records)
{
    std::vector<std::wstring> names;
    for (const auto& record : records)
        names.push_back(record.first.name);
    std::sort(names.begin(), names.end());
    return names;
}

// What the file holds, read by a store of its own.
std::vector<std::wstring> StoredNames(const TStrW& path, const wchar_t* text)
{
    CFavoritesStore reader;
    reader.SetPath(path);
    CPassword password;
    password.SetID(kWatchPasswordId);
    password.SetPassword(text);
    CPrivateFavoritesDatabase database;
    uint64_t digest = 0;
    if (reader.Read(password, database, digest) != RESULT_SUCCESS)
        return {L"(unreadable)"};
    CStoreRecords records;
    ListRecords(database, records);
    return SortedNames(records);
}

std::string FileBytes(const TStrW& path)
{
    std::string bytes;
    (void)ReadTestFileBytes(path, bytes);
    return bytes;
}

int FullDiskWriter(const CVariant&, const wchar_t*, const CPassword&) { return RESULT_FILE_WRITE_ERROR; }

// A panel: its store object, its watch, its branch and the user at its password questions.
struct CWatchPanel {
    CWatchPanel(const TStrW& path, SharedFavoritesData& shared, std::vector<std::wstring> answers,
           StoreWriter writer = nullptr)
        : m_store(writer), m_watch(m_store, shared), m_prompt(std::move(answers))
    {
        m_store.SetPath(path);
        m_watch.SetPrompt(&m_prompt);
    }
    // The store read into the branch, as a panel opens it.
    int Open()
    {
        CPassword password;
        m_store.DescribePassword(password);
        CPrivateFavoritesDatabase database;
        uint64_t digest = 0;
        if (const int read = m_watch.ReadAskingPassword(database, password, digest))
            return read;
        ListRecords(database, m_view.m_shown);
        m_store.SetBase(m_view.m_shown, digest);
        return RESULT_SUCCESS;
    }
    CFavoritesStore m_store;
    CStoreWatch m_watch;
    CAnsweringPrompt m_prompt;
    CListView m_view;
};

// The store as its first panel makes it: the homepage alone.
void MakeSharedStore(const TStrW& path, SharedFavoritesData& shared)
{
    CWatchPanel first(path, shared, {L"pw"});
    first.m_view.m_shown = {WatchFavorite(L"Home", L"http://home.example/")};
    ASSERT_EQ(first.m_watch.Commit(first.m_view), RESULT_SUCCESS);
}

} // namespace

// Panels A and B opened the store; A edits and saves, then B (whose branch is older than the
// file) saves its own edit. Writing B's branch as it was dropped A's edit; B now merges what A
// wrote first, and the file and B's branch hold both edits.
TEST(StoreWatch, TwoPanelsSavingCloseTogetherKeepBothEdits)
{
    using Edit = void (*)(CStoreRecords&);
    const struct {
        const char* name;
        Edit a;
        Edit b;
        std::vector<std::wstring> stored;
    } rows[] = {
        {"each adds one", [](CStoreRecords& r) { r.push_back(WatchFavorite(L"X", L"http://x.example/")); },
         [](CStoreRecords& r) { r.push_back(WatchFavorite(L"Y", L"http://y.example/")); },
         {L"Home", L"X", L"Y"}},
        {"A removes, B adds", [](CStoreRecords& r) { r.clear(); },
         [](CStoreRecords& r) { r.push_back(WatchFavorite(L"Y", L"http://y.example/")); },
         {L"Y"}},
        {"A adds, B removes", [](CStoreRecords& r) { r.push_back(WatchFavorite(L"X", L"http://x.example/")); },
         [](CStoreRecords& r) { r.clear(); },
         {L"X"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestFolder folder;
        const TStrW path = folder / L"favorites.zub";
        SharedFavoritesData shared; // no product: the mutex is not there, the check runs all the same
        MakeSharedStore(path, shared);
        CWatchPanel a(path, shared, {L"pw"}), b(path, shared, {L"pw"});
        ASSERT_EQ(a.Open(), RESULT_SUCCESS);
        ASSERT_EQ(b.Open(), RESULT_SUCCESS);
        row.a(a.m_view.m_shown);
        ASSERT_EQ(a.m_watch.Commit(a.m_view), RESULT_SUCCESS);
        row.b(b.m_view.m_shown);
        ASSERT_EQ(b.m_watch.Commit(b.m_view), RESULT_SUCCESS);
        EXPECT_EQ(StoredNames(path, L"pw"), row.stored);
        EXPECT_EQ(SortedNames(b.m_view.m_shown), row.stored) << "B's branch shows what it wrote";
        EXPECT_EQ(b.m_view.m_merges, 1);
        EXPECT_EQ(a.m_view.m_merges, 0) << "A wrote over nothing it had not read";
        EXPECT_TRUE(b.m_prompt.m_errors.empty());
    }
}

// B's write fails (a full disk): B says so, and the file stays as A wrote it, A's edit in it.
// B's branch keeps both edits for a later save.
TEST(StoreWatch, AFailedWriteIsReportedAndKeepsTheOtherPanelsFile)
{
    CTestFolder folder;
    const TStrW path = folder / L"favorites.zub";
    SharedFavoritesData shared;
    MakeSharedStore(path, shared);
    CWatchPanel a(path, shared, {L"pw"}), b(path, shared, {L"pw"}, &FullDiskWriter);
    ASSERT_EQ(a.Open(), RESULT_SUCCESS);
    ASSERT_EQ(b.Open(), RESULT_SUCCESS);
    a.m_view.m_shown.push_back(WatchFavorite(L"X", L"http://x.example/"));
    ASSERT_EQ(a.m_watch.Commit(a.m_view), RESULT_SUCCESS);
    const std::string written = FileBytes(path);
    b.m_view.m_shown.push_back(WatchFavorite(L"Y", L"http://y.example/"));
    EXPECT_EQ(b.m_watch.Commit(b.m_view), RESULT_ERROR);
    EXPECT_EQ(b.m_prompt.m_errors, std::vector<int>{RESULT_FILE_WRITE_ERROR});
    EXPECT_TRUE(FileBytes(path) == written);
    EXPECT_EQ(StoredNames(path, L"pw"), (std::vector<std::wstring>{L"Home", L"X"}));
    EXPECT_EQ(SortedNames(b.m_view.m_shown), (std::vector<std::wstring>{L"Home", L"X", L"Y"}));
}

// The password the file refuses is forgotten and asked again (attempt 1); a user who gives up
// at the question gets no write.
TEST(StoreWatch, ARefusedPasswordIsAskedAgainAndAGivenUpOneWritesNothing)
{
    CTestFolder folder;
    const TStrW path = folder / L"favorites.zub";
    SharedFavoritesData shared;
    MakeSharedStore(path, shared);
    CWatchPanel wrongFirst(path, shared, {L"wrong", L"pw"});
    ASSERT_EQ(wrongFirst.Open(), RESULT_SUCCESS);
    EXPECT_EQ(wrongFirst.m_prompt.m_attempts, (std::vector<int>{0, 1}));
    EXPECT_EQ(wrongFirst.m_prompt.m_forgotten, 1);
    EXPECT_EQ(SortedNames(wrongFirst.m_view.m_shown), std::vector<std::wstring>{L"Home"});

    const std::string before = FileBytes(path);
    CWatchPanel givingUp(path, shared, {});
    givingUp.m_view.m_shown = {WatchFavorite(L"Other", L"http://other.example/")};
    EXPECT_EQ(givingUp.m_watch.Commit(givingUp.m_view), RESULT_ERROR);
    EXPECT_TRUE(FileBytes(path) == before);
}

} // namespace PrivateFavorites
} // namespace Velmorak
