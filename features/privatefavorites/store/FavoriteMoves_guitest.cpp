// Moving favourites between the favourites folder and the store: drags through the tree's own
// messages, the convert and decrypt commands, and addresses dropped from other programs.
#include "features/privatefavorites/store/PrivateFavoritesTreeView.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/testing/TestFolder.h"
#include "features/privatefavorites/store/EncryptedVariant.h"
#include "features/privatefavorites/store/FavoritesDatabase.h"
#include "product/testing/TestProduct.h"
#include "tests/ImportPatch.h"
#include "ui/testing/FakeDataObject.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <cstring>
#include <deque>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace Velmorak {
namespace PrivateFavorites {
namespace {

using TestWindows::CFakeDataObject;

// The product's UI service: password pages and questions answer from queues (none left cancels
// or says No), everything asked is recorded, texts are their keys.
class CMoveUI : public CRecordingUI {
public:
    int GetNewPasswordDlg(const wchar_t* text, CPassword& password, IPasswordPolicy*, const CNewPasswordOptions&) override
    {
        return Password(text, password);
    }
    int GetPasswordDlg(const wchar_t* prompt, CPassword& password, IPasswordValidator*, const CGetPasswordOptions&) override
    {
        return Password(prompt, password);
    }
    int AskYesNo(const wchar_t* text, int, const wchar_t*, int) override
    {
        m_questions.push_back(text);
        if (m_yes.empty())
            return RESULT_NO;
        const bool yes = m_yes.front();
        m_yes.pop_front();
        return yes ? 1 : RESULT_NO;
    }
    void ErrorDlg(const wchar_t*, int code) override { m_errors.push_back(code); }
    TStrW LoadString(const wchar_t* id) override { return TStrW(id); }

    std::deque<std::wstring> m_passwords;
    std::deque<bool> m_yes;
    std::vector<std::wstring> m_pages, m_questions;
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

class CMoveProduct : public CXMLProduct {
public:
    using CXMLProduct::CXMLProduct;
    CUI* GetUI() override { return &m_ui; }
    CMoveUI m_ui;
};

// The store's writes: each replacement of a "favorites.zub"; failing ones fail them.
int g_storeWrites = 0;
bool g_failStoreWrites = false;
CImportPatch* g_movePatch = nullptr;

BOOL WINAPI WatchedMove(LPCWSTR from, LPCWSTR to, DWORD flags)
{
    const size_t length = to ? wcslen(to) : 0;
    if (length >= 13 && !_wcsicmp(to + length - 13, L"favorites.zub")) {
        ++g_storeWrites;
        if (g_failStoreWrites) {
            SetLastError(ERROR_ACCESS_DENIED);
            return FALSE;
        }
    }
    return g_movePatch->Original<BOOL(WINAPI*)(LPCWSTR, LPCWSTR, DWORD)>()(from, to, flags);
}

class CStoreWriteWatch {
public:
    explicit CStoreWriteWatch(bool fail = false) : m_patch("MoveFileExW", reinterpret_cast<void*>(&WatchedMove))
    {
        g_storeWrites = 0;
        g_failStoreWrites = fail;
        g_movePatch = &m_patch;
    }
    ~CStoreWriteWatch()
    {
        g_failStoreWrites = false;
        g_movePatch = nullptr;
    }
    bool Active() const { return m_patch.IsActive(); }
    int Writes() const { return g_storeWrites; }

private:
    CImportPatch m_patch;
};

// A tree of a product of its own in a shown window: the favourites folder and the store in a
// scratch folder.
class CMovePanel {
public:
    // id: the product's, which names the data its panels share; store: another panel's store.
    explicit CMovePanel(const std::string& id = UniqueProductId("pfmove"), const TStrW& store = TStrW())
        : m_folder(ProductXml(id, "<Name value=\"Tavrix\"/>")),
          m_product(new CMoveProduct(&m_folder.Archives()))
    {
        m_loaded = m_product->LoadDescription(L"PRODUCT_TEST") == RESULT_SUCCESS;
        (void)m_context.SetProduct(m_product); // the answer is the interface version; a mismatch was reported
        CreateDirectoryW(MakeBackslashPath(m_scratch / L"Favorites"), nullptr);
        m_host = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 40, 40, 320, 520, nullptr, nullptr, nullptr,
                                 nullptr);
        m_tree.SetUIContext(&m_context);
        m_tree.SetFavoritesFolder(m_scratch / L"Favorites/");
        const RECT rect = {0, 0, 300, 480};
        m_tree.CreateTree(m_host, rect);
        m_tree.Setup();
        m_tree.SetStorePath(store.IsEmpty() ? m_scratch / L"Private/favorites.zub" : store);
        ShowWindow(m_host, SW_SHOWNOACTIVATE);
    }
    ~CMovePanel()
    {
        m_tree.DestroyTree();
        DestroyWindow(m_host);
        m_product->Release();
    }
    bool Ready() const { return m_loaded && m_tree.GetHandle() && m_tree.GetPrivateRoot() && m_tree.GetFavoritesRoot(); }
    CPrivateFavoritesTreeView& Tree() { return m_tree; }
    CMoveUI& UI() { return m_product->m_ui; }
    HTREEITEM Root() const { return m_tree.GetPrivateRoot(); }
    HTREEITEM Disk() const { return m_tree.GetFavoritesRoot(); }
    TStrW Store() const { return m_tree.GetStoreFile(); }
    // A path below the favourites folder, '\\' form.
    std::wstring DiskPath(const wchar_t* relative) const
    {
        return MakeBackslashPath(m_scratch / (std::wstring(L"Favorites/") + relative).c_str()).GetBuffer();
    }
    void WriteUrl(const wchar_t* relative, const wchar_t* url) const
    {
        const std::wstring file = DiskPath(relative);
        CreateDirectoryW(file.substr(0, file.rfind(L'\\')).c_str(), nullptr);
        WritePrivateProfileStringW(L"InternetShortcut", L"URL", url, file.c_str());
    }
    std::wstring ReadUrl(const wchar_t* relative) const
    {
        wchar_t url[512] = {};
        GetPrivateProfileStringW(L"InternetShortcut", L"URL", L"", url, 512, DiskPath(relative).c_str());
        return url;
    }
    bool Exists(const wchar_t* relative) const { return GetFileAttributesW(DiskPath(relative).c_str()) != INVALID_FILE_ATTRIBUTES; }
    // The disk branch read again from the folder, as its change notification would have it.
    void ReadDisk()
    {
        m_tree.DeleteChildren(Disk());
        m_tree.FillFolder(Disk(), L"");
    }
    // The store opened with a new password, then the item's children shown.
    void Unlock()
    {
        UI().m_passwords = {L"pw"};
        ASSERT_EQ(m_tree.OpenStore(), RESULT_SUCCESS);
        SendMessageW(m_tree.GetHandle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(Disk()));
    }
    HTREEITEM Child(HTREEITEM parent, const wchar_t* label)
    {
        HTREEITEM found = nullptr;
        m_tree.FindChild(parent, label, found);
        return found;
    }
    std::vector<std::wstring> Labels(HTREEITEM parent)
    {
        std::vector<HTREEITEM> items;
        m_tree.CollectChildren(parent, items, false);
        std::vector<std::wstring> labels;
        for (HTREEITEM item : items)
            labels.push_back(m_tree.GetItemData(item)->label.GetBuffer());
        return labels;
    }
    bool Expanded(HTREEITEM item)
    {
        return (SendMessageW(m_tree.GetHandle(), TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) &
                TVIS_EXPANDED) != 0;
    }
    // The middle of the item's text, in client coordinates (the item made visible first).
    POINT Middle(HTREEITEM item)
    {
        SendMessageW(m_tree.GetHandle(), TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
        RECT r = {};
        memcpy(&r, &item, sizeof(item));
        SendMessageW(m_tree.GetHandle(), TVM_GETITEMRECT, TRUE, reinterpret_cast<LPARAM>(&r));
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    }
    POINT ScreenMiddle(HTREEITEM item)
    {
        POINT p = Middle(item);
        ClientToScreen(m_tree.GetHandle(), &p);
        return p;
    }
    // A drag as the tree control reports it: the press, TVN_BEGINDRAGW (reflected back to the
    // tree), mouse moves over the items, the release.
    void Press(HTREEITEM item)
    {
        const POINT p = Middle(item);
        NMTREEVIEWW begin = {};
        begin.hdr.hwndFrom = m_tree.GetHandle();
        begin.hdr.code = UINT(TVN_BEGINDRAGW);
        begin.itemNew.hItem = item;
        begin.ptDrag = p;
        SendMessageW(m_tree.GetHandle(), WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&begin));
    }
    void MoveOver(HTREEITEM item)
    {
        const POINT p = Middle(item);
        SendMessageW(m_tree.GetHandle(), WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    }
    void Release()
    {
        const POINT p = {};
        SendMessageW(m_tree.GetHandle(), WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    void Drag(HTREEITEM item, HTREEITEM onto)
    {
        Press(item);
        MoveOver(onto);
        Release();
    }

private:
    CTestFolder m_scratch;
    CTestProductFolder m_folder;
    CMoveProduct* m_product;
    bool m_loaded = false;
    CUI m_context;
    HWND m_host = nullptr;
    CPrivateFavoritesTreeView m_tree;
};

// The store's records as "folder/name=url" (folders without "=").
std::vector<std::wstring> StoredRecords(const TStrW& store, const wchar_t* password)
{
    CPrivateFavoritesDatabase database;
    CPassword key;
    key.SetPassword(password);
    if (LoadVariantEncrypted(database, store, key) != RESULT_SUCCESS)
        return {L"<unreadable>"};
    std::vector<std::wstring> records;
    for (int i = 0; i < database.GetEntryCount(); ++i) {
        CPrivateFavoriteEntry record;
        database.AttachRecord(i, record);
        records.push_back(std::wstring(record.GetFolder().IsEmpty() ? L"" : record.GetFolder().GetBuffer()) + L"/" +
                          record.GetName().GetBuffer() +
                          (record.IsFolder() ? L"" : L"=" + std::wstring(record.GetUrl().GetBuffer())));
        record.Attach(nullptr);
    }
    std::sort(records.begin(), records.end());
    return records;
}

std::string FileText(const std::wstring& path)
{
    std::ifstream in(path.c_str(), std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The browser a panel lives in, as far as a drop asks it: the page it shows and its title.
class CFakeBrowser : public IWebBrowser2 {
public:
    CFakeBrowser(const wchar_t* url, const wchar_t* title) : m_url(url), m_title(title) {}
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** out) override
    {
        *out = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE GetTypeInfoCount(UINT*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetTypeInfo(UINT, LCID, ITypeInfo**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetIDsOfNames(REFIID, LPOLESTR*, UINT, LCID, DISPID*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Invoke(DISPID, REFIID, LCID, WORD, DISPPARAMS*, VARIANT*, EXCEPINFO*, UINT*) override
    {
        return E_NOTIMPL;
    }
    HRESULT STDMETHODCALLTYPE get_LocationURL(BSTR* url) override
    {
        *url = SysAllocString(m_url.c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE get_LocationName(BSTR* name) override
    {
        *name = SysAllocString(m_title.c_str());
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE GoBack() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoForward() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoHome() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GoSearch() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Navigate(BSTR, VARIANT *, VARIANT *, VARIANT *, VARIANT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Refresh() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Refresh2(VARIANT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Stop() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Application(IDispatch **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Parent(IDispatch **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Container(IDispatch **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Document(IDispatch **) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TopLevelContainer(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Type(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Left(LONG *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Left(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Top(LONG *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Top(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Width(LONG *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Width(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Height(LONG *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Height(LONG) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Busy(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Quit() override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ClientToWindow(int *, int *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE PutProperty(BSTR, VARIANT) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE GetProperty(BSTR, VARIANT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Name(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_HWND(SHANDLE_PTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_FullName(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Path(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Visible(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Visible(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_StatusBar(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_StatusBar(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_StatusText(BSTR *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_StatusText(BSTR) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ToolBar(int *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_ToolBar(int) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_MenuBar(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_MenuBar(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_FullScreen(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_FullScreen(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE Navigate2(VARIANT *, VARIANT *, VARIANT *, VARIANT *, VARIANT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE QueryStatusWB(OLECMDID, OLECMDF *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ExecWB(OLECMDID, OLECMDEXECOPT, VARIANT *, VARIANT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE ShowBrowserBar(VARIANT *, VARIANT *, VARIANT *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_ReadyState(READYSTATE *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Offline(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Offline(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Silent(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Silent(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RegisterAsBrowser(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RegisterAsBrowser(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_RegisterAsDropTarget(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_RegisterAsDropTarget(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_TheaterMode(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_TheaterMode(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_AddressBar(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_AddressBar(VARIANT_BOOL) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE get_Resizable(VARIANT_BOOL *) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE put_Resizable(VARIANT_BOOL) override { return E_NOTIMPL; }

private:
    std::wstring m_url, m_title;
};

HCURSOR NoCursor() { return LoadCursorW(nullptr, IDC_NO); }

// The item the tree marks as a drop's target; null for none.
HTREEITEM DropMark(CPrivateFavoritesTreeView& tree)
{
    return reinterpret_cast<HTREEITEM>(
        SendMessageW(tree.GetHandle(), TVM_GETNEXTITEM, TVGN_DROPHILITE, 0));
}

TEST(FavoriteMoves, AStoreFolderDraggedOntoTheFavouritesFolderBecomesFilesWithOneStoreWrite)
{
    CMovePanel panel;
    ASSERT_TRUE(panel.Ready());
    panel.WriteUrl(L"Sub\\inner.url", L"http://inner.example/");
    panel.ReadDisk();
    panel.Unlock();
    CPrivateFavoritesTreeView& tree = panel.Tree();
    HTREEITEM trip = tree.InsertItem(panel.Root(), FAVKIND_STORE_FOLDER, L"Trip", L"", L"");
    tree.InsertItem(trip, FAVKIND_STORE_FAVORITE, L"Hotel", L"", L"http://hotel.example/");
    tree.InsertItem(trip, FAVKIND_STORE_FAVORITE, L"a/b", L"", L"http://ab.example/?q=1");
    ASSERT_EQ(tree.CommitStore(), RESULT_SUCCESS);

    CStoreWriteWatch writes;
    ASSERT_TRUE(writes.Active());
    panel.Press(trip);
    EXPECT_TRUE(tree.IsDragging());
    EXPECT_EQ(GetCapture(), tree.GetHandle());
    // A folder under the drag opens when its timer comes. The timer is run here, with no
    // messages pumped in between: the mouse of the test display belongs to every test.
    HTREEITEM sub = panel.Child(panel.Disk(), L"Sub");
    panel.MoveOver(sub);
    EXPECT_EQ(tree.GetDropTargetItem(), sub);
    EXPECT_NE(GetCursor(), NoCursor());
    EXPECT_FALSE(panel.Expanded(sub));
    EXPECT_TRUE(KillTimer(tree.GetHandle(), FAVTIMER_HOVER)) << "the hover started the timer";
    SendMessageW(tree.GetHandle(), WM_TIMER, FAVTIMER_HOVER, 0);
    EXPECT_TRUE(panel.Expanded(sub));
    panel.MoveOver(panel.Disk());
    EXPECT_NE(GetCursor(), NoCursor());
    panel.Release();
    EXPECT_FALSE(tree.IsDragging());
    EXPECT_EQ(GetCapture(), nullptr);

    EXPECT_EQ(writes.Writes(), 1);
    EXPECT_EQ(panel.Child(panel.Root(), L"Trip"), nullptr);
    EXPECT_EQ(StoredRecords(panel.Store(), L"pw"), std::vector<std::wstring>{L"/Velmorak Homepage=http://www.velmorak.com/"});
    const std::string hotel = FileText(panel.DiskPath(L"Trip\\Hotel.url"));
    EXPECT_NE(hotel.find("[InternetShortcut]"), std::string::npos) << hotel;
    EXPECT_NE(hotel.find("URL=http://hotel.example/"), std::string::npos) << hotel;
    EXPECT_EQ(panel.ReadUrl(L"Trip\\a-b.url"), L"http://ab.example/?q=1");
    panel.ReadDisk();
    EXPECT_EQ(panel.Labels(panel.Child(panel.Disk(), L"Trip")), (std::vector<std::wstring>{L"a-b", L"Hotel"}));
}

TEST(FavoriteMoves, ADiskFavouriteOntoAStoreFavouriteJoinsItsFolderAndItsFileGoesOnlyAfterTheStoreIsWritten)
{
    CMovePanel panel;
    ASSERT_TRUE(panel.Ready());
    panel.WriteUrl(L"news.url", L"http://news.example/");
    panel.ReadDisk();
    panel.Unlock();
    CPrivateFavoritesTreeView& tree = panel.Tree();
    HTREEITEM folder = tree.InsertItem(panel.Root(), FAVKIND_STORE_FOLDER, L"Daily", L"", L"");
    HTREEITEM weather = tree.InsertItem(folder, FAVKIND_STORE_FAVORITE, L"Weather", L"", L"http://weather.example/");
    ASSERT_EQ(tree.CommitStore(), RESULT_SUCCESS);
    const std::vector<std::wstring> before = StoredRecords(panel.Store(), L"pw");

    {
        // The store cannot be written: the file stays, and the branch shows what the store holds.
        CStoreWriteWatch failing(true);
        ASSERT_TRUE(failing.Active());
        panel.Drag(panel.Child(panel.Disk(), L"news"), weather);
        EXPECT_EQ(failing.Writes(), 1);
    }
    EXPECT_EQ(panel.UI().m_errors.size(), 1u);
    EXPECT_TRUE(panel.Exists(L"news.url"));
    EXPECT_EQ(panel.ReadUrl(L"news.url"), L"http://news.example/");
    EXPECT_EQ(panel.Labels(folder), std::vector<std::wstring>{L"Weather"});
    EXPECT_EQ(StoredRecords(panel.Store(), L"pw"), before);

    CStoreWriteWatch writes;
    panel.Drag(panel.Child(panel.Disk(), L"news"), weather);
    EXPECT_EQ(writes.Writes(), 1);
    EXPECT_FALSE(panel.Exists(L"news.url"));
    HTREEITEM news = panel.Child(folder, L"news");
    ASSERT_NE(news, nullptr);
    EXPECT_EQ(tree.GetItemData(news)->url, L"http://news.example/");
    EXPECT_EQ(StoredRecords(panel.Store(), L"pw"),
              (std::vector<std::wstring>{L"/Daily", L"/Velmorak Homepage=http://www.velmorak.com/",
                                         L"Daily/Weather=http://weather.example/", L"Daily/news=http://news.example/"}));
    panel.ReadDisk();
    EXPECT_EQ(panel.Child(panel.Disk(), L"news"), nullptr);
}

TEST(FavoriteMoves, RefusedMovesLeaveEverythingWhereItWas)
{
    CMovePanel panel;
    ASSERT_TRUE(panel.Ready());
    panel.WriteUrl(L"A\\same.url", L"http://first.example/");
    panel.WriteUrl(L"B\\same.url", L"http://second.example/");
    panel.WriteUrl(L"plain.url", L"http://plain.example/");
    panel.ReadDisk();
    CPrivateFavoritesTreeView& tree = panel.Tree();
    SendMessageW(tree.GetHandle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(panel.Disk()));
    HTREEITEM a = panel.Child(panel.Disk(), L"A"), b = panel.Child(panel.Disk(), L"B");
    HTREEITEM plain = panel.Child(panel.Disk(), L"plain");

    // The store locked: its root takes nothing.
    ASSERT_EQ(tree.GetSharedData().IsUnlocked(), 0);
    panel.Press(plain);
    panel.MoveOver(panel.Root());
    EXPECT_EQ(GetCursor(), NoCursor());
    panel.Release();
    EXPECT_EQ(tree.MoveItem(plain, panel.Root(), 1), 0);
    EXPECT_TRUE(panel.Exists(L"plain.url"));
    EXPECT_TRUE(panel.UI().m_pages.empty());

    // Onto its own child: the "no" cursor, nothing on release.
    panel.Press(a);
    SendMessageW(tree.GetHandle(), TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(a));
    panel.MoveOver(panel.Child(a, L"same"));
    EXPECT_EQ(GetCursor(), NoCursor());
    panel.Release();
    EXPECT_TRUE(panel.Exists(L"A\\same.url"));
    EXPECT_EQ(panel.Child(panel.Disk(), L"A"), a);
    // the roots never move, and nothing moves onto itself
    EXPECT_FALSE(tree.CanDrop(panel.Disk(), b));
    EXPECT_FALSE(tree.CanDrop(b, b));

    // Onto an existing name, even after Yes: nothing is replaced, both stay.
    panel.UI().m_yes = {true};
    panel.Drag(panel.Child(a, L"same"), b);
    EXPECT_EQ(panel.UI().m_questions, std::vector<std::wstring>{L"IDS_OVERWRITE_ASK"});
    EXPECT_EQ(panel.ReadUrl(L"A\\same.url"), L"http://first.example/");
    EXPECT_EQ(panel.ReadUrl(L"B\\same.url"), L"http://second.example/");

    // A move without a clash goes through.
    panel.Drag(plain, b);
    EXPECT_FALSE(panel.Exists(L"plain.url"));
    EXPECT_EQ(panel.ReadUrl(L"B\\plain.url"), L"http://plain.example/");
}

TEST(FavoriteMoves, ConvertAndDecryptMoveEverythingWithOneStoreWriteEach)
{
    CMovePanel panel;
    ASSERT_TRUE(panel.Ready());
    CPrivateFavoritesTreeView& tree = panel.Tree();
    // a store that exists, locked again
    panel.Unlock();
    tree.CloseStore();
    tree.GetSharedData().SetLocked();
    panel.WriteUrl(L"a.url", L"http://a.example/");
    panel.WriteUrl(L"Sub\\b.url", L"http://b.example/");
    panel.WriteUrl(L"Sub\\c.url", L"http://c.example/");
    panel.ReadDisk();
    CMoveUI& ui = panel.UI();

    // The password asked for and cancelled: the folder untouched.
    ui.m_pages.clear();
    ui.m_yes = {true};
    tree.ConvertFavorites();
    EXPECT_EQ(ui.m_questions, std::vector<std::wstring>{L"IDS_CONVERT_QUESTION"});
    EXPECT_EQ(ui.m_pages, std::vector<std::wstring>{L"IDS_GET_PASSWORD"});
    EXPECT_TRUE(panel.Exists(L"a.url"));
    EXPECT_TRUE(panel.Exists(L"Sub\\b.url"));
    EXPECT_TRUE(panel.Exists(L"Sub\\c.url"));

    CStoreWriteWatch writes;
    ui.m_yes = {true};
    ui.m_passwords = {L"pw"};
    tree.ConvertFavorites();
    EXPECT_EQ(writes.Writes(), 1);
    EXPECT_FALSE(panel.Exists(L"a.url"));
    EXPECT_FALSE(panel.Exists(L"Sub")) << "the emptied folder goes too";
    EXPECT_EQ(StoredRecords(panel.Store(), L"pw"),
              (std::vector<std::wstring>{L"/Sub", L"/Velmorak Homepage=http://www.velmorak.com/", L"/a=http://a.example/",
                                         L"Sub/b=http://b.example/", L"Sub/c=http://c.example/"}));
    panel.ReadDisk();
    EXPECT_TRUE(panel.Labels(panel.Disk()).empty());

    g_storeWrites = 0;
    ui.m_yes = {true};
    tree.DecryptFavorites();
    EXPECT_EQ(ui.m_questions.back(), L"IDS_JOQ_ASK_DECRYPT_FAVORITES");
    EXPECT_EQ(writes.Writes(), 1);
    EXPECT_EQ(StoredRecords(panel.Store(), L"pw"), std::vector<std::wstring>{});
    EXPECT_EQ(panel.ReadUrl(L"a.url"), L"http://a.example/");
    EXPECT_EQ(panel.ReadUrl(L"Sub\\b.url"), L"http://b.example/");
    EXPECT_EQ(panel.ReadUrl(L"Sub\\c.url"), L"http://c.example/");
    EXPECT_EQ(panel.ReadUrl(L"Velmorak Homepage.url"), L"http://www.velmorak.com/");
    EXPECT_TRUE(panel.Labels(panel.Root()).empty());
}

// The URLs of the favourites of the store's top level whose names are in names.
std::vector<std::wstring> StoredUrls(const TStrW& store, std::initializer_list<const wchar_t*> names)
{
    std::vector<std::wstring> urls;
    for (const std::wstring& record : StoredRecords(store, L"pw"))
        for (const wchar_t* name : names)
            if (record.rfind(std::wstring(L"/") + name + L"=", 0) == 0)
                urls.push_back(record.substr(record.find(L'=') + 1));
    return urls;
}

// Decrypt writes each favourite as a file. Labels that the file system takes for one name (case,
// characters made safe), device names and dot names lost favourites: one file written over
// another, a "file" that went to the device, a folder one level up; each was then taken out of
// the store. Every favourite is now in a file of its own or still in the store.
TEST(FavoriteMoves, DecryptKeepsFavouritesWhoseFileNamesClashOrAreReserved)
{
    CMovePanel panel;
    ASSERT_TRUE(panel.Ready());
    panel.Unlock();
    CPrivateFavoritesTreeView& tree = panel.Tree();
    const struct {
        const wchar_t* label;
        const wchar_t* url;
    } favorites[] = {
        {L"News", L"http://upper.example/"}, {L"news", L"http://lower.example/"},
        {L"x?y", L"http://question.example/"}, {L"x*y", L"http://star.example/"},
        {L"NUL", L"http://nul.example/"}, {L"com1", L"http://com1.example/"},
        {L"CON.txt", L"http://con.example/"}, {L"dots...", L"http://dots.example/"},
    };
    for (const auto& f : favorites)
        ASSERT_NE(tree.InsertItem(panel.Root(), FAVKIND_STORE_FAVORITE, f.label, L"", f.url), nullptr);
    HTREEITEM up = tree.InsertItem(panel.Root(), FAVKIND_STORE_FOLDER, L"..", L"", L"");
    tree.InsertItem(up, FAVKIND_STORE_FAVORITE, L"up", L"", L"http://up.example/");
    ASSERT_EQ(tree.CommitStore(), RESULT_SUCCESS);

    // Yes to decrypt; each overwrite question answered No.
    CMoveUI& ui = panel.UI();
    ui.m_yes = {true};
    tree.DecryptFavorites();
    EXPECT_EQ(ui.m_questions, (std::vector<std::wstring>{L"IDS_JOQ_ASK_DECRYPT_FAVORITES", L"IDS_OVERWRITE_ASK",
                                                         L"IDS_OVERWRITE_ASK"}));
    // Of each clashing pair one went to its file and the other stayed in the store.
    const struct {
        const wchar_t* file;
        const wchar_t* first;
        const wchar_t* second;
        const wchar_t* firstUrl;
        const wchar_t* secondUrl;
    } pairs[] = {
        {L"news.url", L"News", L"news", L"http://upper.example/", L"http://lower.example/"},
        {L"x-y.url", L"x?y", L"x*y", L"http://question.example/", L"http://star.example/"},
    };
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.file);
        std::vector<std::wstring> kept = StoredUrls(panel.Store(), {pair.first, pair.second});
        kept.push_back(panel.ReadUrl(pair.file));
        std::sort(kept.begin(), kept.end());
        std::vector<std::wstring> both = {pair.firstUrl, pair.secondUrl};
        std::sort(both.begin(), both.end());
        EXPECT_EQ(kept, both);
    }
    EXPECT_EQ(StoredRecords(panel.Store(), L"pw").size(), 2u);
    // reserved and dot names get a name of their own inside the favourites folder
    EXPECT_EQ(panel.ReadUrl(L"_NUL.url"), L"http://nul.example/");
    EXPECT_EQ(panel.ReadUrl(L"_com1.url"), L"http://com1.example/");
    EXPECT_EQ(panel.ReadUrl(L"_CON.txt.url"), L"http://con.example/");
    EXPECT_EQ(panel.ReadUrl(L"dots.url"), L"http://dots.example/");
    EXPECT_EQ(panel.ReadUrl(L"_\\up.url"), L"http://up.example/");
    EXPECT_FALSE(panel.Exists(L"..\\up.url")) << "nothing is written beside the favourites folder";
    EXPECT_FALSE(panel.Exists(L"..\\up"));
}

// A clash of a whole move: Yes replaces the file the file system takes for the same name; a
// clash inside a moved folder gets a numbered name.
TEST(FavoriteMoves, AClashReplacesAfterYesAndNumbersInsideAMovedFolder)
{
    CMovePanel panel;
    ASSERT_TRUE(panel.Ready());
    panel.WriteUrl(L"NEWS.url", L"http://old.example/");
    panel.WriteUrl(L"Trip\\hotel.url", L"http://old-hotel.example/");
    panel.ReadDisk();
    panel.Unlock();
    CPrivateFavoritesTreeView& tree = panel.Tree();
    HTREEITEM news = tree.InsertItem(panel.Root(), FAVKIND_STORE_FAVORITE, L"News", L"", L"http://news.example/");
    HTREEITEM trip = tree.InsertItem(panel.Root(), FAVKIND_STORE_FOLDER, L"trip", L"", L"");
    tree.InsertItem(trip, FAVKIND_STORE_FAVORITE, L"Hotel", L"", L"http://hotel.example/");
    ASSERT_EQ(tree.CommitStore(), RESULT_SUCCESS);

    panel.UI().m_yes = {true, true};
    EXPECT_EQ(tree.MoveItem(news, panel.Disk(), 1), 1);
    EXPECT_EQ(tree.MoveItem(trip, panel.Disk(), 1), 1);
    EXPECT_EQ(panel.UI().m_questions, (std::vector<std::wstring>{L"IDS_OVERWRITE_ASK", L"IDS_OVERWRITE_ASK"}));
    EXPECT_EQ(panel.ReadUrl(L"news.url"), L"http://news.example/");
    EXPECT_EQ(panel.ReadUrl(L"Trip\\hotel.url"), L"http://old-hotel.example/");
    EXPECT_EQ(panel.ReadUrl(L"Trip\\Hotel (2).url"), L"http://hotel.example/");
    EXPECT_EQ(StoredRecords(panel.Store(), L"pw"), std::vector<std::wstring>{L"/Velmorak Homepage=http://www.velmorak.com/"});
}

// A writer that says it wrote and wrote nothing (as a device or a full volume may): the
// favourite is taken out of the store only after its file was read back.
BOOL WINAPI WriteNothing(LPCWSTR, LPCWSTR, LPCWSTR, LPCWSTR) { return TRUE; }

TEST(FavoriteMoves, AFavouriteWhoseFileDoesNotReadBackStaysInTheStore)
{
    CMovePanel panel;
    ASSERT_TRUE(panel.Ready());
    panel.Unlock();
    CPrivateFavoritesTreeView& tree = panel.Tree();
    HTREEITEM folder = tree.InsertItem(panel.Root(), FAVKIND_STORE_FOLDER, L"Trip", L"", L"");
    tree.InsertItem(folder, FAVKIND_STORE_FAVORITE, L"Hotel", L"", L"http://hotel.example/");
    ASSERT_EQ(tree.CommitStore(), RESULT_SUCCESS);
    const std::vector<std::wstring> before = StoredRecords(panel.Store(), L"pw");
    {
        CImportPatch writer("WritePrivateProfileStringW", reinterpret_cast<void*>(&WriteNothing));
        ASSERT_TRUE(writer.IsActive());
        EXPECT_EQ(tree.MoveItem(folder, panel.Disk(), 1), 1);
    }
    EXPECT_EQ(StoredRecords(panel.Store(), L"pw"), before);
    EXPECT_EQ(panel.Labels(folder), std::vector<std::wstring>{L"Hotel"});
    EXPECT_FALSE(panel.Exists(L"Trip\\Hotel.url"));
}

// Two panels of one product (the standalone window and a browser's, say) opened the same store.
// The second to save wrote its own, older tree over the first's save: the first's edit was
// gone. It now finds the file changed since it read it and takes the other's changes in first.
TEST(FavoriteMoves, TwoPanelsSavingOneAfterTheOtherKeepBothEdits)
{
    using Edit = void (*)(CPrivateFavoritesTreeView&, HTREEITEM root);
    const Edit addX = [](CPrivateFavoritesTreeView& tree, HTREEITEM root) {
        tree.InsertItem(root, FAVKIND_STORE_FAVORITE, L"X", L"", L"http://x.example/");
    };
    const Edit addY = [](CPrivateFavoritesTreeView& tree, HTREEITEM root) {
        tree.InsertItem(root, FAVKIND_STORE_FAVORITE, L"Y", L"", L"http://y.example/");
    };
    const Edit removeHome = [](CPrivateFavoritesTreeView& tree, HTREEITEM root) {
        HTREEITEM home = nullptr;
        tree.FindChild(root, L"Velmorak Homepage", home);
        tree.DeleteTreeItem(home);
    };
    const Edit addFolder = [](CPrivateFavoritesTreeView& tree, HTREEITEM root) {
        HTREEITEM folder = tree.InsertItem(root, FAVKIND_STORE_FOLDER, L"F", L"", L"");
        tree.InsertItem(folder, FAVKIND_STORE_FAVORITE, L"in", L"", L"http://in.example/");
    };
    const std::wstring home = L"/Velmorak Homepage=http://www.velmorak.com/";
    const struct {
        const char* name;
        Edit first, second;
        std::vector<std::wstring> stored;
    } cases[] = {
        {"both add", addX, addY, {home, L"/X=http://x.example/", L"/Y=http://y.example/"}},
        {"the first removes, the second adds", removeHome, addY, {L"/Y=http://y.example/"}},
        {"the first adds a folder, the second removes", addFolder, removeHome, {L"/F", L"F/in=http://in.example/"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string id = UniqueProductId("pftwo");
        CMovePanel first(id);
        ASSERT_TRUE(first.Ready());
        first.Unlock();
        CMovePanel second(id, first.Store());
        ASSERT_TRUE(second.Ready());
        // the second opens the store with the password the first shares
        ASSERT_EQ(second.Tree().OpenStore(), RESULT_SUCCESS);
        ASSERT_TRUE(second.UI().m_pages.empty());

        c.first(first.Tree(), first.Root());
        ASSERT_EQ(first.Tree().CommitStore(), RESULT_SUCCESS);
        // no message in between: the second has not seen the first's write yet
        c.second(second.Tree(), second.Root());
        ASSERT_EQ(second.Tree().CommitStore(), RESULT_SUCCESS);
        EXPECT_EQ(StoredRecords(first.Store(), L"pw"), c.stored);
        // the second shows what it wrote
        std::vector<HTREEITEM> items;
        second.Tree().CollectChildren(second.Root(), items, true);
        EXPECT_EQ(items.size(), c.stored.size());
    }
}

TEST(FavoriteMoves, AnAddressDroppedFromAnotherProgramBecomesAFavourite)
{
    CMovePanel panel;
    ASSERT_TRUE(panel.Ready());
    panel.Unlock();
    CPrivateFavoritesTreeView& tree = panel.Tree();
    HTREEITEM folder = tree.InsertItem(panel.Root(), FAVKIND_STORE_FOLDER, L"Dropped", L"", L"");
    ASSERT_NE(tree.GetUrlFormat(), 0);
    IDropTarget* target = &tree;
    const POINT over = panel.ScreenMiddle(folder);
    const POINTL at = {over.x, over.y};

    // Only an address is taken, and it is linked.
    const char url[] = "http://drop.example/a?b";
    CFakeDataObject address(tree.GetUrlFormat(), url, sizeof(url));
    CFakeDataObject text(CF_TEXT, url, sizeof(url));
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    ASSERT_EQ(target->DragEnter(&text, 0, at, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_NONE));
    effect = DROPEFFECT_COPY | DROPEFFECT_LINK;
    ASSERT_EQ(target->DragEnter(&address, 0, at, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_LINK));
    ASSERT_EQ(target->DragOver(0, at, &effect), S_OK);
    EXPECT_EQ(tree.GetDropTargetItem(), folder);
    EXPECT_EQ(DropMark(tree), folder);
    ASSERT_EQ(target->Drop(&address, 0, at, &effect), S_OK);
    EXPECT_EQ(effect, DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(DropMark(tree), nullptr) << "the folder dropped on stays marked";
    EXPECT_EQ(tree.GetDropTargetItem(), nullptr);
    // a drag that leaves the tree takes its mark along
    effect = DROPEFFECT_LINK;
    ASSERT_EQ(target->DragEnter(&address, 0, at, &effect), S_OK);
    ASSERT_EQ(target->DragOver(0, at, &effect), S_OK);
    EXPECT_EQ(DropMark(tree), folder);
    ASSERT_EQ(target->DragLeave(), S_OK);
    EXPECT_EQ(DropMark(tree), nullptr);
    HTREEITEM added = panel.Child(folder, L"http--drop.example-a-b");
    ASSERT_NE(added, nullptr);
    EXPECT_EQ(tree.GetItemData(added)->url, L"http://drop.example/a?b");
    EXPECT_EQ(StoredRecords(panel.Store(), L"pw").back(), L"Dropped/http--drop.example-a-b=http://drop.example/a?b");

    // A block without a terminating zero is read no further than its end.
    const char unterminated[] = "http://edge.example/xyzTRAILING";
    const size_t length = strlen("http://edge.example/xyz");
    CFakeDataObject bare(tree.GetUrlFormat(), unterminated, length);
    effect = DROPEFFECT_LINK;
    ASSERT_EQ(target->Drop(&bare, 0, at, &effect), S_OK);
    EXPECT_NE(panel.Child(folder, L"http--edge.example-xyz"), nullptr);
    EXPECT_EQ(tree.DropUrl(tree.GetUrlFormat(), over, unterminated, length), DWORD(DROPEFFECT_COPY));
    const std::vector<std::wstring> labels = panel.Labels(folder);
    EXPECT_EQ(std::count(labels.begin(), labels.end(), L"http--edge.example-xyzTRAILING"), 0);
    EXPECT_EQ(tree.GetItemData(panel.Child(folder, L"http--edge.example-xyz"))->url, L"http://edge.example/xyz");

    // Over no item: accepted, nothing added; another format: nothing.
    RECT client = {};
    GetClientRect(tree.GetHandle(), &client);
    POINT below = {client.right / 2, client.bottom - 2};
    ClientToScreen(tree.GetHandle(), &below);
    const size_t count = panel.Labels(folder).size();
    EXPECT_EQ(tree.DropUrl(tree.GetUrlFormat(), below, url, sizeof(url)), DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(tree.DropUrl(CF_TEXT, over, url, sizeof(url)), DWORD(DROPEFFECT_NONE));
    EXPECT_EQ(panel.Labels(folder).size(), count);
}


TEST(FavoriteMoves, TheAddressOfTheBrowsersPageIsNamedAfterItsTitle)
{
    CMovePanel panel;
    ASSERT_TRUE(panel.Ready());
    panel.Unlock();
    CPrivateFavoritesTreeView& tree = panel.Tree();
    CFakeBrowser browser(L"http://page.example/Read", L"Reading: a page");
    tree.SetBrowser(&browser);
    const POINT over = panel.ScreenMiddle(panel.Root());
    const char shown[] = "http://page.example/Read", other[] = "http://page.example/read";
    EXPECT_EQ(tree.DropUrl(tree.GetUrlFormat(), over, shown, sizeof(shown)), DWORD(DROPEFFECT_COPY));
    EXPECT_EQ(tree.DropUrl(tree.GetUrlFormat(), over, other, sizeof(other)), DWORD(DROPEFFECT_COPY));
    tree.SetBrowser(nullptr);
    HTREEITEM titled = panel.Child(panel.Root(), L"Reading: a page");
    ASSERT_NE(titled, nullptr);
    EXPECT_EQ(tree.GetItemData(titled)->url, L"http://page.example/Read");
    HTREEITEM named = panel.Child(panel.Root(), L"http--page.example-read");
    ASSERT_NE(named, nullptr) << "a different address, if only in case, is named after itself";
    EXPECT_EQ(tree.GetItemData(named)->url, L"http://page.example/read");
}

} // namespace
} // namespace PrivateFavorites
} // namespace Velmorak
