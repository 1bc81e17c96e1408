// The favourites tree in its panel: both branches, the change polling, the commands and the
// menus, and which addresses a favourite may open.
#include "features/privatefavorites/panel/TreeViewContainer.h"
#include "core/base/Result.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPopupMenu.h"
#include "features/privatefavorites/menu/ImageListMenu.h"
#include "features/privatefavorites/store/EncryptedVariant.h"
#include "features/privatefavorites/store/FavoritesDatabase.h"
#include "product/testing/TestProduct.h"
#include "tests/ImportPatch.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <shlobj.h>
#include <deque>
#include <string>
#include <vector>

namespace Velmorak {
namespace PrivateFavorites {
namespace {

using TestWindows::PumpUntil;

// The product's UI service: password pages, questions and text inputs answer from queues (none
// left cancels or says No); everything asked is recorded; texts are their keys.
class CTreeUI : public CRecordingUI {
public:
    int GetNewPasswordDlg(const wchar_t* text, CPassword& password, IPasswordPolicy*, const CNewPasswordOptions&) override
    {
        return Password(text, password);
    }
    int GetPasswordDlg(const wchar_t* prompt, CPassword& password, IPasswordValidator*, const CGetPasswordOptions&) override
    {
        return Password(prompt, password);
    }
    int AskYesNo(const wchar_t* text, int, const wchar_t* key, int) override
    {
        m_questions.push_back(std::wstring(text) + (key && *key ? std::wstring(L"|") + key : L""));
        if (m_yes.empty())
            return RESULT_NO;
        const bool yes = m_yes.front();
        m_yes.pop_front();
        return yes ? 1 : RESULT_NO;
    }
    int GetTextFromUser(const wchar_t* text, TStrW& value, int, const wchar_t*) override
    {
        m_inputs.push_back(text);
        if (m_texts.empty())
            return RESULT_USER_CANCELED;
        value = m_texts.front().c_str();
        m_texts.pop_front();
        return RESULT_SUCCESS;
    }
    void ErrorDlg(const wchar_t* message, int code) override { m_errors.push_back(code); }
    TStrW LoadString(const wchar_t* id) override { return TStrW(id); }

    std::deque<std::wstring> m_passwords, m_texts;
    std::deque<bool> m_yes;
    std::vector<std::wstring> m_pages, m_questions, m_inputs;
    std::vector<int> m_errors;

private:
    int Password(const wchar_t* text, CPassword& password)
    {
        m_pages.push_back(text);
        if (m_passwords.empty())
            return RESULT_USER_CANCELED;
        password.SetPassword(m_passwords.front().c_str());
        m_passwords.pop_front();
        return RESULT_SUCCESS;
    }
};

class CTreeProduct : public CXMLProduct {
public:
    using CXMLProduct::CXMLProduct;
    CUI* GetUI() override { return &m_ui; }
    CTreeUI m_ui;
};

std::wstring FavoritesFolder()
{
    return std::wstring(MakeBackslashPath(MakeSlashDirectoryPath(GetShellFolderDir(CSIDL_FAVORITES))).GetBuffer());
}

void RemoveAll(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        const std::wstring name = entry.cFileName;
        if (name == L"." || name == L"..")
            continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            RemoveAll(folder + name + L"\\");
            RemoveDirectoryW((folder + name).c_str());
        } else {
            DeleteFileW((folder + name).c_str());
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

// The test prefix's favourites folder, emptied before and after.
class CFavoritesFolder {
public:
    CFavoritesFolder() : m_path(FavoritesFolder())
    {
        SHCreateDirectoryExW(nullptr, m_path.c_str(), nullptr);
        RemoveAll(m_path);
    }
    ~CFavoritesFolder() { RemoveAll(m_path); }
    std::wstring operator/(const wchar_t* relative) const { return m_path + relative; }
    void Url(const wchar_t* relative, const wchar_t* url) const
    {
        const std::wstring file = m_path + relative;
        SHCreateDirectoryExW(nullptr, file.substr(0, file.rfind(L'\\')).c_str(), nullptr);
        if (url)
            WritePrivateProfileStringW(L"InternetShortcut", L"URL", url, file.c_str());
        else
            WritePrivateProfileStringW(L"InternetShortcut", L"Other", L"1", file.c_str());
    }

private:
    std::wstring m_path;
};

// A panel of a product (its own id unless one is given) in a shown host window, the store in a
// scratch folder.
class CTreePanel {
public:
    explicit CTreePanel(const std::string& id = UniqueProductId("pftree"), const TStrW& store = TStrW())
        : m_folder(ProductXml(id, "<Name value=\"Tavrix\"/>")), m_product(new CTreeProduct(&m_folder.Archives())),
          m_panel(0)
    {
        m_loaded = m_product->LoadDescription(L"PRODUCT_TEST") == RESULT_SUCCESS;
        (void)m_context.SetProduct(m_product); // the answer is the interface version; a mismatch was reported
        m_host = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 40, 40, 320, 420, nullptr, nullptr, nullptr,
                                 nullptr);
        const RECT rect = {0, 0, 300, 380};
        m_panel.Create(m_host, rect, &m_context);
        Tree().SetStorePath(store.IsEmpty() ? m_scratch / L"Private/favorites.zub" : store);
        ShowWindow(m_host, SW_SHOWNOACTIVATE);
        ShowWindow(m_panel.GetWindow(), SW_SHOWNOACTIVATE);
    }
    ~CTreePanel()
    {
        m_panel.Destroy();
        DestroyWindow(m_host);
        m_product->Release();
    }
    bool Ready() { return m_loaded && m_panel.GetWindow() && m_panel.GetTree().GetPrivateRoot(); }
    CPrivateFavoritesTreeView& Tree() { return m_panel.GetTree(); }
    CTreeUI& UI() { return m_product->m_ui; }
    HTREEITEM Root() { return Tree().GetPrivateRoot(); }
    HTREEITEM Disk() { return Tree().GetFavoritesRoot(); }
    TStrW Store() { return Tree().GetStoreFile(); }

    // A click on the item as the tree control reports it: the cursor over it, NM_CLICK to the panel.
    void Click(HTREEITEM item)
    {
        RECT r = {};
        *reinterpret_cast<HTREEITEM*>(&r) = item;
        SendMessageW(Tree().GetHandle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        POINT p = {(r.left + r.right) / 2, (r.top + r.bottom) / 2};
        ClientToScreen(Tree().GetHandle(), &p);
        SetCursorPos(p.x, p.y);
        NMHDR header = {Tree().GetHandle(), 0, UINT(NM_CLICK)};
        SendMessageW(m_panel.GetWindow(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    }
    // The child of parent with the label (any kind), or null.
    HTREEITEM Child(HTREEITEM parent, const wchar_t* label)
    {
        HTREEITEM found = nullptr;
        Tree().FindChild(parent, label, found);
        return found;
    }
    std::vector<std::wstring> Labels(HTREEITEM parent)
    {
        std::vector<HTREEITEM> items;
        Tree().CollectChildren(parent, items, false);
        std::vector<std::wstring> labels;
        for (HTREEITEM item : items)
            labels.push_back(Tree().GetItemData(item)->label.GetBuffer());
        return labels;
    }
    int Image(HTREEITEM item)
    {
        TVITEMW data = {};
        data.mask = TVIF_IMAGE;
        data.hItem = item;
        SendMessageW(Tree().GetHandle(), TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&data));
        return data.iImage;
    }
    HTREEITEM Caret() { return Tree().GetNextItem(nullptr, TVGN_CARET); }
    // Ends the running label edit with the text (null: cancelled) through the edit control.
    void EndEdit(const wchar_t* text)
    {
        HWND edit = reinterpret_cast<HWND>(SendMessageW(Tree().GetHandle(), TVM_GETEDITCONTROL, 0, 0));
        if (edit && text)
            SetWindowTextW(edit, text);
        SendMessageW(Tree().GetHandle(), TVM_ENDEDITLABELNOW, text ? FALSE : TRUE, 0);
    }
    bool Editing() { return SendMessageW(Tree().GetHandle(), TVM_GETEDITCONTROL, 0, 0) != 0; }

private:
    CTestFolder m_scratch;
    CTestProductFolder m_folder;
    CTreeProduct* m_product;
    bool m_loaded = false;
    CUI m_context;
    HWND m_host = nullptr;
    CPrivateFavoritesTreeViewContainer m_panel;
};

// The records of the store file as "folder/name=url".
std::vector<std::wstring> StoredRecords(const TStrW& store, const wchar_t* password)
{
    CPrivateFavoritesDatabase database;
    CPassword key;
    key.SetPassword(password);
    std::vector<std::wstring> records;
    if (LoadVariantEncrypted(database, store, key) != RESULT_SUCCESS)
        return {L"<unreadable>"};
    for (int i = 0; i < database.GetEntryCount(); ++i) {
        CPrivateFavoriteEntry record;
        database.AttachRecord(i, record);
        records.push_back(std::wstring(record.GetFolder().IsEmpty() ? L"" : record.GetFolder().GetBuffer()) + L"/" +
                          record.GetName().GetBuffer() + (record.IsFolder() ? L"" : L"=" + std::wstring(record.GetUrl().GetBuffer())));
        record.Attach(nullptr);
    }
    return records;
}

TEST(FavoritesTree, SetUpWithBothBranchesAndTheFolderKeptCurrent)
{
    CFavoritesFolder favorites;
    favorites.Url(L"a.url", L"http://a.example/");
    favorites.Url(L"b.url", nullptr);
    favorites.Url(L"Zeta.url", L"http://zeta.example/");
    favorites.Url(L"sub\\c.url", L"http://c.example/");
    CreateDirectoryW((favorites / L"Alpha").c_str(), nullptr);
    CTreePanel panel;
    ASSERT_TRUE(panel.Ready());
    CPrivateFavoritesTreeView& tree = panel.Tree();

    const LONG style = GetWindowLongW(tree.GetHandle(), GWL_STYLE);
    EXPECT_EQ(style & 0x1A28, 0x1A28);
    HDC dc = GetDC(tree.GetHandle());
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(tree.GetHandle(), dc);
    EXPECT_EQ(SendMessageW(tree.GetHandle(), TVM_GETITEMHEIGHT, 0, 0), MulDiv(20, dpi, 96));
    EXPECT_EQ(panel.Labels(TVI_ROOT), (std::vector<std::wstring>{L"IDS_PRIVATE_FAVORITES", L"IDS_IE_FAVORITES"}));
    // folders before favourites, each by label without regard to case; b has no address
    EXPECT_EQ(panel.Labels(panel.Disk()), (std::vector<std::wstring>{L"Alpha", L"sub", L"a", L"Zeta"}));
    EXPECT_EQ(panel.Labels(panel.Child(panel.Disk(), L"sub")), std::vector<std::wstring>{L"c"});
    EXPECT_EQ(panel.Image(panel.Root()), 8);
    EXPECT_EQ(panel.Image(panel.Child(panel.Disk(), L"sub")), 2);
    EXPECT_EQ(panel.Image(panel.Child(panel.Disk(), L"a")), 0);
    const FavoriteItemData* c = tree.GetItemData(panel.Child(panel.Child(panel.Disk(), L"sub"), L"c"));
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->relativePath, L"sub/c.url");
    EXPECT_EQ(c->url, L"http://c.example/");

    // A folder that arrives whole is shown and selected.
    CTestFolder outside;
    CreateDirectoryW(MakeBackslashPath(outside / L"sub2"), nullptr);
    WritePrivateProfileStringW(L"InternetShortcut", L"URL", L"http://d.example/", MakeBackslashPath(outside / L"sub2/d.url"));
    ASSERT_TRUE(MoveFileW(MakeBackslashPath(outside / L"sub2"), (favorites / L"sub2").c_str()));
    ASSERT_TRUE(PumpUntil([&] { return panel.Child(panel.Child(panel.Disk(), L"sub2"), L"d") != nullptr; }, 3000));
    EXPECT_EQ(panel.Caret(), panel.Child(panel.Disk(), L"sub2"));

    // An address given later shows the file.
    favorites.Url(L"b.url", L"http://b.example/");
    EXPECT_TRUE(PumpUntil([&] { return panel.Child(panel.Disk(), L"b") != nullptr; }, 3000));
    // A file taken away takes its item along.
    ASSERT_TRUE(DeleteFileW((favorites / L"sub\\c.url").c_str()));
    EXPECT_TRUE(PumpUntil([&] { return panel.Labels(panel.Child(panel.Disk(), L"sub")).empty(); }, 3000));
    EXPECT_EQ(panel.Labels(panel.Disk()), (std::vector<std::wstring>{L"Alpha", L"sub", L"sub2", L"a", L"b", L"Zeta"}));
}

TEST(FavoritesTree, PrivateBranchOpensOnAClickAndFollowsTheSavesOfOtherPanels)
{
    CFavoritesFolder favorites;
    const std::string id = UniqueProductId("pftree");
    CTreePanel first(id);
    ASSERT_TRUE(first.Ready());

    // Cancelled: closed, with the closed image.
    first.Click(first.Root());
    EXPECT_EQ(first.UI().m_pages, std::vector<std::wstring>{L"IDS_SET_PASSWORD"});
    EXPECT_EQ(first.Tree().GetItemData(first.Root())->opened, 0);
    EXPECT_EQ(first.Image(first.Root()), 8);
    EXPECT_EQ(first.Tree().GetSharedData().IsUnlocked(), 0);

    first.UI().m_passwords = {L"pw"};
    first.Click(first.Root());
    EXPECT_EQ(first.Tree().GetItemData(first.Root())->opened, 1);
    EXPECT_EQ(first.Image(first.Root()), 10);
    EXPECT_EQ(first.Labels(first.Root()), std::vector<std::wstring>{L"Velmorak Homepage"});
    EXPECT_EQ(first.Tree().GetSharedData().IsUnlocked(), 1);

    // Unlocked in one panel, the next opens without a question.
    CTreePanel second(id, first.Store());
    ASSERT_TRUE(second.Ready());
    second.Click(second.Root());
    EXPECT_TRUE(second.UI().m_pages.empty());
    EXPECT_EQ(second.Labels(second.Root()), std::vector<std::wstring>{L"Velmorak Homepage"});

    // A favourite made from an address: a sanitised label being edited, saved at once.
    first.Tree().AddFavorite(first.Root(), L"http://a/b?c", nullptr);
    EXPECT_TRUE(first.Editing());
    first.EndEdit(nullptr);
    EXPECT_NE(first.Child(first.Root(), L"http--a-b-c"), nullptr);
    // Something only this panel shows: its own save must not make it read the store again.
    first.Tree().InsertItem(first.Root(), FAVKIND_STORE_FAVORITE, L"unsaved", L"", L"http://unsaved/");
    EXPECT_TRUE(PumpUntil([&] { return second.Child(second.Root(), L"http--a-b-c") != nullptr; }, 3000));
    EXPECT_EQ(second.Caret(), second.Child(second.Root(), L"http--a-b-c"));
    const DWORD until = GetTickCount() + 1500;
    PumpUntil([&] { return GetTickCount() > until; }, 3000);
    EXPECT_NE(first.Child(first.Root(), L"unsaved"), nullptr);
}

TEST(FavoritesTree, CommandsOnStoreAndDiskItems)
{
    CFavoritesFolder favorites;
    favorites.Url(L"disk.url", L"http://disk.example/");
    CTreePanel panel;
    ASSERT_TRUE(panel.Ready());
    CPrivateFavoritesTreeView& tree = panel.Tree();
    CTreeUI& ui = panel.UI();
    ui.m_passwords = {L"pw"};
    ASSERT_EQ(tree.OpenStore(), RESULT_SUCCESS);

    // The same name: replaced after Yes, one item with the new address; kept after No.
    ui.m_yes = {false, true};
    tree.AddFavorite(panel.Root(), L"http://other/", L"Velmorak Homepage");
    tree.AddFavorite(panel.Root(), L"http://new/", L"Velmorak Homepage");
    EXPECT_EQ(ui.m_questions, (std::vector<std::wstring>{L"IDS_OVERWRITE_ASK", L"IDS_OVERWRITE_ASK"}));
    EXPECT_EQ(StoredRecords(panel.Store(), L"pw"), std::vector<std::wstring>{L"/Velmorak Homepage=http://new/"});

    // Two new folders; a subtree deleted after one question.
    tree.NewFolder(panel.Root());
    panel.EndEdit(nullptr);
    tree.NewFolder(panel.Child(panel.Root(), L"Velmorak Homepage"));
    panel.EndEdit(nullptr);
    HTREEITEM folder = panel.Child(panel.Root(), L"IDS_NEW_FOLDER");
    ASSERT_NE(folder, nullptr);
    EXPECT_NE(panel.Child(panel.Root(), L"IDS_NEW_FOLDER (2)"), nullptr);
    tree.AddFavorite(folder, L"http://inner/", L"inner");
    ui.m_questions.clear();
    ui.m_yes = {true};
    tree.DeleteItem(folder);
    EXPECT_EQ(ui.m_questions, std::vector<std::wstring>{L"IDS_DELETE_QUESTION"});
    EXPECT_EQ(StoredRecords(panel.Store(), L"pw"),
              (std::vector<std::wstring>{L"/IDS_NEW_FOLDER (2)", L"/Velmorak Homepage=http://new/"}));
    // the roots stay, without a question
    tree.DeleteItem(panel.Root());
    tree.DeleteItem(panel.Disk());
    EXPECT_EQ(ui.m_questions.size(), 1u);
    EXPECT_EQ(panel.Labels(TVI_ROOT).size(), 2u);

    // Renames through the edit control: an empty text is refused, another label is saved.
    HTREEITEM home = panel.Child(panel.Root(), L"Velmorak Homepage");
    tree.EditLabel(home);
    panel.EndEdit(L"");
    EXPECT_EQ(tree.GetItemData(home)->label, L"Velmorak Homepage");
    tree.EditLabel(home);
    panel.EndEdit(L"Home");
    EXPECT_EQ(tree.GetItemData(home)->label, L"Home");
    EXPECT_EQ(StoredRecords(panel.Store(), L"pw"), (std::vector<std::wstring>{L"/IDS_NEW_FOLDER (2)", L"/Home=http://new/"}));

    // A disk favourite's address is rewritten in its file.
    HTREEITEM disk = panel.Child(panel.Disk(), L"disk");
    ASSERT_NE(disk, nullptr);
    ui.m_texts = {L"http://edited.example/"};
    tree.EditFavoriteUrl(disk);
    wchar_t url[256] = {};
    GetPrivateProfileStringW(L"InternetShortcut", L"URL", L"", url, 256, (favorites / L"disk.url").c_str());
    EXPECT_STREQ(url, L"http://edited.example/");
    // A name from outside stays in its folder.
    tree.AddFavorite(panel.Disk(), L"http://up/", L"..\\..\\up");
    EXPECT_NE(GetFileAttributesW((favorites / L"..-..-up.url").c_str()), INVALID_FILE_ATTRIBUTES);
}

// The store's replacement refused, as a locked or read-only file refuses it.
BOOL WINAPI RefusedMove(LPCWSTR, LPCWSTR, DWORD)
{
    SetLastError(ERROR_ACCESS_DENIED);
    return FALSE;
}

// An edit whose store write fails shows its error and is taken back: the branch shows what the
// file holds, not an add, delete, rename, address or move that the store never got.
TEST(FavoritesTree, EditsTheStoreDidNotTakeAreTakenBack)
{
    CTreePanel panel;
    ASSERT_TRUE(panel.Ready());
    CPrivateFavoritesTreeView& tree = panel.Tree();
    CTreeUI& ui = panel.UI();
    ui.m_passwords = {L"pw"};
    ASSERT_EQ(tree.OpenStore(), RESULT_SUCCESS);
    tree.AddFavorite(panel.Root(), L"http://kept.example/", L"Kept");
    tree.NewFolder(panel.Root());
    ASSERT_TRUE(panel.Editing());
    panel.EndEdit(L"Box");
    ASSERT_NE(panel.Child(panel.Root(), L"Box"), nullptr);
    std::vector<std::wstring> stored = StoredRecords(panel.Store(), L"pw");
    std::sort(stored.begin(), stored.end());
    ASSERT_EQ(std::count(stored.begin(), stored.end(), L"/Kept=http://kept.example/"), 1);
    ASSERT_EQ(std::count(stored.begin(), stored.end(), L"/Velmorak Homepage=http://www.velmorak.com/"), 1);
    std::vector<std::wstring> records;
    const auto sortedLabels = [&panel] {
        std::vector<std::wstring> labels = panel.Labels(panel.Root());
        std::sort(labels.begin(), labels.end());
        return labels;
    };
    const std::vector<std::wstring> shown = sortedLabels();

    using Edit = void (*)(CTreePanel&);
    const struct {
        const char* name;
        Edit edit;
    } edits[] = {
        {"an added favourite", [](CTreePanel& p) { p.Tree().AddFavorite(p.Root(), L"http://new.example/", L"New"); }},
        {"a new folder", [](CTreePanel& p) {
             p.Tree().NewFolder(p.Root());
             if (p.Editing())
                 p.EndEdit(nullptr);
         }},
        {"a deleted favourite", [](CTreePanel& p) {
             p.UI().m_yes = {true};
             p.Tree().DeleteItem(p.Child(p.Root(), L"Kept"));
         }},
        {"a renamed favourite", [](CTreePanel& p) {
             p.Tree().EditLabel(p.Child(p.Root(), L"Kept"));
             p.EndEdit(L"Renamed");
         }},
        {"an edited address", [](CTreePanel& p) {
             p.UI().m_texts = {L"http://changed.example/"};
             p.Tree().EditFavoriteUrl(p.Child(p.Root(), L"Kept"));
         }},
        {"a favourite moved into a folder", [](CTreePanel& p) {
             (void)p.Tree().MoveItem(p.Child(p.Root(), L"Kept"), p.Child(p.Root(), L"Box"), 1); // its error is the one counted
         }},
    };
    for (const auto& e : edits) {
        SCOPED_TRACE(e.name);
        ui.m_errors.clear();
        {
            CImportPatch refused("MoveFileExW", reinterpret_cast<void*>(&RefusedMove));
            ASSERT_TRUE(refused.IsActive());
            e.edit(panel);
        }
        EXPECT_EQ(ui.m_errors.size(), 1u) << "the failed write is shown";
        records = StoredRecords(panel.Store(), L"pw");
        std::sort(records.begin(), records.end());
        EXPECT_EQ(records, stored);
        EXPECT_EQ(sortedLabels(), shown);
        HTREEITEM kept = panel.Child(panel.Root(), L"Kept");
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(tree.GetItemData(kept)->url, L"http://kept.example/");
        EXPECT_FALSE(panel.Editing());
    }
}

// A label that a sibling of the same kind has loads as one item with it, and the next save
// kept one; a '/' in a folder's label split it into nested folders at the next load. Both are
// refused with an error, as Explorer refuses them; what is taken survives a reload.
TEST(FavoritesTree, RenamesThatWouldMergeOrSplitItemsAtTheNextLoadAreRefused)
{
    CFavoritesFolder favorites;
    CTreePanel panel;
    ASSERT_TRUE(panel.Ready());
    CPrivateFavoritesTreeView& tree = panel.Tree();
    CTreeUI& ui = panel.UI();
    ui.m_passwords = {L"pw"};
    ASSERT_EQ(tree.OpenStore(), RESULT_SUCCESS);
    tree.AddFavorite(panel.Root(), L"http://a/", L"Alpha");
    tree.AddFavorite(panel.Root(), L"http://b/", L"Beta");
    tree.NewFolder(panel.Root());
    panel.EndEdit(nullptr);
    tree.NewFolder(panel.Root());
    panel.EndEdit(nullptr);
    HTREEITEM beta = panel.Child(panel.Root(), L"Beta");
    HTREEITEM folder = panel.Child(panel.Root(), L"IDS_NEW_FOLDER (2)");
    ASSERT_NE(beta, nullptr);
    ASSERT_NE(folder, nullptr);

    const struct {
        const char* name;
        HTREEITEM item;
        const wchar_t* text;
        const wchar_t* label; // after the edit
        int error;            // 0: taken without one
    } cases[] = {
        {"a sibling favourite's name", beta, L"Alpha", L"Beta", RESULT_ITEM_EXISTS},
        {"the same in another case", beta, L"ALPHA", L"Beta", RESULT_ITEM_EXISTS},
        {"a sibling folder's name", folder, L"ids_new_folder", L"IDS_NEW_FOLDER (2)", RESULT_ITEM_EXISTS},
        {"a slash in a folder's name", folder, L"a/b", L"IDS_NEW_FOLDER (2)", RESULT_PARAMETER_INVALID},
        {"a favourite's name for a folder", folder, L"Alpha", L"Alpha", 0},
        {"its own name in another case", beta, L"beta", L"beta", 0},
        {"a slash in a favourite's name", beta, L"x/y", L"x/y", 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ui.m_errors.clear();
        tree.EditLabel(c.item);
        panel.EndEdit(c.text);
        EXPECT_EQ(tree.GetItemData(c.item)->label, c.label);
        EXPECT_EQ(ui.m_errors, c.error ? std::vector<int>{c.error} : std::vector<int>{});
    }
    const std::vector<std::wstring> stored = {L"/Alpha", L"/Alpha=http://a/", L"/IDS_NEW_FOLDER",
                                              L"/Velmorak Homepage=http://www.velmorak.com/", L"/x/y=http://b/"};
    std::vector<std::wstring> records = StoredRecords(panel.Store(), L"pw");
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, stored);
    // read again: every record has its own item
    tree.CloseStore();
    ui.m_passwords = {L"pw"};
    ASSERT_EQ(tree.OpenStore(), RESULT_SUCCESS);
    std::vector<HTREEITEM> items;
    tree.CollectChildren(panel.Root(), items, true);
    EXPECT_EQ(items.size(), stored.size());
    ASSERT_EQ(tree.CommitStore(), RESULT_SUCCESS);
    records = StoredRecords(panel.Store(), L"pw");
    std::sort(records.begin(), records.end());
    EXPECT_EQ(records, stored);
}

std::vector<std::wstring> g_opened;
int RecordOpen(const wchar_t* url)
{
    g_opened.push_back(url);
    return RESULT_SUCCESS;
}
std::vector<std::wstring> g_deleted;
int WINAPI RecordDelete(LPSHFILEOPSTRUCTW operation)
{
    g_deleted.push_back(std::to_wstring(operation->wFunc) + L":" + std::to_wstring(operation->fFlags) + L":" +
                        operation->pFrom + L"|" + (operation->pFrom + wcslen(operation->pFrom) + 1));
    return 0;
}

// A browser of which the tree uses Navigate only: a table of the interface's first slots.
struct CFakeBrowser {
    void** vtable;
    std::vector<std::wstring> navigated;
    static HRESULT STDMETHODCALLTYPE QueryInterface(void*, REFIID, void**) { return E_NOINTERFACE; }
    static ULONG STDMETHODCALLTYPE AddRef(void*) { return 1; }
    static ULONG STDMETHODCALLTYPE Release(void*) { return 1; }
    static HRESULT STDMETHODCALLTYPE Navigate(void* self, BSTR url, VARIANT*, VARIANT*, VARIANT*, VARIANT*)
    {
        static_cast<CFakeBrowser*>(self)->navigated.push_back(url);
        return S_OK;
    }
    CFakeBrowser()
    {
        static void* table[64] = {};
        table[0] = reinterpret_cast<void*>(&QueryInterface);
        table[1] = reinterpret_cast<void*>(&AddRef);
        table[2] = reinterpret_cast<void*>(&Release);
        table[11] = reinterpret_cast<void*>(&Navigate); // IUnknown 3, IDispatch 4, GoBack..GoSearch 4
        vtable = table;
    }
    IWebBrowser2* Get() { return reinterpret_cast<IWebBrowser2*>(this); }
};

TEST(FavoritesTree, OpensWebAddressesOnlyAndDeletesDiskItemsThroughTheShell)
{
    CFavoritesFolder favorites;
    favorites.Url(L"program.url", L"file:///C:/x.exe");
    CTreePanel panel;
    ASSERT_TRUE(panel.Ready());
    CPrivateFavoritesTreeView& tree = panel.Tree();
    FavoriteUrlOpener previousOpener = SetFavoriteUrlOpener(&RecordOpen);
    FavoriteFileOperation previousDelete = SetFavoriteFileOperation(&RecordDelete);
    g_opened.clear();
    g_deleted.clear();

    const struct {
        const wchar_t* url;
        int result;
        const wchar_t* opened;
    } rows[] = {
        {L"http://a.example/", RESULT_SUCCESS, L"http://a.example/"},
        {L"https://b.example/", RESULT_SUCCESS, L"https://b.example/"},
        {L"ftp://c.example/", RESULT_SUCCESS, L"ftp://c.example/"},
        {L"d.example", RESULT_SUCCESS, L"http://d.example"},
        {L"file:///C:/x.exe", RESULT_PARAMETER_INVALID, nullptr},
        {L"C:\\windows\\notepad.exe", RESULT_PARAMETER_INVALID, nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.url)));
        g_opened.clear();
        EXPECT_EQ(tree.OpenFavorite(row.url), row.result);
        EXPECT_EQ(g_opened, row.opened ? std::vector<std::wstring>{row.opened} : std::vector<std::wstring>{});
    }
    // a click on a shortcut to a program runs nothing and says so
    g_opened.clear();
    panel.UI().m_errors.clear();
    SendMessageW(tree.GetHandle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(panel.Disk()));
    panel.Click(panel.Child(panel.Disk(), L"program"));
    EXPECT_TRUE(g_opened.empty());
    EXPECT_EQ(panel.UI().m_errors, std::vector<int>{RESULT_PARAMETER_INVALID});

    // with a browser, the browser goes there
    CFakeBrowser browser;
    tree.SetBrowser(browser.Get());
    EXPECT_EQ(tree.OpenFavorite(L"http://in.browser/"), RESULT_SUCCESS);
    EXPECT_EQ(browser.navigated, std::vector<std::wstring>{L"http://in.browser/"});
    EXPECT_TRUE(g_opened.empty());
    tree.SetBrowser(nullptr);

    // disk items go to the shell, which asks and deletes
    tree.DeleteItem(panel.Child(panel.Disk(), L"program"));
    EXPECT_EQ(g_deleted, std::vector<std::wstring>{std::to_wstring(FO_DELETE) + L":0:" + favorites / L"program.url" + L"|"});
    SetFavoriteUrlOpener(previousOpener);
    SetFavoriteFileOperation(previousDelete);

    // the shell itself: it asks, Yes deletes the file, and the item goes with it
    TestWindows::CModalDriver driver({[](HWND dialog) { PostMessageW(dialog, WM_COMMAND, IDYES, 0); }});
    tree.DeleteItem(panel.Child(panel.Disk(), L"program"));
    EXPECT_TRUE(driver.SawDialog());
    EXPECT_EQ(GetFileAttributesW((favorites / L"program.url").c_str()), INVALID_FILE_ATTRIBUTES);
    EXPECT_TRUE(PumpUntil([&] { return panel.Child(panel.Disk(), L"program") == nullptr; }, 3000));
}

TEST(FavoritesTree, AddingToALockedStoreAsksBeforeThePlainFolder)
{
    CFavoritesFolder favorites;
    CTreePanel panel;
    ASSERT_TRUE(panel.Ready());
    CTreeUI& ui = panel.UI();
    // the password page is cancelled each time; No adds nothing, Yes adds the plain favourite
    ui.m_yes = {false, true};
    panel.Tree().AddFavorite(panel.Root(), L"http://n.example/", L"n");
    EXPECT_EQ(GetFileAttributesW((favorites / L"n.url").c_str()), INVALID_FILE_ATTRIBUTES);
    panel.Tree().AddFavorite(panel.Root(), L"http://n.example/", L"n");
    EXPECT_NE(GetFileAttributesW((favorites / L"n.url").c_str()), INVALID_FILE_ATTRIBUTES);
    const std::wstring asked = L"IDS_FAVORITE_NOT_SECURE|PrivateFavorites_AddInsecureFavorite";
    EXPECT_EQ(ui.m_questions, (std::vector<std::wstring>{asked, asked}));
    EXPECT_TRUE(panel.Labels(panel.Root()).empty());
}

// The menu's items as "command:image", separators as "-".
std::vector<std::wstring> MenuItems(const CImageListMenu& menu)
{
    std::vector<std::wstring> items;
    for (int i = 0; i < GetMenuItemCount(menu.GetHandle()); ++i) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_ID | MIIM_FTYPE | MIIM_DATA;
        GetMenuItemInfoW(menu.GetHandle(), UINT(i), TRUE, &info);
        const auto* record = reinterpret_cast<const CImageListMenu::CItem*>(info.dwItemData);
        if (info.fType & MFT_SEPARATOR)
            items.push_back(L"-");
        else
            items.push_back(std::to_wstring(info.wID) + L":" + std::to_wstring(record ? record->image : -99));
    }
    return items;
}

VOID CALLBACK CloseMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    KillTimer(nullptr, timer);
    EndMenu();
}

TEST(FavoritesTree, ItemMenusOfStoreItemsAndTheShellMenuOfDiskItems)
{
    CFavoritesFolder favorites;
    favorites.Url(L"shell.url", L"http://shell.example/");
    CTreePanel panel;
    ASSERT_TRUE(panel.Ready());
    CPrivateFavoritesTreeView& tree = panel.Tree();
    panel.UI().m_passwords = {L"pw"};
    ASSERT_EQ(tree.OpenStore(), RESULT_SUCCESS);
    const struct {
        HTREEITEM item;
        std::vector<std::wstring> items;
    } rows[] = {
        {panel.Child(panel.Root(), L"Velmorak Homepage"), {L"107:12", L"-", L"102:8", L"-", L"100:10", L"101:3", L"-", L"103:5"}},
        {panel.Root(), {L"102:8"}},
    };
    for (const auto& row : rows) {
        CImageListMenu menu(CreatePopupMenu(), tree.GetMenuImages(false), tree.GetMenuImages(true));
        tree.BuildItemMenu(row.item, menu);
        EXPECT_EQ(MenuItems(menu), row.items);
    }

    OleInitialize(nullptr);
    POINT at = {60, 60};
    EXPECT_FALSE(tree.ShowShellMenu(tree.GetHandle(), (favorites / L"missing.url").c_str(), at));
    SetTimer(nullptr, 0, 300, &CloseMenu);
    tree.ShowShellMenu(tree.GetHandle(), (favorites / L"shell.url").c_str(), at); // opens and closes, or ends quietly
    OleUninitialize();
}

// An open menu: the arrow key highlights an item, then the menu is captured and closed.
struct CMenuShot {
    int step = 0;
    RECT window = {};
    RECT items[3] = {};
    int highlighted = -1;
    TestWindows::CPixels pixels;
} g_shot;

VOID CALLBACK DriveMenu(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND window = TestPopupMenu::FindVisible();
    if (!window || !IsWindowVisible(window))
        return;
    if (g_shot.step == 0) {
        PostMessageW(window, WM_KEYDOWN, VK_DOWN, 0);
    } else if (g_shot.step == 2) {
        HMENU menu = reinterpret_cast<HMENU>(SendMessageW(window, 0x01E1 /* MN_GETHMENU */, 0, 0));
        GetWindowRect(window, &g_shot.window);
        for (int i = 0; i < 3; ++i) {
            GetMenuItemRect(nullptr, menu, UINT(i), &g_shot.items[i]);
            if (GetMenuState(menu, UINT(i), MF_BYPOSITION) & MF_HILITE)
                g_shot.highlighted = i;
        }
        g_shot.pixels = TestWindows::CaptureWindow(window);
    } else if (g_shot.step > 2) {
        KillTimer(nullptr, timer);
        EndMenu();
    }
    ++g_shot.step;
}

// A list of one solid colour per image.
HIMAGELIST SolidImages(COLORREF colour)
{
    HIMAGELIST list = ImageList_Create(18, 16, ILC_COLOR24 | ILC_MASK, 2, 0);
    HDC screen = GetDC(nullptr);
    HDC dc = CreateCompatibleDC(screen);
    HBITMAP strip = CreateCompatibleBitmap(screen, 36, 16);
    ReleaseDC(nullptr, screen);
    HGDIOBJ old = SelectObject(dc, strip);
    HBRUSH brush = CreateSolidBrush(colour);
    const RECT all = {0, 0, 36, 16};
    FillRect(dc, &all, brush);
    DeleteObject(brush);
    SelectObject(dc, old);
    DeleteDC(dc);
    ImageList_AddMasked(list, strip, RGB(255, 0, 255));
    DeleteObject(strip);
    return list;
}

TEST(FavoritesTree, ImageListMenuDrawsTheHighlightedItemWithItsHotImageInARaisedCell)
{
    TestWindows::CGdiplusSession gdiplus;
    CTreePanel panel;
    ASSERT_TRUE(panel.Ready());
    const COLORREF coldColour = RGB(0, 0, 200), hotColour = RGB(220, 0, 0);
    HIMAGELIST cold = SolidImages(coldColour), hot = SolidImages(hotColour);
    {
        CImageListMenu menu(CreatePopupMenu(), cold, hot);
        menu.AddItem(1, L"Open", 0);
        menu.AddSeparator();
        menu.AddItem(2, L"New folder", 1);
        g_shot = CMenuShot();
        SetTimer(nullptr, 0, 150, &DriveMenu);
        const POINT at = {100, 100};
        EXPECT_EQ(menu.Track(panel.Tree().GetHandle(), at), 0);
    }
    ImageList_Destroy(cold);
    ImageList_Destroy(hot);
    ASSERT_GT(g_shot.step, 2);
    ASSERT_FALSE(g_shot.pixels.m_data.empty());
    EXPECT_TRUE(TestWindows::SavePng(g_shot.pixels, L"favorites-image-list-menu"));
    ASSERT_TRUE(g_shot.highlighted == 0 || g_shot.highlighted == 2) << g_shot.highlighted;

    // 200 pixels of a 96-DPI screen, as many more as the screen has more dots
    HDC screen = GetDC(nullptr);
    const int dpi = GetDeviceCaps(screen, LOGPIXELSX);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(CImageListMenu::ItemWidthForDpi(96), 200);
    EXPECT_EQ(CImageListMenu::ItemWidthForDpi(120), 250);
    const RECT& first = g_shot.items[0];
    EXPECT_GE(first.right - first.left, MulDiv(200, dpi, 96));
    EXPECT_LT(first.right - first.left, MulDiv(200, dpi, 96) + 40);

    const TestWindows::CPixels& shot = g_shot.pixels;
    const uint32_t highlight = TestWindows::Rgb(GetSysColor(COLOR_HIGHLIGHT));
    const uint32_t light = TestWindows::Rgb(GetSysColor(COLOR_BTNHIGHLIGHT));
    const uint32_t shadow = TestWindows::Rgb(GetSysColor(COLOR_BTNSHADOW));
    for (const int i : {0, 2}) {
        SCOPED_TRACE(i);
        const RECT& item = g_shot.items[i];
        const int x0 = item.left - g_shot.window.left, y0 = item.top - g_shot.window.top;
        const int y1 = item.bottom - g_shot.window.top;
        const int imageMiddle = y0 + (y1 - y0 - 1) / 2 + 1;
        if (i == g_shot.highlighted) {
            // highlight beside a raised cell (light top and left, shadow bottom and right) with the hot image
            EXPECT_EQ(shot.At(x0 + 18 + 10, y0 + 1), highlight);
            EXPECT_EQ(shot.At(x0 + 9, y0), light);
            EXPECT_EQ(shot.At(x0, imageMiddle), light);
            EXPECT_EQ(shot.At(x0 + 9, y1 - 1), shadow);
            EXPECT_EQ(shot.At(x0 + 18 + 1, imageMiddle), shadow);
            EXPECT_EQ(shot.At(x0 + 10, imageMiddle), TestWindows::Rgb(hotColour));
        } else {
            EXPECT_EQ(shot.At(x0 + 18 + 10, y0 + 1), TestWindows::Rgb(GetSysColor(COLOR_MENU)));
            EXPECT_NE(shot.At(x0 + 9, y1 - 1), shadow);
            EXPECT_NE(shot.At(x0 + 18 + 1, imageMiddle), shadow);
            EXPECT_EQ(shot.At(x0 + 10, imageMiddle), TestWindows::Rgb(coldColour));
        }
    }
}

// Renaming is asked for: F2 and the item menu start an edit; the edit the control would start
// by itself on a click at the item already selected does not (a click opens and closes a folder
// here, so the second click on a folder would otherwise rename it instead of closing it).
TEST(FavoritesTree, OnlyARequestedRenameStartsAnEdit)
{
    CTreePanel panel;
    ASSERT_TRUE(panel.Ready());
    CPrivateFavoritesTreeView& tree = panel.Tree();
    panel.UI().m_passwords = {L"pw"};
    ASSERT_EQ(tree.OpenStore(), RESULT_SUCCESS);
    tree.NewFolder(panel.Root());
    panel.EndEdit(L"Trips");
    HTREEITEM folder = panel.Child(panel.Root(), L"Trips");
    ASSERT_NE(folder, nullptr);
    SendMessageW(tree.GetHandle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(folder));
    ASSERT_EQ(panel.Caret(), folder);

    // what the control does on a click at the selected item, once its double-click time passed
    EXPECT_EQ(SendMessageW(tree.GetHandle(), TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(folder)), 0);
    EXPECT_FALSE(panel.Editing());

    // F2, as the control reports it
    NMTVKEYDOWN key = {};
    key.hdr.hwndFrom = tree.GetHandle();
    key.hdr.idFrom = UINT_PTR(GetDlgCtrlID(tree.GetHandle()));
    key.hdr.code = TVN_KEYDOWN;
    key.wVKey = VK_F2;
    SendMessageW(GetParent(tree.GetHandle()), WM_NOTIFY, key.hdr.idFrom, reinterpret_cast<LPARAM>(&key));
    EXPECT_TRUE(panel.Editing());
    panel.EndEdit(L"Journeys");
    EXPECT_EQ(tree.GetItemData(folder)->label, L"Journeys");

    // the item menu's Rename
    tree.RunItemCommand(folder, FAVCMD_RENAME);
    EXPECT_TRUE(panel.Editing());
    panel.EndEdit(nullptr);
    EXPECT_EQ(tree.GetItemData(folder)->label, L"Journeys");
}

} // namespace
} // namespace PrivateFavorites
} // namespace Velmorak
