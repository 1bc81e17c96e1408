// The favourites store through the tree of a panel: a new store, saving and loading, the
// records, the store password and its change, and what another process sees of it.
#include "features/privatefavorites/store/PrivateFavoritesTreeView.h"
#include "core/base/Result.h"
#include "core/files/FindFile.h"
#include "core/files/Path.h"
#include "core/testing/TestChildProcess.h"
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include "crypto/format/EncryptedFile.h"
#include "features/privatefavorites/store/EncryptedVariant.h"
#include "features/privatefavorites/store/FavoritesDatabase.h"
#include "product/testing/TestProduct.h"
#include "tests/ImportPatch.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <deque>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace Velmorak {
namespace PrivateFavorites {
namespace {

const char kHomepage[] = "http://home.example/";

// The product's UI service: password pages answer from a queue (an empty answer, or none
// left, cancels), messages and errors are recorded, texts are their keys.
class CFavoritesUI : public CRecordingUI {
public:
    int GetNewPasswordDlg(const wchar_t* text, CPassword& password, IPasswordPolicy*, const CNewPasswordOptions&) override
    {
        m_pages.push_back(text);
        return Answer(password);
    }
    int GetPasswordDlg(const wchar_t* prompt, CPassword& password, IPasswordValidator*, const CGetPasswordOptions&) override
    {
        m_pages.push_back(prompt);
        return Answer(password);
    }
    void ErrorDlg(const wchar_t* message, int code) override { m_errors.push_back({message, code}); }
    TStrW LoadString(const wchar_t* id) override { return TStrW(id); }

    std::deque<std::wstring> m_answers;
    std::vector<std::wstring> m_pages;
    std::vector<std::pair<std::wstring, int>> m_errors;

private:
    int Answer(CPassword& password)
    {
        if (m_answers.empty())
            return RESULT_USER_CANCELED;
        const std::wstring answer = m_answers.front();
        m_answers.pop_front();
        if (answer.empty())
            return RESULT_USER_CANCELED;
        password.SetPassword(answer.c_str());
        return RESULT_SUCCESS;
    }
};

class CFavoritesProduct : public CXMLProduct {
public:
    using CXMLProduct::CXMLProduct;
    CUI* GetUI() override { return &m_ui; }
    CFavoritesUI m_ui;
};

// A panel's tree of a product (of its own id unless one is given) over a hidden window, with
// the store in a folder that does not exist yet.
class CStorePanel {
public:
    explicit CStorePanel(const std::string& id = UniqueProductId("pfst"), const TStrW& store = TStrW())
        : m_folder(ProductXml(id, std::string("<Name value=\"Tavrix\"/><Properties><PrivateFavorites_strHomepage value=\"") +
                                      kHomepage + "\"/></Properties>")),
          m_product(new CFavoritesProduct(&m_folder.Archives()))
    {
        m_loaded = m_product->LoadDescription(L"PRODUCT_TEST") == RESULT_SUCCESS;
        (void)m_context.SetProduct(m_product.get()); // the answer is the interface version; a mismatch was reported
        m_host = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 400, nullptr, nullptr, nullptr, nullptr);
        m_tree.SetUIContext(&m_context);
        const RECT rect = {0, 0, 300, 400};
        m_tree.CreateTree(m_host, rect);
        m_tree.Setup();
        m_tree.SetStorePath(store.IsEmpty() ? m_scratch / L"Velmorak/Tavrix/favorites.zub" : store);
    }
    ~CStorePanel()
    {
        m_tree.DestroyTree();
        DestroyWindow(m_host);
    }

    bool Ready() const { return m_loaded && m_tree.GetHandle() && m_tree.GetPrivateRoot(); }
    CPrivateFavoritesTreeView& Tree() { return m_tree; }
    CFavoritesUI& UI() { return m_product->m_ui; }
    HTREEITEM Root() const { return m_tree.GetPrivateRoot(); }
    TStrW Store() const { return m_tree.GetStoreFile(); }
    TStrW Folder() const { return GetFileObjectPathComponent(m_tree.GetStoreFile()); }
    int Load() { return m_tree.LoadStore(Root()); }
    int Save() { return m_tree.SaveStore(Root()); }
    // The branch emptied and read again, as another panel would.
    int Reload()
    {
        m_tree.DeleteChildren(Root());
        return Load();
    }
    // Every item below the root as "kind:path/label=url", in tree order.
    std::vector<std::wstring> Items()
    {
        std::vector<HTREEITEM> items;
        m_tree.CollectChildren(Root(), items, true);
        std::vector<std::wstring> texts;
        for (HTREEITEM item : items) {
            const FavoriteItemData* data = m_tree.GetItemData(item);
            const TStrW path = m_tree.GetStorePath(item, Root());
            texts.push_back(std::to_wstring(data->kind) + L":" + (path.IsEmpty() ? L"" : path + L"/").GetBuffer() +
                            data->label.GetBuffer() + (data->url.IsEmpty() ? L"" : L"=" + data->url).GetBuffer());
        }
        return texts;
    }

private:
    struct CRelease {
        void operator()(CXMLProduct* product) const { product->Release(); }
    };
    CTestFolder m_scratch;
    CTestProductFolder m_folder;
    std::unique_ptr<CFavoritesProduct, CRelease> m_product;
    bool m_loaded = false;
    CUI m_context;
    HWND m_host = nullptr;
    CPrivateFavoritesTreeView m_tree;
};

std::string FileBytes(const TStrW& path)
{
    std::string bytes;
    (void)ReadTestFileBytes(path, bytes);
    return bytes;
}

// The names in the folder that start with the prefix.
std::vector<std::wstring> NamesStartingWith(const TStrW& folder, const wchar_t* prefix)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(MakeBackslashPath(folder + prefix + L"*"), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do
        names.push_back(entry.cFileName);
    while (FindNextFileW(find, &entry));
    FindClose(find);
    return names;
}

// The database a password reads from the file; the result code in result.
CPrivateFavoritesDatabase ReadStore(const TStrW& path, const wchar_t* text, int& result)
{
    CPrivateFavoritesDatabase database;
    CPassword password;
    password.SetPassword(text);
    result = LoadVariantEncrypted(database, path, password);
    return database;
}

TStrW RecordField(CPrivateFavoritesDatabase& database, int index, uint16_t field)
{
    CPrivateFavoriteEntry record;
    if (!database.AttachRecord(index, record))
        return L"<none>";
    const TStrW text = record.GetString(field, L"<none>");
    record.Attach(nullptr);
    return text;
}

TEST(PrivateFavoritesStore, AMissingStoreIsMadeWithTheHomepageAfterAPasswordIsChosen)
{
    CStorePanel panel;
    ASSERT_TRUE(panel.Ready());
    panel.UI().m_answers = {L"first secret"};
    ASSERT_EQ(panel.Load(), RESULT_SUCCESS);
    EXPECT_EQ(panel.UI().m_pages, std::vector<std::wstring>{L"IDS_SET_PASSWORD"});
    EXPECT_EQ(panel.Items(), std::vector<std::wstring>{std::wstring(L"3:Velmorak Homepage=") + L"http://home.example/"});
    TStrW shared;
    panel.Tree().GetSharedData().GetPassword(shared);
    EXPECT_EQ(shared, L"first secret");

    int result = 0;
    CPrivateFavoritesDatabase database = ReadStore(panel.Store(), L"first secret", result);
    ASSERT_EQ(result, RESULT_SUCCESS);
    EXPECT_EQ(database.GetString(1, L""), L"PrivateFavoritesDatabase");
    EXPECT_EQ(database.GetByte(70, 0), 1);
    ASSERT_EQ(database.GetEntryCount(), 1);
    EXPECT_EQ(RecordField(database, 0, 1), L"/Velmorak Homepage");
    EXPECT_EQ(RecordField(database, 0, 300), L"");
    EXPECT_EQ(RecordField(database, 0, 301), L"http://home.example/");
    EXPECT_EQ(RecordField(database, 0, 303), L"Velmorak Homepage");
    CPrivateFavoriteEntry record;
    ASSERT_TRUE(database.AttachRecord(0, record));
    EXPECT_EQ(record.GetLong(302, -1), 0);
    record.Attach(nullptr);
    CPassword described;
    ASSERT_EQ(Encryption::QALT::ReadPasswordInfo(panel.Store(), described), RESULT_SUCCESS);
    EXPECT_EQ(described.GetID().GetLength(), 36);
    EXPECT_FALSE(described.GetType().IsEmpty());

    // Cancelling the page for a missing store leaves nothing behind.
    CStorePanel cancelled;
    ASSERT_TRUE(cancelled.Ready());
    EXPECT_EQ(cancelled.Load(), RESULT_ERROR);
    EXPECT_EQ(GetFileAttributesW(MakeBackslashPath(cancelled.Store())), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(cancelled.Items().empty());
}

// Run by store/tests/check_store.py: a new store for the outside reader.
TEST(PrivateFavoritesStore, WritesANewStoreForTheOutsideCheck)
{
    const wchar_t* folder = _wgetenv(L"VELMORAK_OUTSIDE_CHECK");
    const wchar_t* password = _wgetenv(L"VELMORAK_OUTSIDE_PASSWORD");
    if (!folder || !password)
        GTEST_SKIP() << "run by features/privatefavorites/store/tests/check_store.py";
    CStorePanel panel(UniqueProductId("pfst"), MakeSlashDirectoryPath(folder) + L"favorites.zub");
    ASSERT_TRUE(panel.Ready());
    panel.UI().m_answers = {password};
    ASSERT_EQ(panel.Load(), RESULT_SUCCESS);
}

TEST(PrivateFavoritesStore, SaveAndLoadKeepFoldersFavouritesAndSameLabelsOfBothKinds)
{
    CStorePanel panel;
    ASSERT_TRUE(panel.Ready());
    panel.UI().m_answers = {L"pw"};
    ASSERT_EQ(panel.Load(), RESULT_SUCCESS);
    CPrivateFavoritesTreeView& tree = panel.Tree();
    HTREEITEM folder = tree.InsertItem(panel.Root(), FAVKIND_STORE_FOLDER, L"News", L"", L"");
    tree.InsertItem(folder, FAVKIND_STORE_FAVORITE, L"Daily", L"", L"http://daily.example/");
    HTREEITEM deeper = tree.InsertItem(folder, FAVKIND_STORE_FOLDER, L"Old", L"News", L"");
    tree.InsertItem(deeper, FAVKIND_STORE_FAVORITE, L"Gazette", L"", L"http://gazette.example/");
    // a folder and a favourite of one label are two things
    tree.InsertItem(panel.Root(), FAVKIND_STORE_FAVORITE, L"News", L"", L"http://news.example/");
    tree.SortChildren(panel.Root());
    const std::vector<std::wstring> before = panel.Items();
    ASSERT_EQ(before.size(), 6u);

    ASSERT_EQ(panel.Save(), RESULT_SUCCESS);
    EXPECT_TRUE(panel.UI().m_errors.empty());
    EXPECT_TRUE(NamesStartingWith(panel.Folder(), L"joq").empty());
    ASSERT_EQ(panel.Reload(), RESULT_SUCCESS);
    EXPECT_EQ(panel.Items(), before);
    EXPECT_EQ(panel.UI().m_pages.size(), 1u) << "the shared password opens the store again";
}

TEST(PrivateFavoritesStore, EqualIdentifiersAreNumberedAndLoadIntoOneItem)
{
    CPrivateFavoritesDatabase database;
    for (int i = 0; i < 3; ++i) {
        CPrivateFavoriteEntry record;
        record.SetFavoriteRecord(L"n", L"f", L"http://n.example/");
        EXPECT_EQ(database.AddEntry(record), i);
    }
    ASSERT_EQ(database.GetEntryCount(), 3);
    EXPECT_EQ(RecordField(database, 0, 1), L"f/n");
    EXPECT_EQ(RecordField(database, 1, 1), L"f/n (2)");
    EXPECT_EQ(RecordField(database, 2, 1), L"f/n (3)");
    EXPECT_EQ(RecordField(database, 1, 303), L"n");
    EXPECT_EQ(database.GetByte(10, 0), 1);

    CStorePanel panel;
    ASSERT_TRUE(panel.Ready());
    panel.UI().m_answers = {L"pw"};
    ASSERT_EQ(panel.Load(), RESULT_SUCCESS);
    CPassword password;
    ASSERT_EQ(Encryption::QALT::ReadPasswordInfo(panel.Store(), password), RESULT_SUCCESS);
    password.SetPassword(L"pw");
    ASSERT_EQ(SaveVariantEncrypted(database, panel.Store(), password), RESULT_SUCCESS);
    ASSERT_EQ(panel.Reload(), RESULT_SUCCESS);
    EXPECT_EQ(panel.Items(), (std::vector<std::wstring>{L"1:f", L"3:f/n=http://n.example/"}));
}

// Stand-ins that make one step of a save fail.
BOOL WINAPI FailingMove(LPCWSTR, LPCWSTR, DWORD)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}
size_t __cdecl FailingWrite(const void*, size_t, size_t, FILE*)
{
    return 0;
}

TEST(PrivateFavoritesStore, AFailedSaveLeavesTheStoreAndTellsTheCode)
{
    const struct {
        const char* function;
        void* replacement;
    } failures[] = {{"MoveFileExW", reinterpret_cast<void*>(&FailingMove)},
                    {"fwrite", reinterpret_cast<void*>(&FailingWrite)}};
    for (const auto& failure : failures) {
        SCOPED_TRACE(failure.function);
        CStorePanel panel;
        ASSERT_TRUE(panel.Ready());
        panel.UI().m_answers = {L"pw"};
        ASSERT_EQ(panel.Load(), RESULT_SUCCESS);
        const std::string old = FileBytes(panel.Store());
        ASSERT_FALSE(old.empty());
        panel.Tree().InsertItem(panel.Root(), FAVKIND_STORE_FAVORITE, L"Edit", L"", L"http://edit.example/");
        const std::vector<std::wstring> edited = panel.Items();
        {
            CImportPatch patch(failure.function, failure.replacement);
            ASSERT_TRUE(patch.IsActive());
            EXPECT_EQ(panel.Save(), RESULT_ERROR);
        }
        ASSERT_EQ(panel.UI().m_errors.size(), 1u);
        EXPECT_EQ(panel.UI().m_errors[0].first, L"IDS_ERROR");
        EXPECT_NE(panel.UI().m_errors[0].second, 0);
        EXPECT_EQ(FileBytes(panel.Store()), old);
        EXPECT_TRUE(NamesStartingWith(panel.Folder(), L"joq").empty());
        EXPECT_EQ(panel.Items(), edited) << "the tree keeps the edit";

        // A password change that cannot be written reports no success; the old password stays,
        // for the other panels that have the store open too.
        panel.Tree().GetSharedData().SetUnlocked();
        panel.UI().m_answers = {L"pw", L"new"};
        {
            CImportPatch patch(failure.function, failure.replacement);
            panel.Tree().ChangeStorePassword();
        }
        EXPECT_EQ(panel.UI().m_errors.size(), 2u);
        EXPECT_TRUE(panel.UI().m_information.empty());
        EXPECT_EQ(FileBytes(panel.Store()), old);
        TStrW shared;
        panel.Tree().GetSharedData().GetPassword(shared);
        EXPECT_EQ(shared, L"pw");
    }
}

TEST(PrivateFavoritesStore, ASaveOntoAFullDriveOnTmpfsLeavesTheStore)
{
    CTestTmpfsDrive drive;
    if (!drive.IsMapped())
        GTEST_SKIP() << drive.Why();
    CStorePanel panel(UniqueProductId("pfst"), drive.Root() + L"Favorites/favorites.zub");
    ASSERT_TRUE(panel.Ready());
    panel.UI().m_answers = {L"pw"};
    ASSERT_EQ(panel.Load(), RESULT_SUCCESS);
    const std::string old = FileBytes(panel.Store());
    const TStrW filler = drive.Root() + L"filler";
    HANDLE file = CreateFileW(MakeBackslashPath(filler), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    std::vector<char> block(64 * 1024, 'f');
    for (size_t size = block.size(); size > 0;) {
        DWORD done = 0;
        if (!WriteFile(file, block.data(), DWORD(size), &done, nullptr) || done < size)
            size /= 2;
    }
    CloseHandle(file);
    for (int i = 0; i < 200; ++i)
        panel.Tree().InsertItem(panel.Root(), FAVKIND_STORE_FAVORITE, (L"Site " + std::to_wstring(i)).c_str(), L"",
                                (L"http://site" + std::to_wstring(i) + L".example/").c_str());
    EXPECT_EQ(panel.Save(), RESULT_ERROR);
    ASSERT_EQ(panel.UI().m_errors.size(), 1u);
    EXPECT_EQ(panel.UI().m_errors[0].first, L"IDS_ERROR");
    EXPECT_NE(panel.UI().m_errors[0].second, 0);
    EXPECT_EQ(FileBytes(panel.Store()), old);
    EXPECT_TRUE(NamesStartingWith(panel.Folder(), L"joq").empty());
    DeleteFileW(MakeBackslashPath(filler));
}

TEST(PrivateFavoritesStore, PasswordsWrongThenRightAndTheChangeWithTheBranchClosed)
{
    CStorePanel panel;
    ASSERT_TRUE(panel.Ready());
    panel.UI().m_answers = {L"old"};
    ASSERT_EQ(panel.Load(), RESULT_SUCCESS);
    panel.Tree().GetSharedData().SetPassword(L"");
    panel.UI().m_information.clear();

    panel.UI().m_answers = {L"wrong", L"old"};
    ASSERT_EQ(panel.Reload(), RESULT_SUCCESS);
    EXPECT_EQ(panel.UI().m_information, std::vector<std::wstring>{L"IDS_INVALID_PASSWORD"});
    EXPECT_EQ(panel.Items().size(), 1u);

    // The branch is not open in this panel: the change writes the records it read itself.
    panel.UI().m_information.clear();
    panel.UI().m_answers = {L"old", L"new"};
    panel.Tree().ChangeStorePassword();
    EXPECT_EQ(panel.UI().m_information, std::vector<std::wstring>{L"IDS_PASSWORD_SUCCESS"});
    int result = 0;
    (void)ReadStore(panel.Store(), L"old", result);
    EXPECT_EQ(result, RESULT_ENCRYPTION_PASSWORD);
    CPrivateFavoritesDatabase records = ReadStore(panel.Store(), L"new", result);
    ASSERT_EQ(result, RESULT_SUCCESS);
    EXPECT_EQ(RecordField(records, 0, 303), L"Velmorak Homepage");
    TStrW shared;
    panel.Tree().GetSharedData().GetPassword(shared);
    EXPECT_EQ(shared, L"new");

    // Cancelling the new password keeps the old one.
    panel.UI().m_information.clear();
    panel.UI().m_answers = {L"new", L""};
    panel.Tree().ChangeStorePassword();
    EXPECT_TRUE(panel.UI().m_information.empty());
    (void)ReadStore(panel.Store(), L"new", result);
    EXPECT_EQ(result, RESULT_SUCCESS);
}

// The second process asks for the store password and gets the shared one, with no page.
TEST(PrivateFavoritesStore, DISABLED_ChildTakesTheSharedPassword)
{
    const std::wstring id = TestChildValue(L"VELMORAK_TEST_PF_ID");
    CStorePanel panel(std::string(id.begin(), id.end()), TestChildValue(L"VELMORAK_TEST_PF_STORE").c_str());
    ASSERT_TRUE(panel.Ready());
    CPassword password;
    EXPECT_EQ(panel.Tree().GetPasswordPrompt().AskStorePassword(password, STORE_PASSWORD_EXISTING, 0), 1);
    EXPECT_EQ(password.GetPassword(), L"Gr\u00fc\u00dfe");
    EXPECT_TRUE(panel.UI().m_pages.empty());
    EXPECT_EQ(panel.Load(), RESULT_SUCCESS);
    EXPECT_EQ(panel.Items().size(), 1u);
}

TEST(PrivateFavoritesStore, AnotherProcessOpensTheStoreWithTheSharedPassword)
{
    const std::string id = UniqueProductId("pfst");
    CStorePanel panel(id);
    ASSERT_TRUE(panel.Ready());
    panel.UI().m_answers = {L"Gr\u00fc\u00dfe"};
    ASSERT_EQ(panel.Tree().OpenStore(), RESULT_SUCCESS);
    EXPECT_EQ(panel.Tree().GetSharedData().IsUnlocked(), 1);
    CTestChild child("PrivateFavoritesStore.DISABLED_ChildTakesTheSharedPassword",
                     {{L"VELMORAK_TEST_PF_ID", std::wstring(id.begin(), id.end())},
                      {L"VELMORAK_TEST_PF_STORE", std::wstring(panel.Store().GetBuffer())}});
    ASSERT_TRUE(child.Started());
    EXPECT_TRUE(child.Passed());

    // Closing the branch wipes the shared password.
    panel.Tree().CloseStore();
    TStrW shared;
    panel.Tree().GetSharedData().GetPassword(shared);
    EXPECT_TRUE(shared.IsEmpty());
    EXPECT_TRUE(panel.Items().empty());
}

} // namespace
} // namespace PrivateFavorites
} // namespace Velmorak
