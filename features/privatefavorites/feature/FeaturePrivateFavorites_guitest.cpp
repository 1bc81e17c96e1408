// The private favorites feature in its product: names and numbers, the panel it makes for a
// browser window, and the standalone window with its own loop, its placement and the mapping a
// second start finds it by.
#include "features/privatefavorites/feature/FeaturePrivateFavorites.h"
#include "core/files/Path.h"
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/system/MemoryMapping.h"
#include "core/testing/TestRegistryKey.h"
#include "features/privatefavorites/panel/TreeViewContainer.h"
#include "product/feature/HelpTopic.h"
#include "product/testing/TestProduct.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <exdisp.h>
#include <string>

namespace Velmorak {
namespace {

using namespace TestWindows;

// A browser object that answers only what a favourites panel asks of it: its page's address and
// title. Every other slot of the automation interface is never called.
class CFakeBrowser {
public:
    CFakeBrowser(const wchar_t* url, const wchar_t* name) : m_url(url), m_name(name)
    {
        for (auto& slot : m_table)
            slot = reinterpret_cast<void*>(&NotImplemented);
        m_table[0] = reinterpret_cast<void*>(&QueryInterface);
        m_table[1] = reinterpret_cast<void*>(&AddRef);
        m_table[2] = reinterpret_cast<void*>(&Release);
        m_table[kLocationName] = reinterpret_cast<void*>(&GetLocationName);
        m_table[kLocationUrl] = reinterpret_cast<void*>(&GetLocationUrl);
        m_object.m_vtable = m_table;
        m_object.m_owner = this;
    }
    IWebBrowser2* Get() { return reinterpret_cast<IWebBrowser2*>(&m_object); }

private:
    // IUnknown 3, IDispatch 4, then IWebBrowser: get_LocationName and get_LocationURL.
    static constexpr int kLocationName = 29;
    static constexpr int kLocationUrl = 30;
    struct CObject {
        void** m_vtable;
        CFakeBrowser* m_owner;
    };
    static HRESULT STDMETHODCALLTYPE QueryInterface(CObject* self, REFIID, void** out)
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    static ULONG STDMETHODCALLTYPE AddRef(CObject*) { return 2; }
    static ULONG STDMETHODCALLTYPE Release(CObject*) { return 1; }
    static HRESULT STDMETHODCALLTYPE GetLocationName(CObject* self, BSTR* out)
    {
        *out = SysAllocString(self->m_owner->m_name.c_str());
        return S_OK;
    }
    static HRESULT STDMETHODCALLTYPE GetLocationUrl(CObject* self, BSTR* out)
    {
        *out = SysAllocString(self->m_owner->m_url.c_str());
        return S_OK;
    }
    static HRESULT STDMETHODCALLTYPE NotImplemented() { return E_NOTIMPL; }

    std::wstring m_url, m_name;
    void* m_table[80];
    CObject m_object;
};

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

} // namespace
} // namespace Velmorak
