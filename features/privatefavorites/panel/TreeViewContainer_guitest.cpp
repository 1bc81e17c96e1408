// The favourites panel: its window and toolbar, the settings menu, the modify button, the lock
// state that the panels of one store follow, and the automatic lock when the browser panels go
// out of sight.
#include "features/privatefavorites/panel/TreeViewContainer.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "features/privatefavorites/menu/ImageListMenu.h"
#include "product/testing/TestProduct.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <deque>
#include <string>
#include <vector>

namespace Velmorak {
namespace PrivateFavorites {
namespace {

using TestWindows::PumpPending;
using TestWindows::PumpUntil;

// Password pages answer from a queue (none left cancels) and are recorded; texts are their keys.
class CPanelUI : public CRecordingUI {
public:
    int GetNewPasswordDlg(const wchar_t* text, CPassword& password, IPasswordPolicy*, const CNewPasswordOptions&) override
    {
        return Password(text, password);
    }
    int GetPasswordDlg(const wchar_t* prompt, CPassword& password, IPasswordValidator*, const CGetPasswordOptions&) override
    {
        return Password(prompt, password);
    }
    int AskYesNo(const wchar_t*, int, const wchar_t*, int) override { return RESULT_NO; }
    void ErrorDlg(const wchar_t*, int code) override { m_errors.push_back(code); }
    TStrW LoadString(const wchar_t* id) override { return TStrW(id); }

    std::deque<std::wstring> m_passwords;
    std::vector<std::wstring> m_pages;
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

class CPanelProduct : public CXMLProduct {
public:
    using CXMLProduct::CXMLProduct;
    CUI* GetUI() override { return &m_ui; }
    CPanelUI m_ui;
};

// A product and a store file that several panels share.
class CPanelProductSet {
public:
    explicit CPanelProductSet(const char* prefix)
        : m_folder(ProductXml(UniqueProductId(prefix), "<Name value=\"Tavrix\"/>")),
          m_product(new CPanelProduct(&m_folder.Archives()))
    {
        m_loaded = m_product->LoadDescription(L"PRODUCT_TEST") == RESULT_SUCCESS;
        (void)m_context.SetProduct(m_product); // the answer is the interface version; a mismatch was reported
        m_store = m_scratch / L"favorites.zub";
    }
    ~CPanelProductSet() { m_product->Release(); }
    bool Loaded() const { return m_loaded; }
    CPanelUI& UI() { return m_product->m_ui; }
    const CUI* Context() const { return &m_context; }
    const TStrW& Store() const { return m_store; }

private:
    CTestFolder m_scratch;
    CTestProductFolder m_folder;
    CPanelProduct* m_product;
    CUI m_context;
    TStrW m_store;
    bool m_loaded = false;
};

// One panel in a shown host window.
class CHostedPanel {
public:
    CHostedPanel(CPanelProductSet& set, int browserHosted, int x = 40) : m_panel(browserHosted)
    {
        m_host = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, x, 40, 360, 420, nullptr,
                                 nullptr, nullptr, nullptr);
        RECT client = {};
        GetClientRect(m_host, &client);
        m_panel.Create(m_host, client, set.Context());
        m_panel.GetTree().SetStorePath(set.Store());
        ShowWindow(m_host, SW_SHOWNOACTIVATE);
        ShowWindow(m_panel.GetWindow(), SW_SHOWNOACTIVATE);
    }
    ~CHostedPanel()
    {
        m_panel.Destroy();
        DestroyWindow(m_host);
    }
    CPrivateFavoritesTreeViewContainer* operator->() { return &m_panel; }
    CPrivateFavoritesTreeViewContainer& Panel() { return m_panel; }
    CPrivateFavoritesTreeView& Tree() { return m_panel.GetTree(); }
    HWND Host() const { return m_host; }
    bool ShowsFavorite(const wchar_t* label)
    {
        HTREEITEM found = nullptr;
        return Tree().FindChild(Tree().GetPrivateRoot(), label, found, FAVKIND_STORE_FAVORITE);
    }
    // The items shown in the private branch.
    int PrivateItems()
    {
        std::vector<HTREEITEM> items;
        Tree().CollectChildren(Tree().GetPrivateRoot(), items, true);
        return int(items.size());
    }
    TBBUTTON Button(int index)
    {
        TBBUTTON button = {};
        SendMessageW(m_panel.GetToolBar(), TB_GETBUTTON, WPARAM(index), reinterpret_cast<LPARAM>(&button));
        return button;
    }
    bool Enabled(UINT command)
    {
        return SendMessageW(m_panel.GetToolBar(), TB_ISBUTTONENABLED, command, 0) != 0;
    }
    std::wstring ButtonText(UINT command)
    {
        wchar_t text[128] = {};
        TBBUTTONINFOW info = {};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_TEXT;
        info.pszText = text;
        info.cchText = 127;
        SendMessageW(m_panel.GetToolBar(), TB_GETBUTTONINFOW, command, reinterpret_cast<LPARAM>(&info));
        return text;
    }
    int ButtonImage(UINT command)
    {
        TBBUTTONINFOW info = {};
        info.cbSize = sizeof(info);
        info.dwMask = TBIF_IMAGE;
        SendMessageW(m_panel.GetToolBar(), TB_GETBUTTONINFOW, command, reinterpret_cast<LPARAM>(&info));
        return info.iImage;
    }
    void Command(UINT command) { SendMessageW(m_panel.GetWindow(), WM_COMMAND, MAKEWPARAM(command, 0), 0); }

private:
    HWND m_host = nullptr;
    CPrivateFavoritesTreeViewContainer m_panel;
};

std::vector<std::pair<UINT, int>> SettingsMenu(CPrivateFavoritesTreeView& tree)
{
    CImageListMenu menu(CreatePopupMenu(), tree.GetMenuImages(false), tree.GetMenuImages(true));
    tree.BuildSettingsMenu(menu);
    std::vector<std::pair<UINT, int>> items;
    for (const auto& item : menu.Items())
        items.push_back({item->separator ? 0u : item->command, item->separator ? -1 : item->image});
    return items;
}

TEST(PrivateFavoritesPanel, WindowToolbarAndSettingsMenu)
{
    CPanelProductSet set("pfpanel");
    ASSERT_TRUE(set.Loaded());
    CHostedPanel panel(set, 0);
    HWND window = panel->GetWindow();
    ASSERT_NE(window, nullptr);
    wchar_t className[64] = {};
    GetClassNameW(window, className, 64);
    EXPECT_STREQ(className, L"PrivateFavoritesTreeViewContainer");
    EXPECT_EQ(CPrivateFavoritesTreeViewContainer::FromWindow(window), &panel.Panel());
    EXPECT_EQ(GetWindowLongW(panel->GetToolBar(), GWL_STYLE), LONG(0x56009B4D));
    EXPECT_EQ(GetParent(panel->GetReBar()), window);

    const struct {
        UINT command;
        int image;
        const wchar_t* text;
    } buttons[] = {{420, 0, L"IDS_ADD_FAVORITE"}, {425, 6, L"IDS_MODIFY_FAVORITE"}, {426, 7, L"IDS_MODIFY_SETTINGS"},
                   {423, 4, L"IDS_LOCK"}};
    ASSERT_EQ(SendMessageW(panel->GetToolBar(), TB_BUTTONCOUNT, 0, 0), 4);
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        const TBBUTTON button = panel.Button(i);
        EXPECT_EQ(UINT(button.idCommand), buttons[i].command);
        EXPECT_EQ(button.iBitmap, buttons[i].image);
        EXPECT_EQ(panel.ButtonText(buttons[i].command), buttons[i].text);
    }
    // the first tick applies the locked state
    ASSERT_TRUE(PumpUntil([&] { return panel.ButtonText(423) == L"IDS_UNLOCK"; }));
    EXPECT_EQ(panel.ButtonImage(423), 4);
    // the tree lies below the bar
    RECT bar = {}, tree = {};
    GetWindowRect(panel->GetReBar(), &bar);
    GetWindowRect(panel.Tree().GetHandle(), &tree);
    EXPECT_EQ(tree.top, bar.bottom - 1);
    EXPECT_GT(bar.bottom - bar.top, 10);

    // without a store file only the separator and convert; with one password, convert, decrypt
    EXPECT_EQ(SettingsMenu(panel.Tree()), (std::vector<std::pair<UINT, int>>{{0, -1}, {104, 9}}));
    HANDLE file = CreateFileW(set.Store(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    CloseHandle(file);
    EXPECT_EQ(SettingsMenu(panel.Tree()),
              (std::vector<std::pair<UINT, int>>{{106, 2}, {0, -1}, {104, 9}, {105, 13}}));
}

// Selecting the private root disables modify while the store is locked; the lock button opens
// the store here, and every panel of the store follows without a prompt; locking empties both.
TEST(PrivateFavoritesPanel, LockStateFollowsTheSharedBlockInEveryPanel)
{
    CPanelProductSet set("pflock");
    ASSERT_TRUE(set.Loaded());
    CHostedPanel first(set, 0, 40), second(set, 0, 420);
    HTREEITEM root = first.Tree().GetPrivateRoot();
    ASSERT_TRUE(PumpUntil([&] { return first.ButtonText(423) == L"IDS_UNLOCK"; }));
    SendMessageW(first.Tree().GetHandle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
    ASSERT_TRUE(PumpUntil([&] { return !first.Enabled(425); }))
        << first.Tree().GetSharedData().IsUnlocked() << " " << (first.Tree().GetNextItem(nullptr, TVGN_CARET) == root)
        << " " << set.UI().m_pages.size();
    SendMessageW(first.Tree().GetHandle(), TVM_SELECTITEM, TVGN_CARET,
                 reinterpret_cast<LPARAM>(first.Tree().GetFavoritesRoot()));
    ASSERT_TRUE(PumpUntil([&] { return first.Enabled(425); }));
    SendMessageW(first.Tree().GetHandle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(root));
    ASSERT_TRUE(PumpUntil([&] { return !first.Enabled(425); }));

    // a new store: its password is chosen once, in the first panel
    set.UI().m_passwords.push_back(L"secret");
    first.Command(PANELCMD_LOCK);
    EXPECT_EQ(set.UI().m_pages.size(), 1u);
    first.Tree().AddFavorite(root, L"http://a.example/", L"a");
    ASSERT_TRUE(PumpUntil([&] {
        return first.ButtonText(423) == L"IDS_LOCK" && second.ButtonText(423) == L"IDS_LOCK" &&
               second.ShowsFavorite(L"a");
    }));
    EXPECT_EQ(first.ButtonImage(423), 11);
    EXPECT_EQ(set.UI().m_pages.size(), 1u);
    EXPECT_TRUE(first.Enabled(425));

    // the lock button in the second panel empties both
    second.Command(PANELCMD_LOCK);
    ASSERT_TRUE(PumpUntil([&] {
        return first.PrivateItems() == 0 && second.PrivateItems() == 0 && first.ButtonText(423) == L"IDS_UNLOCK" &&
               second.ButtonText(423) == L"IDS_UNLOCK";
    }));
    EXPECT_EQ(first.Tree().GetSharedData().IsUnlocked(), 0);
    TStrW password;
    first.Tree().GetSharedData().GetPassword(password);
    EXPECT_TRUE(password.IsEmpty());
    EXPECT_TRUE(set.UI().m_errors.empty());
}

// A panel follows an unlock with the shared password only: when the lock has wiped the password
// before the panel came to read it, the panel asks nothing and writes no state of its own (it
// used to ask for the password in every panel, a browser's too, and to unlock the store again).
TEST(PrivateFavoritesPanel, APanelFollowingAnUnlockWithoutPasswordAsksNothing)
{
    CPanelProductSet set("pffollow");
    ASSERT_TRUE(set.Loaded());
    CHostedPanel first(set, 0, 40), second(set, 0, 420);
    set.UI().m_passwords.push_back(L"secret");
    first.Command(PANELCMD_LOCK);
    ASSERT_TRUE(PumpUntil([&] { return second.ButtonText(423) == L"IDS_LOCK"; }));
    second.Command(PANELCMD_LOCK);
    ASSERT_TRUE(PumpUntil([&] {
        return first.ButtonText(423) == L"IDS_UNLOCK" && second.ButtonText(423) == L"IDS_UNLOCK";
    }));
    const size_t pages = set.UI().m_pages.size();

    // the flag as a panel read it just before the lock came; the password already wiped
    SharedFavoritesData& shared = first.Tree().GetSharedData();
    set.UI().m_passwords.push_back(L"secret"); // what a user asked by mistake would type
    shared.SetUnlocked();
    ASSERT_TRUE(PumpUntil([&] {
        return first.ButtonText(423) == L"IDS_LOCK" && second.ButtonText(423) == L"IDS_LOCK";
    }));
    PumpPending();
    EXPECT_EQ(set.UI().m_pages.size(), pages) << "no panel asked for the password";
    EXPECT_EQ(first.PrivateItems() + second.PrivateItems(), 0) << "no branch opened without the password";
    TStrW password;
    shared.GetPassword(password);
    EXPECT_TRUE(password.IsEmpty());

    // the lock that follows closes the panels as ever
    shared.SetLocked();
    ASSERT_TRUE(PumpUntil([&] {
        return first.ButtonText(423) == L"IDS_UNLOCK" && second.ButtonText(423) == L"IDS_UNLOCK";
    }));
    EXPECT_TRUE(set.UI().m_errors.empty());
}

// A lock pressed right after the unlock, before the panel's next tick, closes the branch: the
// panel had not yet counted its own unlock, so the lock looked like no change and the store
// stayed shown while the block said locked.
TEST(PrivateFavoritesPanel, ALockRightAfterTheUnlockClosesTheBranch)
{
    CPanelProductSet set("pfquick");
    ASSERT_TRUE(set.Loaded());
    CHostedPanel panel(set, 0, 40);
    ASSERT_TRUE(PumpUntil([&] { return panel.ButtonText(423) == L"IDS_UNLOCK"; }));
    set.UI().m_passwords.push_back(L"secret");
    panel.Command(PANELCMD_LOCK);
    ASSERT_GT(panel.PrivateItems(), 0) << "a new store holds its home page";
    panel.Command(PANELCMD_LOCK);
    PumpPending();
    EXPECT_EQ(panel.Tree().GetSharedData().IsUnlocked(), 0);
    EXPECT_TRUE(PumpUntil([&] { return panel.PrivateItems() == 0 && panel.ButtonText(423) == L"IDS_UNLOCK"; }, 3000));
}

// The visibility timer counts a panel in and out; hiding the last visible browser panel locks
// the store everywhere, hiding one while another still shows the store does not, the standalone window's panel never does, and a destroyed panel is
// counted out.
TEST(PrivateFavoritesPanel, HidingTheLastBrowserPanelLocksTheStandaloneWindowNever)
{
    const struct {
        const char* name;
        int browserHosted;
        int othersVisible; // panels of other windows counted in the block
        int locked;        // expected after the panel is hidden
    } cases[] = {
        {"the last browser panel", 1, 0, 1},
        {"a browser panel beside one other", 1, 1, 0},
        {"a browser panel beside two others", 1, 2, 0},
        {"the standalone window, the last panel", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CPanelProductSet set("pfvisible");
        ASSERT_TRUE(set.Loaded());
        CHostedPanel panel(set, c.browserHosted);
        SharedFavoritesData& shared = panel.Tree().GetSharedData();
        for (int i = 0; i < c.othersVisible; ++i)
            shared.AddVisiblePanel();
        ASSERT_TRUE(PumpUntil([&] { return shared.GetVisiblePanelCount() == c.othersVisible + 1; }));
        shared.SetUnlocked();
        shared.SetPassword(L"secret");

        ShowWindow(panel->GetWindow(), SW_HIDE);
        ASSERT_TRUE(PumpUntil([&] { return shared.GetVisiblePanelCount() == c.othersVisible; }));
        EXPECT_EQ(shared.IsUnlocked(), c.locked ? 0 : 1);
        TStrW password;
        shared.GetPassword(password);
        EXPECT_EQ(password.IsEmpty(), c.locked != 0);

        ShowWindow(panel->GetWindow(), SW_SHOWNOACTIVATE);
        ASSERT_TRUE(PumpUntil([&] { return shared.GetVisiblePanelCount() == c.othersVisible + 1; }));
        DestroyWindow(panel.Host());
        EXPECT_EQ(shared.GetVisiblePanelCount(), c.othersVisible);
    }
}

} // namespace
} // namespace PrivateFavorites
} // namespace Velmorak
