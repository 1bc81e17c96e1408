// The private favorites feature in its product: names and numbers, the panel it makes for a
// browser window, and the standalone window with its own loop, its placement and the mapping a
// second start finds it by.
#include "features/privatefavorites/feature/FeaturePrivateFavorites.h"
#include "core/files/Path.h"
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/system/MemoryMapping.h"
#include "core/testing/TestPeerProcess.h"
#include "core/testing/TestRegistryKey.h"
#include "features/privatefavorites/feature/testing/FakeBrowser.h"
#include "features/privatefavorites/panel/TreeViewContainer.h"
#include "product/feature/HelpTopic.h"
#include "product/testing/TestProduct.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <exdisp.h>
#include <cstdio>
#include <string>

namespace Velmorak {
namespace {

using namespace TestWindows;

using PrivateFavorites::CFakeBrowser;

// A product of the same description whose UI answers every password page with one password
// and counts the pages.
class CPasswordProduct : public CXMLProduct {
public:
    class CPasswordUI : public CUI {
    public:
        int GetNewPasswordDlg(const wchar_t*, CPassword& password, IPasswordPolicy*, const CNewPasswordOptions&) override
        {
            return Answer(password);
        }
        int GetPasswordDlg(const wchar_t*, CPassword& password, IPasswordValidator*, const CGetPasswordOptions&) override
        {
            return Answer(password);
        }
        int m_pages = 0;

    private:
        int Answer(CPassword& password)
        {
            ++m_pages;
            password.SetPassword(L"secret");
            return RESULT_SUCCESS;
        }
    };
    using CXMLProduct::CXMLProduct;
    CUI* GetUI() override { return &m_ui; }
    CPasswordUI m_ui;
};

// The top-level window of the process with the title; null when there is none.
HWND WindowOfProcess(DWORD process, const wchar_t* title)
{
    HWND window = nullptr;
    while ((window = FindWindowExW(nullptr, window, nullptr, title)) != nullptr) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == process)
            return window;
    }
    return nullptr;
}

// The visible top-level windows of the process other than the one given.
int OtherVisibleWindows(DWORD process, HWND known)
{
    int count = 0;
    for (HWND window = GetTopWindow(nullptr); window; window = GetWindow(window, GW_HWNDNEXT)) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == process && window != known && IsWindowVisible(window))
            ++count;
    }
    return count;
}

// The child of the panel window that is a tree control; null when there is none.
HWND TreeChildOf(HWND panel)
{
    for (HWND child = GetWindow(panel, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        wchar_t name[64] = {};
        GetClassNameW(child, name, 64);
        if (std::wstring(name).find(L"TreeView") != std::wstring::npos)
            return child;
    }
    return nullptr;
}

HTREEITEM TreeItem(HWND tree, UINT relation, HTREEITEM item)
{
    return reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, relation, reinterpret_cast<LPARAM>(item)));
}

// The root item at the position in the tree; null past the last.
HTREEITEM RootAt(HWND tree, int position)
{
    HTREEITEM item = TreeItem(tree, TVGN_ROOT, nullptr);
    for (int i = 0; i < position && item; ++i)
        item = TreeItem(tree, TVGN_NEXT, item);
    return item;
}

class FeaturePrivateFavorites : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_folder.reset(new CTestProductFolder(
            ProductXml(UniqueProductId("pffeature"), "<Name value=\"Tavrix\"/><ConfigurationPath value=\"" +
                                                       std::string(TStrA(m_key.Path()).GetBuffer()) + "\"/>")));
        m_product = m_folder->NewProduct();
        ASSERT_TRUE(m_product);
        m_feature = static_cast<CFeaturePrivateFavorites*>(CFeaturePrivateFavorites::Create());
        m_feature->SetProduct(m_product);
        ASSERT_EQ(m_feature->Init(), RESULT_SUCCESS);
    }
    void TearDown() override
    {
        (void)m_feature->ReleaseLast();
        if (m_product)
            m_product->Release();
    }
    TStrW PlacementKey() { return ToRegistryKeyPath(m_product->GetConfig()->GetKeyPath(L"PrivateFavorites")); }
    uint32_t BrowserFlag()
    {
        CMemoryMapping flag;
        if (flag.Create(PrivateFavorites::kWebBrowserFlagMapping, 4) != RESULT_SUCCESS)
            return 0xFFFFFFFF;
        return *static_cast<const uint32_t*>(flag.Data());
    }

    CTestRegistryKey m_key;
    std::unique_ptr<CTestProductFolder> m_folder;
    CRecordingProduct* m_product = nullptr;
    CFeaturePrivateFavorites* m_feature = nullptr;
};

TEST_F(FeaturePrivateFavorites, NamesNumbersAndRunModes)
{
    EXPECT_EQ(std::wstring(m_feature->GetID().GetBuffer()), L"PrivateFavorites");
    EXPECT_EQ(m_feature->GetFeatureNumber(), 9);
    EXPECT_EQ(m_feature->RunsInOwnProcess(), 1);
    const TStrW shortName = m_feature->GetName(1), fullName = m_feature->GetName(2);
    EXPECT_NE(std::wstring(shortName.GetBuffer()), std::wstring(fullName.GetBuffer()));
    for (int kind : {0, 1, 6})
        EXPECT_EQ(std::wstring(m_feature->GetName(kind).GetBuffer()), shortName.GetBuffer()) << kind;
    for (int kind : {-1, 2, 3, 4, 5, 7, 8})
        EXPECT_EQ(std::wstring(m_feature->GetName(kind).GetBuffer()), fullName.GetBuffer()) << kind;
    EXPECT_EQ(m_feature->HasCapability(FEATURE_CAPABILITY_BROWSER_PLUGIN), 1);
    EXPECT_EQ(m_feature->HasCapability(FEATURE_CAPABILITY_SHELL_EXTENSION), 0);
    EXPECT_EQ(m_feature->HasCapability(FEATURE_CAPABILITY_MAIL_OPERATIONS), 0);
    EXPECT_EQ(m_feature->IsBrowserToolbar(), 0);
    TArray<TStrW> targets, sources;
    ASSERT_EQ(m_feature->GetAdditionalFiles(targets, sources), RESULT_SUCCESS);
    ASSERT_EQ(sources.GetCount(), 1);
    EXPECT_EQ(std::wstring(sources[0].GetBuffer()), L"[RELEASEDIR]badpasswordlist.bpl");
    EXPECT_EQ(std::wstring(targets[0].GetBuffer()), L"[INSTALLDIR]");
    CHelpTopic topic;
    ASSERT_EQ(m_feature->GetHelpTopics(topic, targets), RESULT_SUCCESS);
}

// The band's window is a hidden panel child of the browser window; a panel with a browser sets
// the web-browser flag, and its add button takes the browser's page.
TEST_F(FeaturePrivateFavorites, BandWindowIsAHiddenBrowserPanel)
{
    CFakeBrowser browser(L"http://page.example/a", L"A page: title");
    HWND host = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 30, 30, 360, 420, nullptr,
                                nullptr, nullptr, nullptr);
    HWND band = m_feature->CreateBandWindow(host, browser.Get());
    ASSERT_NE(band, nullptr);
    EXPECT_EQ(GetParent(band), host);
    EXPECT_EQ(GetWindowLongW(band, GWL_STYLE) & 0xFFFF0000, LONG(0x46000000));
    EXPECT_FALSE(IsWindowVisible(band));
    EXPECT_EQ(BrowserFlag(), 1u);
    auto* panel = PrivateFavorites::CPrivateFavoritesTreeViewContainer::FromWindow(band);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(std::wstring(panel->GetTree().GetStoreFile().GetBuffer()),
              std::wstring(MakeSlashPath(m_product->GetUserApplicationDataDirectory() + L"favorites.zub").GetBuffer()));

    // the add button in a plain folder: a shortcut named after the page's title
    PrivateFavorites::CPrivateFavoritesTreeView& tree = panel->GetTree();
    SendMessageW(tree.GetHandle(), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(tree.GetFavoritesRoot()));
    PrivateFavorites::FavoriteItemData* root = tree.GetItemData(tree.GetFavoritesRoot());
    ASSERT_NE(root, nullptr);
    const std::wstring file = std::wstring(root->fullPath.GetBuffer()) + L"A page title.url";
    DeleteFileW(file.c_str());
    SendMessageW(band, WM_COMMAND, PrivateFavorites::PANELCMD_ADD, 0);
    wchar_t url[128] = {};
    GetPrivateProfileStringW(L"InternetShortcut", L"URL", L"", url, 128, file.c_str());
    EXPECT_STREQ(url, L"http://page.example/a");
    DeleteFileW(file.c_str());

    // the panel goes with its host's window
    DestroyWindow(host);
    EXPECT_EQ(PrivateFavorites::CPrivateFavoritesTreeViewContainer::FromWindow(band), nullptr);
}

// Opened from the active window, which it disables; its style, size, title and mapping; moved
// and closed with its close box, it remembers its place and enables the window again; a quit
// request ends it and reaches the caller; a placement of another length is ignored.
TEST_F(FeaturePrivateFavorites, StandaloneWindow)
{
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                 nullptr, nullptr);
    ShowWindow(owner, SW_SHOW);
    SetActiveWindow(owner);
    ASSERT_EQ(GetActiveWindow(), owner);
    const TStrW mappingName = TStrW(L"Velmorak.FileMapping.OneInstanceTest.") + m_product->GetID() + L".PrivateFavorites";
    const TStrW title = m_feature->GetUI()->LoadString(L"IDS_PRIVATE_FAVORITES_WINDOWTITLE");

    // held (and so kept) from before the window opens
    CMemoryMapping flag;
    ASSERT_EQ(flag.Create(PrivateFavorites::kWebBrowserFlagMapping, 4), RESULT_SUCCESS);
    *static_cast<volatile uint32_t*>(flag.Data()) = 0;
    POINT centred = {};
    {
        CModalDriver driver({[&](HWND dialog) {
            // the system adds DS_3DLOOK to every dialog
            const LONG style = GetWindowLongW(dialog, GWL_STYLE) & ~(WS_VISIBLE | DS_3DLOOK);
            EXPECT_EQ(style, LONG(0x86CF08C0));
            RECT client = {};
            GetClientRect(dialog, &client);
            EXPECT_EQ(client.right, 500);
            EXPECT_EQ(client.bottom, 400);
            EXPECT_EQ(WindowText(dialog), std::wstring(title.GetBuffer()));
            EXPECT_FALSE(IsWindowEnabled(owner));
            CMemoryMapping mapping;
            ASSERT_EQ(mapping.Create(mappingName, 4), RESULT_SUCCESS);
            EXPECT_TRUE(mapping.Existed());
            EXPECT_EQ(*static_cast<const uint32_t*>(mapping.Data()), WindowToWire(dialog));
            // the browser flag is left alone by the standalone window's panel
            EXPECT_EQ(*static_cast<volatile uint32_t*>(flag.Data()), 0u);
            // a second start in this process brings the open window forward and returns at once
            HWND other = CreateWindowExW(0, L"STATIC", L"other", WS_POPUP | WS_VISIBLE, 560, 0, 100, 50, nullptr,
                                         nullptr, nullptr, nullptr);
            SetForegroundWindow(other);
            EXPECT_EQ(GetForegroundWindow(), other);
            EXPECT_EQ(m_feature->ShowMainUI(), 0);
            EXPECT_EQ(GetForegroundWindow(), dialog);
            EXPECT_EQ(PrivateFavorites::GetOpenPrivateFavoritesWindow(), dialog);
            DestroyWindow(other);
            CGdiplusSession gdiplus;
            CPixels picture = CaptureWindow(dialog);
            EXPECT_TRUE(SavePng(picture, L"PrivateFavoritesWindow"));
            RECT r = {};
            GetWindowRect(dialog, &r);
            centred = {r.left, r.top};
            SetWindowPos(dialog, nullptr, 13, 17, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            PostMessageW(dialog, WM_SYSCOMMAND, SC_CLOSE, 0);
        }});
        EXPECT_EQ(m_feature->ShowMainUI(), 0);
        EXPECT_TRUE(driver.RanAllSteps());
    }
    EXPECT_TRUE(IsWindowEnabled(owner));
    CWipedBuffer<unsigned char> stored(0);
    ASSERT_EQ(RegistryReadBinary(HKEY_CURRENT_USER, PlacementKey(), L"WindowPlacement", stored), RESULT_SUCCESS);
    EXPECT_EQ(stored.Size(), 44u);

    // the placement comes back; a quit request ends the window and is passed on
    SetActiveWindow(owner);
    {
        CModalDriver driver({[&](HWND dialog) {
            RECT r = {};
            GetWindowRect(dialog, &r);
            EXPECT_EQ(r.left, 13);
            EXPECT_EQ(r.top, 17);
            PostQuitMessage(7);
        }});
        EXPECT_EQ(m_feature->ShowMainUI(), 0);
        EXPECT_TRUE(driver.RanAllSteps());
    }
    MSG quit = {};
    EXPECT_TRUE(PeekMessageW(&quit, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE));
    EXPECT_EQ(PrivateFavorites::GetOpenPrivateFavoritesWindow(), nullptr);
    EXPECT_TRUE(IsWindowEnabled(owner));

    // a record of another length leaves the centred place
    const unsigned char shorter[40] = {40};
    ASSERT_EQ(RegistryWriteBinary(HKEY_CURRENT_USER, PlacementKey(), L"WindowPlacement", shorter, 40), RESULT_SUCCESS);
    {
        CModalDriver driver({[&](HWND dialog) {
            RECT r = {};
            GetWindowRect(dialog, &r);
            EXPECT_EQ(r.left, centred.x);
            EXPECT_EQ(r.top, centred.y);
            PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }});
        EXPECT_EQ(m_feature->ShowMainUI(), 0);
        EXPECT_TRUE(driver.RanAllSteps());
    }
    DestroyWindow(owner);
}

// A browser panel in another process follows the standalone window's panel over the shared
// block: unlocked here, it shows the store without asking; the lock button empties both; hiding
// the standalone window's panel keeps the store open, hiding the last browser panel locks it.
TEST_F(FeaturePrivateFavorites, BrowserPanelOfAnotherProcess)
{
    const TStrW folder = m_product->GetUserApplicationDataDirectory();
    const TStrW store = folder + L"favorites.zub";
    CreateDirectoryW(folder, nullptr);
    DeleteFileW(store);
    CPasswordProduct* product = new CPasswordProduct(&m_folder->Archives());
    ASSERT_EQ(product->LoadDescription(L"PRODUCT_TEST"), RESULT_SUCCESS);
    CUI context;
    (void)context.SetProduct(product); // the answer is the interface version; a mismatch was reported

    const std::wstring readyName = L"pf_band_host_ready_" + std::to_wstring(GetCurrentProcessId());
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, readyName.c_str());
    CPeerProcess host(L"pf_band_host.exe",
                      TStrW(L"\"") + m_folder->Folder().Path() + L"\" " + readyName.c_str());
    ASSERT_TRUE(host.Started());
    ASSERT_TRUE(PumpUntil([&] { return WaitForSingleObject(ready, 0) == WAIT_OBJECT_0 || host.ExitCode() != STILL_ACTIVE; },
                          30000));
    CloseHandle(ready);
    ASSERT_EQ(host.ExitCode(), DWORD(STILL_ACTIVE));
    EXPECT_EQ(BrowserFlag(), 1u) << "held by the browser panel";
    HWND browserWindow = WindowOfProcess(host.Id(), L"pf_band_host");
    ASSERT_NE(browserWindow, nullptr);
    HWND browserPanel = FindWindowExW(browserWindow, nullptr, L"PrivateFavoritesTreeViewContainer", nullptr);
    ASSERT_NE(browserPanel, nullptr);

    {
        HWND window = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN, 20, 30, 360, 420,
                                      nullptr, nullptr, nullptr, nullptr);
        PrivateFavorites::CPrivateFavoritesTreeViewContainer standalone(0);
        RECT client = {};
        GetClientRect(window, &client);
        ASSERT_NE(standalone.Create(window, client, &context), nullptr);
        standalone.GetTree().SetStorePath(store);
        ShowWindow(window, SW_SHOWNOACTIVATE);
        ShowWindow(standalone.GetWindow(), SW_SHOWNOACTIVATE);
        PrivateFavorites::CPrivateFavoritesTreeView& tree = standalone.GetTree();
        PrivateFavorites::SharedFavoritesData& shared = tree.GetSharedData();
        HWND browserTree = TreeChildOf(browserPanel);
        ASSERT_NE(browserTree, nullptr);
        ASSERT_TRUE(PumpUntil([&] { return shared.GetVisiblePanelCount() == 2; }));
        int position = 0;
        while (RootAt(tree.GetHandle(), position) && RootAt(tree.GetHandle(), position) != tree.GetPrivateRoot())
            ++position;
        HTREEITEM browserRoot = RootAt(browserTree, position);
        ASSERT_NE(browserRoot, nullptr);
        auto browserShows = [&] { return TreeItem(browserTree, TVGN_CHILD, browserRoot) != nullptr; };
        auto standaloneShows = [&] { return TreeItem(tree.GetHandle(), TVGN_CHILD, tree.GetPrivateRoot()) != nullptr; };

        // a new store, its password chosen here; the browser panel shows it without asking
        SendMessageW(standalone.GetWindow(), WM_COMMAND, PrivateFavorites::PANELCMD_LOCK, 0);
        ASSERT_EQ(shared.IsUnlocked(), 1);
        tree.AddFavorite(tree.GetPrivateRoot(), L"http://a.example/", L"a");
        const DWORD unlocked = GetTickCount();
        ASSERT_TRUE(PumpUntil(browserShows));
        std::printf("the browser panel showed the store %lu ms after the unlock\n",
                    static_cast<unsigned long>(GetTickCount() - unlocked));
        EXPECT_EQ(product->m_ui.m_pages, 1);
        EXPECT_EQ(OtherVisibleWindows(host.Id(), browserWindow), 0) << "no question in the browser's process";

        // the lock button empties both
        SendMessageW(standalone.GetWindow(), WM_COMMAND, PrivateFavorites::PANELCMD_LOCK, 0);
        ASSERT_TRUE(PumpUntil([&] { return !browserShows() && !standaloneShows(); }))
            << "browser " << browserShows() << ", here " << standaloneShows() << ", block " << shared.IsUnlocked();
        EXPECT_EQ(shared.IsUnlocked(), 0);

        // open again; the standalone window's panel out of sight keeps it open
        SendMessageW(standalone.GetWindow(), WM_COMMAND, PrivateFavorites::PANELCMD_LOCK, 0);
        ASSERT_TRUE(PumpUntil(browserShows));
        EXPECT_EQ(product->m_ui.m_pages, 2);
        ShowWindow(window, SW_HIDE);
        ASSERT_TRUE(PumpUntil([&] { return shared.GetVisiblePanelCount() == 1; }));
        EXPECT_EQ(shared.IsUnlocked(), 1);
        EXPECT_TRUE(browserShows());

        // the last browser panel out of sight locks the store everywhere
        ShowWindow(browserPanel, SW_HIDE);
        ASSERT_TRUE(PumpUntil([&] { return shared.IsUnlocked() == 0 && !standaloneShows(); }));
        EXPECT_EQ(shared.GetVisiblePanelCount(), 0);
        TStrW password;
        shared.GetPassword(password);
        EXPECT_TRUE(password.IsEmpty());
        standalone.Destroy();
        DestroyWindow(window);
    }
    PostMessageW(browserWindow, WM_CLOSE, 0, 0);
    EXPECT_TRUE(host.Ended(30000));
    EXPECT_EQ(host.ExitCode(), 0u);
    product->Release();
    DeleteFileW(store);
}

} // namespace
} // namespace Velmorak
