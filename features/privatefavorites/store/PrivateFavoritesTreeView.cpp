// CPrivateFavoritesTreeView: the items of the tree and the private favorites store.
#include "features/privatefavorites/store/PrivateFavoritesTreeView.h"
#include "core/base/Result.h"
#include "core/com/Bstr.h"
#include "core/com/ComPtr.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/resources/ResourceProvider.h"
#include "core/system/GdiObjects.h"
#include "core/system/Guid.h"
#include "core/system/Url.h"
#include "core/text/TextConversion.h"
#include "core/variants/VariantDatabase.h"
#include "crypto/fileops/FileCopy.h"
#include "crypto/format/EncryptedFile.h"
#include "features/privatefavorites/menu/ImageListMenu.h"
#include "features/privatefavorites/store/EncryptedVariant.h"
#include "features/privatefavorites/store/FavoritesDatabase.h"
#include "shredding/ShredEngine.h"
#include <shlobj.h>
#include <unordered_set>
#include "product/framework/Product.h"
#include "product/ui/KeyDeviceService.h"

namespace Velmorak {
namespace PrivateFavorites {

namespace {

const wchar_t kHomepageProperty[] = L"PrivateFavorites_strHomepage";
const wchar_t kDefaultHomepage[] = L"http://www.velmorak.com/";
const wchar_t kHomepageName[] = L"Velmorak Homepage";
// File name, folder name, attributes, size, last write.
const DWORD kFolderWatchFilter = 31;

int ClosedImageOfKind(int kind)
{
    switch (kind) {
    case FAVKIND_STORE_FOLDER:
        return 8;
    case FAVKIND_DISK_FOLDER:
        return 2;
    case FAVKIND_STORE_FAVORITE:
        return 6;
    default:
        return 0;
    }
}

const wchar_t* const kTreeIcons[] = {L"IDI_URL",          L"IDI_CLOSED_FOLDER",          L"IDI_OPEN_FOLDER",
                                     L"IDI_DATABASE_URL", L"IDI_DATABASE_CLOSED_FOLDER", L"IDI_DATABASE_OPEN_FOLDER"};
const int kUrlBufferSize = 16384;
const wchar_t kInsecureFavoriteKey[] = L"PrivateFavorites_AddInsecureFavorite";

FavoriteUrlOpener g_opener = nullptr;
FavoriteFileOperation g_fileOperation = nullptr;

int OpenWithShell(const wchar_t* url) { return OpenUrl(url); }

bool IsFolderKind(int kind) { return kind == FAVKIND_STORE_FOLDER || kind == FAVKIND_DISK_FOLDER; }
bool IsFavoriteKind(int kind) { return kind == FAVKIND_STORE_FAVORITE || kind == FAVKIND_DISK_FAVORITE; }
bool IsStoreKind(int kind) { return kind == FAVKIND_STORE_FOLDER || kind == FAVKIND_STORE_FAVORITE; }

TStrW WithoutTrailingSeparator(const TStrW& path)
{
    TStrW result = path;
    while (!result.IsEmpty() && (result[result.GetLength() - 1] == L'\\' || result[result.GetLength() - 1] == L'/'))
        result = result.Left(result.GetLength() - 1);
    return result;
}

bool EndsWithNoCase(const wchar_t* text, const wchar_t* end)
{
    const size_t length = wcslen(text), tail = wcslen(end);
    return length >= tail && CompareNoCase(text + length - tail, end) == 0;
}

} // namespace

FavoriteUrlOpener SetFavoriteUrlOpener(FavoriteUrlOpener opener)
{
    FavoriteUrlOpener previous = g_opener;
    g_opener = opener;
    return previous;
}

FavoriteFileOperation SetFavoriteFileOperation(FavoriteFileOperation operation)
{
    FavoriteFileOperation previous = g_fileOperation;
    g_fileOperation = operation;
    return previous;
}

FavoriteItemData::~FavoriteItemData()
{
    if (change != INVALID_HANDLE_VALUE)
        FindCloseChangeNotification(change);
    label.Empty();
    url.Empty();
    relativePath.Empty();
    fullPath.Empty();
}

CPrivateFavoritesTreeView::CPrivateFavoritesTreeView()
    : m_passwordDialogs(m_ui, m_shared, m_store), m_prompt(&m_passwordDialogs), m_watch(m_store, m_shared)
{
    m_watch.SetPrompt(m_prompt);
    // every kind that moves goes into a folder of either branch, or beside a favourite there
    for (int source = FAVKIND_STORE_FOLDER; source <= FAVKIND_DISK_FAVORITE; ++source) {
        m_moveTable[source][FAVKIND_STORE_FOLDER] = FAVMOVE_INTO_STORE_FOLDER;
        m_moveTable[source][FAVKIND_DISK_FOLDER] = FAVMOVE_INTO_DISK_FOLDER;
        m_moveTable[source][FAVKIND_STORE_FAVORITE] = FAVMOVE_BESIDE_STORE_FAVORITE;
        m_moveTable[source][FAVKIND_DISK_FAVORITE] = FAVMOVE_BESIDE_DISK_FAVORITE;
    }
    m_urlFormat = CLIPFORMAT(RegisterClipboardFormatW(L"UniformResourceLocator"));
}

CPrivateFavoritesTreeView::~CPrivateFavoritesTreeView()
{
    m_watch.Close();
    DestroyTree();
    for (HIMAGELIST list : {m_treeImages, m_menuCold, m_menuHot})
        if (list)
            ImageList_Destroy(list);
}

void CPrivateFavoritesTreeView::SetUIContext(const CUI* ui)
{
    m_ui.CopyFrom(ui);
    m_shared.Attach(ui);
}

HWND CPrivateFavoritesTreeView::CreateTree(HWND parent, const RECT& rect)
{
    DestroyTree();
    RECT r = rect;
    // tagged, so that a parent of the window library hands the tree's notifications back to it
    if (!CreateAndTag(parent, &r, L"",
                      WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT))
        return nullptr;
    return m_hWnd;
}

void CPrivateFavoritesTreeView::SetFavoritesFolder(const wchar_t* folder)
{
    m_favoritesFolder = MakeSlashDirectoryPath(folder ? folder : L"");
}

void CPrivateFavoritesTreeView::MakeImageLists()
{
    if (!m_treeImages) {
        // each icon twice, normal and selected; a missing icon leaves its places blank
        m_treeImages = ImageList_Create(16, 16, ILC_COLOR8 | ILC_MASK, 12, 0);
        ImageList_SetImageCount(m_treeImages, 12);
        for (int i = 0; i < 6; ++i) {
            HICON icon = m_ui.LoadSmallIconFromResources(kTreeIcons[i]);
            if (!icon)
                continue;
            ImageList_ReplaceIcon(m_treeImages, 2 * i, icon);
            ImageList_ReplaceIcon(m_treeImages, 2 * i + 1, icon);
            DestroyIcon(icon);
        }
    }
    const struct {
        HIMAGELIST* list;
        const wchar_t* name;
    } menus[] = {{&m_menuCold, L"IDB_FAVMENU_COLD"}, {&m_menuHot, L"IDB_FAVMENU_HOT"}};
    for (const auto& menu : menus) {
        if (*menu.list)
            continue;
        *menu.list = ImageList_Create(18, 16, ILC_COLOR24 | ILC_MASK, 16, 0);
        const CGdiBitmap strip(GetResourceProvider().LoadBitmap(menu.name));
        if (strip)
            ImageList_AddMasked(*menu.list, strip.Get(), RGB(255, 0, 255));
    }
}

void CPrivateFavoritesTreeView::Setup()
{
    if (!m_hWnd)
        return;
    if (!m_menuFont)
        m_menuFont.Reset(CreateMenuFont());
    if (m_menuFont)
        SetFont(m_menuFont.Get(), TRUE);
    ModifyStyle(0, TVS_EDITLABELS | TVS_SHOWSELALWAYS | TVS_TRACKSELECT | TVS_INFOTIP | TVS_FULLROWSELECT);
    MakeImageLists();
    SendMessageW(m_hWnd, TVM_SETIMAGELIST, TVSIL_NORMAL, reinterpret_cast<LPARAM>(m_treeImages));
    HDC dc = GetDC(m_hWnd);
    const int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(m_hWnd, dc);
    SendMessageW(m_hWnd, TVM_SETITEMHEIGHT, WPARAM(MulDiv(20, dpi, 96)), 0);
    if (m_favoritesFolder.IsEmpty())
        SetFavoritesFolder(GetShellFolderDir(CSIDL_FAVORITES));
    m_privateRoot = InsertItem(TVI_ROOT, FAVKIND_STORE_FOLDER, m_ui.LoadString(L"IDS_PRIVATE_FAVORITES"), L"", L"");
    m_favoritesRoot = InsertDiskFolder(TVI_ROOT, m_ui.LoadString(L"IDS_IE_FAVORITES"), L"");
    SetTimer(m_hWnd, FAVTIMER_CHANGES, 1000, nullptr);
    FillFolder(m_favoritesRoot, L"");
    SendMessageW(m_hWnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(m_privateRoot));
    // addresses dragged from other programs (needs OLE on the thread; without it there is none)
    if (FAILED(m_dropRegistration))
        m_dropRegistration = RegisterDragDrop(m_hWnd, this);
}

void CPrivateFavoritesTreeView::DestroyTree()
{
    if (m_hWnd && IsWindow(m_hWnd)) {
        if (SUCCEEDED(m_dropRegistration))
            RevokeDragDrop(m_hWnd);
        m_dropRegistration = E_FAIL;
        if (m_dragging) {
            m_dropTarget = nullptr; // a drag cut short moves nothing
            (void)EndDrag(); // the drop target is cleared: nothing moves
        }
        DestroyWindow(m_hWnd);
    }
    m_hWnd = nullptr;
    m_privateRoot = nullptr;
    m_favoritesRoot = nullptr;
    m_children.clear();
    m_records.clear();
    m_touched.clear();
}

void CPrivateFavoritesTreeView::SetStorePath(const wchar_t* path) { m_store.SetPath(path); }

void CPrivateFavoritesTreeView::SetPasswordPrompt(IStorePasswordPrompt* prompt)
{
    m_prompt = prompt ? prompt : &m_passwordDialogs;
    m_watch.SetPrompt(m_prompt);
}

CUI& CPrivateFavoritesTreeView::Dialogs() { return m_passwordDialogs.Dialogs(); }

// ---- items

FavoriteItemData* CPrivateFavoritesTreeView::GetItemData(HTREEITEM item) const
{
    if (!item || !m_hWnd)
        return nullptr;
    TVITEMW data = {};
    data.mask = TVIF_PARAM;
    data.hItem = item;
    if (!GetItem(data))
        return nullptr;
    return reinterpret_cast<FavoriteItemData*>(data.lParam);
}

void CPrivateFavoritesTreeView::IndexRecord(FavoriteItemData* data)
{
    m_children[CChildKey{data->parent, data->label.IsEmpty() ? L"" : data->label.GetBuffer()}].push_back(data);
}

void CPrivateFavoritesTreeView::UnindexRecord(FavoriteItemData* data)
{
    auto bucket = m_children.find(CChildKey{data->parent, data->label.IsEmpty() ? L"" : data->label.GetBuffer()});
    if (bucket == m_children.end())
        return;
    std::vector<FavoriteItemData*>& records = bucket->second;
    for (auto at = records.begin(); at != records.end(); ++at) {
        if (*at == data) {
            records.erase(at);
            break;
        }
    }
    if (records.empty())
        m_children.erase(bucket);
}

void CPrivateFavoritesTreeView::SetLabel(FavoriteItemData* data, const wchar_t* label)
{
    UnindexRecord(data);
    data->label = label ? label : L"";
    IndexRecord(data);
}

void CPrivateFavoritesTreeView::DropRecord(FavoriteItemData* data)
{
    auto found = m_records.find(data);
    if (found == m_records.end())
        return;
    UnindexRecord(data);
    m_records.erase(found); // closes the change notification and wipes the texts
}

bool CPrivateFavoritesTreeView::FindChild(HTREEITEM parent, const wchar_t* label, HTREEITEM& found, int kind)
{
    found = nullptr;
    // the children are looked up by label, so that filling a folder does not slow down with its size
    auto bucket = m_children.find(CChildKey{parent ? parent : TVI_ROOT, label ? label : L""});
    if (bucket == m_children.end())
        return false;
    for (FavoriteItemData* data : bucket->second) {
        if (kind && data->kind != kind)
            continue;
        found = data->item;
        return true;
    }
    return false;
}

HTREEITEM CPrivateFavoritesTreeView::InsertItem(HTREEITEM parent, int kind, const wchar_t* label,
                                                const wchar_t* relativePath, const wchar_t* url)
{
    if (!m_hWnd)
        return nullptr;
    if (!parent)
        parent = TVI_ROOT;
    HTREEITEM existing = nullptr;
    // Only an item of the same kind is the same thing: a store folder and a store favourite may
    // share a label.
    FavoriteItemData* data = FindChild(parent, label, existing, kind) ? GetItemData(existing) : nullptr;
    const bool reused = data != nullptr;
    std::unique_ptr<FavoriteItemData> fresh;
    if (!reused) {
        fresh.reset(new FavoriteItemData);
        data = fresh.get();
        data->parent = parent;
        data->label = label ? label : L"";
    }
    data->tree = this;
    data->kind = kind;
    data->relativePath = relativePath ? relativePath : L"";
    data->fullPath = MakeBackslashPath(m_favoritesFolder + data->relativePath);
    data->url = url ? url : L"";
    data->image = ClosedImageOfKind(kind);
    if (reused) {
        m_touched.push_back(data->item);
        return data->item;
    }
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t*>(data->label.GetBuffer() ? data->label.GetBuffer() : L"");
    insert.item.iImage = data->image;
    insert.item.iSelectedImage = data->image + 1;
    insert.item.lParam = reinterpret_cast<LPARAM>(data);
    data->item = Zuli::CTreeViewCtrlEx::InsertItem(insert);
    if (!data->item)
        return nullptr;
    IndexRecord(data);
    m_records[data] = std::move(fresh);
    m_touched.push_back(data->item);
    return data->item;
}

std::vector<TStrW> CPrivateFavoritesTreeView::SiblingLabels(HTREEITEM item, int kind)
{
    std::vector<HTREEITEM> siblings;
    CollectChildren(GetNextItem(item, TVGN_PARENT), siblings, false);
    std::vector<TStrW> labels;
    for (HTREEITEM sibling : siblings) {
        const FavoriteItemData* data = GetItemData(sibling);
        if (sibling != item && data && data->kind == kind)
            labels.push_back(data->label);
    }
    return labels;
}

void CPrivateFavoritesTreeView::CollectChildren(HTREEITEM item, std::vector<HTREEITEM>& list, bool allLevels)
{
    for (HTREEITEM child = GetNextItem(item, TVGN_CHILD); child; child = GetNextItem(child, TVGN_NEXT)) {
        const FavoriteItemData* data = GetItemData(child);
        if (data && data->kind == FAVKIND_OTHER)
            continue;
        list.push_back(child);
        if (allLevels)
            CollectChildren(child, list, true);
    }
}

TStrW CPrivateFavoritesTreeView::GetStorePath(HTREEITEM item, HTREEITEM root) const
{
    TStrW path;
    for (HTREEITEM parent = GetNextItem(item, TVGN_PARENT); parent && parent != root;
         parent = GetNextItem(parent, TVGN_PARENT)) {
        const FavoriteItemData* data = GetItemData(parent);
        const TStrW label = data ? data->label : TStrW();
        path = path.IsEmpty() ? label : label + L"/" + path;
    }
    return path;
}

int CALLBACK CPrivateFavoritesTreeView::CompareItems(LPARAM a, LPARAM b, LPARAM)
{
    const FavoriteItemData* first = reinterpret_cast<const FavoriteItemData*>(a);
    const FavoriteItemData* second = reinterpret_cast<const FavoriteItemData*>(b);
    if (!first || !second)
        return 0;
    if (first->kind != second->kind)
        return first->kind < second->kind ? -1 : 1;
    return CompareNoCase(first->label, second->label);
}

void CPrivateFavoritesTreeView::SortChildren(HTREEITEM item)
{
    TVSORTCB sort = {};
    sort.hParent = item;
    sort.lpfnCompare = &CompareItems;
    SendMessageW(m_hWnd, TVM_SORTCHILDRENCB, 0, reinterpret_cast<LPARAM>(&sort));
}

void CPrivateFavoritesTreeView::DeleteTreeItem(HTREEITEM item)
{
    if (!m_hWnd || !item)
        return;
    std::vector<HTREEITEM> gone;
    CollectChildren(item, gone, true);
    gone.push_back(item);
    for (HTREEITEM each : gone)
        DropRecord(GetItemData(each));
    SendMessageW(m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(item));
    if (item == m_privateRoot)
        m_privateRoot = nullptr;
    if (item == m_favoritesRoot)
        m_favoritesRoot = nullptr;
}

void CPrivateFavoritesTreeView::DeleteChildren(HTREEITEM item)
{
    if (!m_hWnd)
        return;
    while (HTREEITEM child = GetNextItem(item, TVGN_CHILD))
        DeleteTreeItem(child);
}

// ---- records

void CPrivateFavoritesTreeView::EnsureStoreFolders(HTREEITEM root, const wchar_t* folderPath, HTREEITEM& result)
{
    result = root;
    TStrW running;
    const TStrW path(folderPath ? folderPath : L"");
    int start = 0;
    const int length = path.GetLength();
    while (start <= length) {
        int end = path.Find(L"/", start);
        if (end < 0)
            end = length;
        const TStrW part = path.Mid(start, end - start);
        start = end + 1;
        if (part.IsEmpty())
            continue;
        running = running.IsEmpty() ? part : running + L"/" + part;
        HTREEITEM found = nullptr;
        if (FindChild(result, part, found, FAVKIND_STORE_FOLDER))
            m_touched.push_back(found); // a reload keeps it
        else
            found = InsertItem(result, FAVKIND_STORE_FOLDER, part, running, L"");
        if (!found)
            return;
        result = found;
    }
}

void CPrivateFavoritesTreeView::InsertRecord(HTREEITEM root, CPrivateFavoriteEntry& record)
{
    HTREEITEM parent = nullptr;
    const TStrW folder = record.GetFolder();
    EnsureStoreFolders(root, folder, parent);
    if (!parent)
        return;
    if (record.IsFolder())
        // the item is found by its label later; none without a window
        (void)InsertItem(parent, FAVKIND_STORE_FOLDER, record.GetName(), folder, L"");
    else
        // the item is found by its label later; none without a window
        (void)InsertItem(parent, FAVKIND_STORE_FAVORITE, record.GetName(), L"", record.GetUrl());
}

void CPrivateFavoritesTreeView::BuildDatabase(HTREEITEM root, CPrivateFavoritesDatabase& database)
{
    database.Reset();
    std::vector<HTREEITEM> items;
    CollectChildren(root, items, true);
    CPrivateFavoritesDatabase::CTitles ids;
    for (HTREEITEM item : items) {
        const FavoriteItemData* data = GetItemData(item);
        if (!data)
            continue;
        CPrivateFavoriteEntry record;
        if (data->kind == FAVKIND_STORE_FOLDER)
            record.SetFolderRecord(data->label, GetStorePath(item, root));
        else if (data->kind == FAVKIND_STORE_FAVORITE)
            record.SetFavoriteRecord(data->label, GetStorePath(item, root), data->url);
        else
            continue;
        (void)database.AddEntry(record, ids); // the index; a database after Reset has its list
    }
}

// ---- the store file

void CPrivateFavoritesTreeView::EnsurePasswordID(CPassword& password)
{
    if (password.GetID().IsEmpty())
        password.SetID(NewGuidString(false));
}

int CPrivateFavoritesTreeView::LoadStore(HTREEITEM root)
{
    CPassword password;
    CPrivateFavoritesDatabase database;
    if (m_store.GetPath().IsEmpty())
        return RESULT_PARAMETER_INVALID;
    if (!m_store.Exists()) {
        EnsurePasswordID(password);
        if (!m_prompt->AskStorePassword(password, STORE_PASSWORD_NEW, 0))
            return RESULT_ERROR;
        CProduct* product = m_ui.GetProductObject();
        const TStrW homepage = product ? product->GetStringProperty(kHomepageProperty, kDefaultHomepage)
                                       : TStrW(kDefaultHomepage);
        CPrivateFavoriteEntry home;
        home.SetFavoriteRecord(kHomepageName, L"", homepage);
        (void)database.AddEntry(home); // the index; a new database has its list
        if (m_store.Save(database, password) != RESULT_SUCCESS || !m_store.Exists())
            return RESULT_ERROR;
        return LoadStore(root);
    }
    m_store.DescribePassword(password);
    uint64_t digest = 0;
    if (const int read = m_watch.ReadAskingPassword(database, password, digest))
        return read;
    CStoreRecords records;
    ListRecords(database, records);
    for (const auto& record : records)
        InsertStoreRecord(root, record.first, record.second);
    SortChildren(root);
    if (root == m_privateRoot)
        m_store.SetBase(std::move(records), digest);
    return RESULT_SUCCESS;
}

void CPrivateFavoritesTreeView::InsertStoreRecord(HTREEITEM root, const CStoreRecordKey& key, const std::wstring& url)
{
    HTREEITEM parent = nullptr;
    EnsureStoreFolders(root, key.path.c_str(), parent);
    if (!parent)
        return;
    if (key.folder)
        // the item is found by its label later; none without a window
        (void)InsertItem(parent, FAVKIND_STORE_FOLDER, key.name.c_str(), key.path.c_str(), L"");
    else
        // the item is found by its label later; none without a window
        (void)InsertItem(parent, FAVKIND_STORE_FAVORITE, key.name.c_str(), L"", url.c_str());
}

void CPrivateFavoritesTreeView::ListShown(CStoreRecords& records)
{
    CPrivateFavoritesDatabase shown;
    BuildDatabase(m_privateRoot, shown);
    ListRecords(shown, records);
}

void CPrivateFavoritesTreeView::BuildShown(CPrivateFavoritesDatabase& database)
{
    SortChildren(m_privateRoot);
    BuildDatabase(m_privateRoot, database);
}

void CPrivateFavoritesTreeView::ShowMerged(const CStoreRecords& records)
{
    m_touched.clear();
    std::vector<HTREEITEM> noted;
    CollectChildren(m_privateRoot, noted, true);
    for (const auto& record : records)
        InsertStoreRecord(m_privateRoot, record.first, record.second);
    // the imported items stay where they are: reused by their own records
    ApplyReread(noted);
}

int CPrivateFavoritesTreeView::SaveStore(HTREEITEM root)
{
    CPassword password;
    if (!m_prompt->AskStorePassword(password, STORE_PASSWORD_NEW, 0))
        return RESULT_ERROR;
    CPrivateFavoritesDatabase database;
    BuildDatabase(root, database);
    const CStoreRecords base = m_store.GetBase();
    const uint64_t digest = m_store.GetDigest();
    const int result = m_store.Save(database, password);
    if (result != RESULT_SUCCESS) {
        m_prompt->ShowError(result);
        return RESULT_ERROR;
    }
    if (root != m_privateRoot)
        m_store.SetBase(base, digest); // not what the private branch shows
    return RESULT_SUCCESS;
}

int CPrivateFavoritesTreeView::CommitStore()
{
    FavoriteItemData* root = GetItemData(m_privateRoot);
    if (!root || !root->opened)
        return RESULT_SUCCESS;
    return m_watch.Commit(*this);
}

bool CPrivateFavoritesTreeView::CommitOrTakeBack()
{
    if (CommitStore() == RESULT_SUCCESS)
        return true;
    ShowMerged(m_store.GetBase());
    return false;
}

int CPrivateFavoritesTreeView::OpenStore(bool following)
{
    FavoriteItemData* root = GetItemData(m_privateRoot);
    if (!root)
        return RESULT_ERROR;
    if (root->opened)
        return RESULT_SUCCESS;
    m_passwordDialogs.SetFollowing(following);
    const int result = LoadStore(m_privateRoot);
    m_passwordDialogs.SetFollowing(false);
    m_watch.Restart();
    if (result != RESULT_SUCCESS) {
        if (!following)
            m_shared.SetLocked();
        return result;
    }
    root->opened = 1;
    root->expanded = 1;
    SendMessageW(m_hWnd, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(m_privateRoot));
    if (!following)
        m_shared.SetUnlocked();
    return RESULT_SUCCESS;
}

void CPrivateFavoritesTreeView::CloseStore()
{
    FavoriteItemData* root = GetItemData(m_privateRoot);
    if (!root || !root->opened)
        return;
    m_shared.SetPassword(L"");
    root->opened = 0;
    m_watch.Close();
    DeleteChildren(m_privateRoot);
    m_store.Forget();
}

void CPrivateFavoritesTreeView::ChangeStorePassword()
{
    const int wasUnlocked = m_shared.IsUnlocked();
    CPassword current;
    m_passwordDialogs.Publish(CPassword());
    CPrivateFavoritesDatabase records;
    CUI& ui = Dialogs();
    uint64_t digest = 0;
    if (m_watch.ReadAskingPassword(records, current, digest) != RESULT_SUCCESS) {
        m_shared.SetLocked();
        return;
    }
    m_passwordDialogs.Publish(CPassword());
    CPassword fresh(current);
    fresh.SetPassword(TStrW());
    if (!m_prompt->AskStorePassword(fresh, STORE_PASSWORD_NEW, 0)) {
        m_passwordDialogs.Publish(wasUnlocked ? current : CPassword());
        return;
    }
    // An open branch is the store's content; a closed one is what was just read with the old
    // password. Either is written under the new password before success is reported.
    FavoriteItemData* root = GetItemData(m_privateRoot);
    int result;
    if (root && root->opened) {
        result = CommitStore();
    } else {
        result = m_store.Save(records, fresh);
        if (result != RESULT_SUCCESS)
            m_prompt->ShowError(result);
    }
    if (result != RESULT_SUCCESS) {
        // the file still opens with the old password only
        m_passwordDialogs.Publish(wasUnlocked ? current : CPassword());
        return;
    }
    (void)ui.ShowInformation(ui.LoadString(L"IDS_PASSWORD_SUCCESS"), L"", 0); // a message; its button changes nothing
}

// ---- the favourites folder

void CPrivateFavoritesTreeView::WatchFolder(FavoriteItemData* data)
{
    if (data->change != INVALID_HANDLE_VALUE)
        FindCloseChangeNotification(data->change);
    data->change = INVALID_HANDLE_VALUE;
    if (!data->fullPath.IsEmpty())
        data->change = FindFirstChangeNotificationW(data->fullPath, FALSE, kFolderWatchFilter);
}

HTREEITEM CPrivateFavoritesTreeView::InsertDiskFolder(HTREEITEM parent, const wchar_t* label, const wchar_t* relativePath)
{
    HTREEITEM item = InsertItem(parent, FAVKIND_DISK_FOLDER, label, relativePath, L"");
    if (FavoriteItemData* data = GetItemData(item))
        WatchFolder(data);
    return item;
}

bool CPrivateFavoritesTreeView::ReadDiskFavorite(const TStrW& relative, TStrW& label, std::vector<wchar_t>& url) const
{
    const TStrW file = MakeBackslashPath(m_favoritesFolder + relative);
    label = relative.Mid(relative.ReverseFind(L'/') + 1);
    const int dot = label.ReverseFind(L'.');
    if (dot >= 0)
        label = label.Left(dot);
    url.assign(kUrlBufferSize, 0);
    GetPrivateProfileStringW(L"InternetShortcut", L"URL", L"", url.data(), kUrlBufferSize, file);
    return url[0] != 0;
}

int CPrivateFavoritesTreeView::InsertDiskFavorite(HTREEITEM parent, const wchar_t* relativePath)
{
    const TStrW relative(relativePath ? relativePath : L"");
    TStrW label;
    std::vector<wchar_t> url;
    if (!ReadDiskFavorite(relative, label, url))
        return RESULT_FILE_NOTFOUND;
    return InsertItem(parent, FAVKIND_DISK_FAVORITE, label, relative, url.data()) ? RESULT_SUCCESS : RESULT_ERROR;
}

void CPrivateFavoritesTreeView::FillFolder(HTREEITEM item, const wchar_t* relativePath)
{
    const TStrW relative(relativePath ? relativePath : L"");
    const TStrW folder = m_favoritesFolder + relative;
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(MakeBackslashPath(folder + L"*.*"), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    std::vector<TStrW> favorites;
    do {
        const wchar_t* name = entry.cFileName;
        if (!wcscmp(name, L".") || !wcscmp(name, L".."))
            continue;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            const TStrW below = relative + name + L"/";
            if (HTREEITEM child = InsertDiskFolder(item, name, below))
                FillFolder(child, below);
        } else if (EndsWithNoCase(name, L".url")) {
            favorites.push_back(relative + name);
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    for (const TStrW& favorite : favorites)
        (void)InsertDiskFavorite(item, favorite); // a file without an address is not shown
    SortChildren(item);
}

void CPrivateFavoritesTreeView::PollFolderChanges()
{
    std::vector<FavoriteItemData*> watched;
    for (const auto& record : m_records)
        if (record.second->change != INVALID_HANDLE_VALUE)
            watched.push_back(record.second.get());
    for (FavoriteItemData* data : watched) {
        // an earlier refresh may have taken this one out of the tree
        if (!m_records.count(data) || data->change == INVALID_HANDLE_VALUE)
            continue;
        if (WaitForSingleObject(data->change, 0) != WAIT_OBJECT_0)
            continue;
        FindNextChangeNotification(data->change);
        RefreshFolder(data);
    }
}

namespace {

// The items of before that after lacks, and the other way round.
void CompareItemLists(const std::vector<HTREEITEM>& before, const std::vector<HTREEITEM>& after,
                      std::vector<HTREEITEM>& gone, std::vector<HTREEITEM>& added)
{
    const std::unordered_set<HTREEITEM> was(before.begin(), before.end()), is(after.begin(), after.end());
    for (HTREEITEM item : before)
        if (!is.count(item))
            gone.push_back(item);
    for (HTREEITEM item : after)
        if (!was.count(item) && std::find(added.begin(), added.end(), item) == added.end())
            added.push_back(item);
}

} // namespace

void CPrivateFavoritesTreeView::RefreshFolder(FavoriteItemData* record)
{
    if (!record || !m_records.count(record))
        return;
    m_touched.clear();
    std::vector<HTREEITEM> noted;
    CollectChildren(record->item, noted, true);
    FillFolder(record->item, record->relativePath);
    ApplyReread(noted);
}

void CPrivateFavoritesTreeView::ApplyReread(const std::vector<HTREEITEM>& noted)
{
    std::vector<HTREEITEM> gone, added;
    CompareItemLists(noted, m_touched, gone, added);
    m_touched.clear();
    // each folder comes before its contents, which go with it
    std::unordered_set<HTREEITEM> deleted;
    for (HTREEITEM item : gone) {
        if (deleted.count(item))
            continue;
        std::vector<HTREEITEM> below;
        CollectChildren(item, below, true);
        deleted.insert(below.begin(), below.end());
        DeleteTreeItem(item);
    }
    if (!added.empty())
        ShowItem(added.front());
}

void CPrivateFavoritesTreeView::PollStoreChanges()
{
    if (!m_watch.Notified())
        return;
    // a closed branch shows nothing of the store: nothing to read, and nobody to ask for a password
    FavoriteItemData* root = GetItemData(m_privateRoot);
    if (!root || !root->opened)
        return;
    if (StoreFileDigest(m_store.GetPath()) == m_store.GetDigest())
        return; // the file this panel read or wrote last
    m_touched.clear();
    std::vector<HTREEITEM> noted;
    CollectChildren(m_privateRoot, noted, true);
    if (LoadStore(m_privateRoot) != RESULT_SUCCESS) {
        m_touched.clear();
        return; // what was shown stays
    }
    ApplyReread(noted);
}

// ---- opening

int CPrivateFavoritesTreeView::OpenFavorite(const wchar_t* url)
{
    if (m_browser) {
        const Com::CBstr address = Com::CBstr::Copy(url);
        VARIANT none;
        VariantInit(&none);
        const HRESULT hr = m_browser->Navigate(address.Get(), &none, &none, &none, &none);
        return SUCCEEDED(hr) ? RESULT_SUCCESS : RESULT_ERROR;
    }
    TStrW address;
    const int checked = MakeOpenableUrl(url, address);
    if (checked != RESULT_SUCCESS) {
        // a path or a program's address: the shell would run it
        CUI& ui = Dialogs();
        ui.ErrorDlg(ui.LoadString(L"IDS_ERROR"), checked);
        return checked;
    }
    return (g_opener ? g_opener : &OpenWithShell)(address);
}

// ---- window messages

bool CPrivateFavoritesTreeView::ReflectsNotification(int code)
{
    switch (UINT(code)) {
    case NM_CLICK:
    case TVN_ITEMEXPANDEDW:
    case TVN_ITEMEXPANDINGW:
    case TVN_DELETEITEMW:
    case TVN_BEGINLABELEDITW:
    case TVN_ENDLABELEDITW:
    case TVN_GETINFOTIPW:
    case TVN_KEYDOWN:
    case TVN_BEGINDRAGW:
        return true;
    default:
        return CTreeViewCtrlEx::ReflectsNotification(code);
    }
}

LRESULT CPrivateFavoritesTreeView::OnMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_SHOWWINDOW:
    case WM_LBUTTONDBLCLK:
        return 0;
    case WM_LBUTTONDOWN:
        // where a drag starts from: the drag image's hot spot
        m_pressPoint.x = short(LOWORD(lParam));
        m_pressPoint.y = short(HIWORD(lParam));
        break;
    case WM_MOUSEMOVE: {
        const POINT point = {short(LOWORD(lParam)), short(HIWORD(lParam))};
        if (DragMove(point))
            return 0;
        break;
    }
    case WM_LBUTTONUP:
        if (EndDrag())
            return 0;
        break;
    case WM_DESTROY:
        if (SUCCEEDED(m_dropRegistration))
            RevokeDragDrop(m_hWnd);
        m_dropRegistration = E_FAIL;
        break;
    case WM_TIMER:
        if (wParam == FAVTIMER_HOVER) {
            OnHoverTimer();
            return 0;
        }
        if (wParam != FAVTIMER_CHANGES)
            break;
        KillTimer(m_hWnd, FAVTIMER_CHANGES);
        PollFolderChanges();
        PollStoreChanges();
        if (m_hWnd)
            SetTimer(m_hWnd, FAVTIMER_CHANGES, 1000, nullptr);
        return 0;
    case WM_RBUTTONDOWN:
        OnRightButton();
        return 0;
    case WM_NOTIFY: {
        NMHDR* header = reinterpret_cast<NMHDR*>(lParam);
        if (!header || header->hwndFrom != m_hWnd)
            break;
        bool handled = true;
        const LRESULT result = OnNotifyFromTree(header, handled);
        if (handled)
            return result;
        break;
    }
    default:
        break;
    }
    SetHandled(false);
    return 0;
}

void CPrivateFavoritesTreeView::SetItemImages(FavoriteItemData* data, bool open)
{
    if (!data || !IsFolderKind(data->kind))
        return;
    const int image = data->image + (open ? 2 : 0);
    TVITEMW item = {};
    item.mask = TVIF_IMAGE | TVIF_SELECTEDIMAGE;
    item.hItem = data->item;
    item.iImage = image;
    item.iSelectedImage = image + 1;
    SendMessageW(m_hWnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
}

LRESULT CPrivateFavoritesTreeView::OnNotifyFromTree(NMHDR* header, bool& handled)
{
    switch (header->code) {
    case NM_CLICK:
        OnClick();
        return 0;
    case TVN_ITEMEXPANDINGW: {
        const NMTREEVIEWW* info = reinterpret_cast<const NMTREEVIEWW*>(header);
        FavoriteItemData* data = GetItemData(info->itemNew.hItem);
        if (data && (info->action & 0x0003) == TVE_EXPAND) {
            SetItemImages(data, true);
            if (info->itemNew.hItem == m_privateRoot)
                (void)OpenStore(); // a refused password leaves the branch closed, as shown
        }
        return FALSE;
    }
    case TVN_ITEMEXPANDEDW: {
        const NMTREEVIEWW* info = reinterpret_cast<const NMTREEVIEWW*>(header);
        if ((info->action & 0x0003) != TVE_EXPAND)
            SetItemImages(GetItemData(info->itemNew.hItem), false);
        return 0;
    }
    case TVN_DELETEITEMW: {
        const NMTREEVIEWW* info = reinterpret_cast<const NMTREEVIEWW*>(header);
        // compared as a key only: the record may be gone already
        auto* data = reinterpret_cast<FavoriteItemData*>(info->itemOld.lParam);
        if (m_records.count(data))
            DropRecord(data);
        return 0;
    }
    case TVN_BEGINLABELEDITW:
        // A click on the selected item would start an edit of its own: a click here opens a
        // favourite or opens and closes a folder, and renaming is asked for (F2, the menu).
        if (!m_editRequested)
            return TRUE;
        m_editAnswered = false;
        return 0;
    case TVN_BEGINDRAGW:
        BeginDrag(reinterpret_cast<const NMTREEVIEWW*>(header));
        return 0;
    case TVN_ENDLABELEDITW:
        // The edit box going away after a refusal ends the edit a second time (the control's
        // focus handling): one answer, and one error shown, per edit.
        if (m_editAnswered)
            return 0;
        m_editAnswered = true;
        return RenameItem(reinterpret_cast<const NMTVDISPINFOW*>(header));
    case TVN_GETINFOTIPW: {
        NMTVGETINFOTIPW* tip = reinterpret_cast<NMTVGETINFOTIPW*>(header);
        const FavoriteItemData* data = GetItemData(tip->hItem);
        if (data && IsFavoriteKind(data->kind) && tip->pszText && tip->cchTextMax > 0)
            lstrcpynW(tip->pszText, data->url.IsEmpty() ? L"" : data->url.GetBuffer(), tip->cchTextMax);
        return 0;
    }
    case TVN_KEYDOWN: {
        const NMTVKEYDOWN* key = reinterpret_cast<const NMTVKEYDOWN*>(header);
        HTREEITEM caret = GetNextItem(nullptr, TVGN_CARET);
        if (key->wVKey == VK_DELETE && caret)
            DeleteItem(caret);
        else if (key->wVKey == VK_F2 && caret)
            EditLabel(caret);
        return 0;
    }
    default:
        handled = false;
        return 0;
    }
}

void CPrivateFavoritesTreeView::OnClick()
{
    POINT point;
    GetCursorPos(&point);
    ScreenToClient(m_hWnd, &point);
    TVHITTESTINFO hit = {};
    hit.pt = point;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(m_hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (!item)
        return;
    SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item));
    FavoriteItemData* data = GetItemData(item);
    if (!data)
        return;
    if (IsFavoriteKind(data->kind)) {
        const TStrW url = data->url;
        (void)OpenFavorite(url); // a refused address was shown as an error
        return;
    }
    if (!IsFolderKind(data->kind))
        return;
    if (!data->expanded) {
        if (item == m_privateRoot)
            (void)OpenStore(); // a cancelled password leaves it closed below
        SetItemImages(data, true);
        SendMessageW(m_hWnd, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
        data->expanded = 1;
    } else {
        SetItemImages(data, true);
        SendMessageW(m_hWnd, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(item));
        data->expanded = 0;
    }
    if (!data->expanded || !GetNextItem(item, TVGN_CHILD)) {
        SendMessageW(m_hWnd, TVM_EXPAND, TVE_COLLAPSE, reinterpret_cast<LPARAM>(item));
        data->expanded = 0;
        SetItemImages(data, false);
    }
}

void CPrivateFavoritesTreeView::OnRightButton()
{
    POINT point;
    GetCursorPos(&point);
    TVHITTESTINFO hit = {};
    hit.pt = point;
    ScreenToClient(m_hWnd, &hit.pt);
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(m_hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (!item)
        return;
    SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
    SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item));
    ShowContextMenu(item, point);
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
}

// ---- commands

void CPrivateFavoritesTreeView::ShowItem(HTREEITEM item)
{
    SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item));
    SendMessageW(m_hWnd, TVM_ENSUREVISIBLE, 0, reinterpret_cast<LPARAM>(item));
    SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(item));
}

void CPrivateFavoritesTreeView::EditLabel(HTREEITEM item)
{
    const FavoriteItemData* data = GetItemData(item);
    if (!data || data->kind < FAVKIND_STORE_FOLDER || data->kind > FAVKIND_DISK_FAVORITE)
        return;
    SetFocus(m_hWnd);
    m_editRequested = true;
    SendMessageW(m_hWnd, TVM_EDITLABELW, 0, reinterpret_cast<LPARAM>(item));
    m_editRequested = false;
}

bool CPrivateFavoritesTreeView::StoreOpens()
{
    const FavoriteItemData* root = GetItemData(m_privateRoot);
    if (root && root->opened)
        return true;
    // unlocked elsewhere: the shared password opens it here without a question
    return OpenStore() == RESULT_SUCCESS;
}

void CPrivateFavoritesTreeView::AddFavorite(HTREEITEM item, const wchar_t* url, const wchar_t* name)
{
    CUI& ui = Dialogs();
    TStrW address(url ? url : L"");
    if (address.IsEmpty()) {
        TStrW typed;
        if (ui.GetTextFromUser(ui.LoadString(L"IDS_ENTER_NEW_URL"), typed, 0, L"") != RESULT_SUCCESS || typed.IsEmpty())
            return;
        address = typed;
    }
    if (item == m_privateRoot && !StoreOpens()) {
        // the plain folder only when the user agrees: it is not protected there
        if (ui.AskYesNo(ui.LoadString(L"IDS_FAVORITE_NOT_SECURE"), 0, kInsecureFavoriteKey, 0) != 1)
            return;
        item = m_favoritesRoot;
    }
    TStrW label(name ? name : L"");
    const bool fromUrl = label.IsEmpty();
    if (fromUrl)
        label = CFavoriteMoveRules::SanitizeName(address);
    FavoriteItemData* data = GetItemData(item);
    if (!data)
        return;
    if (data->kind == FAVKIND_STORE_FAVORITE || data->kind == FAVKIND_DISK_FAVORITE) {
        item = GetNextItem(item, TVGN_PARENT);
        data = GetItemData(item);
        if (!data)
            return;
    }
    HTREEITEM existing = nullptr;
    if (FindChild(item, label, existing)) {
        TStrW question;
        question.Format(ui.LoadString(L"IDS_OVERWRITE_ASK"), label.GetBuffer());
        if (ui.AskYesNo(question, 0, nullptr, 0) != 1)
            return;
        if (data->kind == FAVKIND_STORE_FOLDER)
            ShowItem(existing);
    }
    if (data->kind == FAVKIND_STORE_FOLDER) {
        HTREEITEM added = InsertItem(item, FAVKIND_STORE_FAVORITE, label, L"", address);
        if (!added)
            return;
        ShowItem(added);
        if (CommitOrTakeBack() && fromUrl)
            EditLabel(added);
    } else if (data->kind == FAVKIND_DISK_FOLDER) {
        // a name from outside (a page's title) must not lead the file out of its folder
        const TStrW file = data->fullPath + CFavoriteMoveRules::FileSafeName(label) + L".url";
        WritePrivateProfileStringW(L"InternetShortcut", L"URL", address, file);
        PollFolderChanges();
        SendMessageW(m_hWnd, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(item));
    }
}

void CPrivateFavoritesTreeView::DeleteItem(HTREEITEM item)
{
    FavoriteItemData* data = GetItemData(item);
    if (!data || item == m_privateRoot || item == m_favoritesRoot)
        return;
    if (IsStoreKind(data->kind)) {
        CUI& ui = Dialogs();
        TStrW question;
        question.Format(ui.LoadString(L"IDS_DELETE_QUESTION"), data->label.GetBuffer());
        if (ui.AskYesNo(question, 0, nullptr, 0) != 1)
            return;
        DeleteTreeItem(item);
        (void)CommitOrTakeBack(); // a refused delete shows the item again
        return;
    }
    if (data->kind != FAVKIND_DISK_FOLDER && data->kind != FAVKIND_DISK_FAVORITE)
        return;
    const TStrW path = WithoutTrailingSeparator(data->fullPath);
    std::vector<wchar_t> from(path.GetBuffer(), path.GetBuffer() + path.GetLength());
    from.push_back(0);
    from.push_back(0);
    SHFILEOPSTRUCTW operation = {};
    operation.hwnd = m_hWnd;
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.data();
    (void)(g_fileOperation ? g_fileOperation : &SHFileOperationW)(&operation); // the shell asks and tells
}

int CPrivateFavoritesTreeView::RenameItem(const NMTVDISPINFOW* info)
{
    if (!info || !info->item.pszText || !info->item.pszText[0])
        return 0;
    FavoriteItemData* data = GetItemData(info->item.hItem);
    if (!data)
        return 0;
    const TStrW text(info->item.pszText);
    switch (data->kind) {
    case FAVKIND_STORE_FOLDER:
    case FAVKIND_STORE_FAVORITE: {
        const int refused = CFavoriteMoveRules::CheckStoreRename(data->kind == FAVKIND_STORE_FOLDER, text,
                                                                 SiblingLabels(data->item, data->kind));
        if (refused != RESULT_SUCCESS) {
            Dialogs().ErrorDlg(L"", refused);
            return 0;
        }
        const TStrW previous = data->label;
        SetLabel(data, text);
        TVITEMW item = {};
        item.mask = TVIF_TEXT;
        item.hItem = data->item;
        item.pszText = const_cast<wchar_t*>(data->label.GetBuffer());
        SendMessageW(m_hWnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        if (CommitStore() != RESULT_SUCCESS) {
            // the store keeps the old name (the failure shown), and so does the item: it stays
            // in place here, as the control still ends its edit on it
            if (!m_records.count(data))
                return 0; // gone with what another panel wrote
            SetLabel(data, previous);
            item.pszText = const_cast<wchar_t*>(data->label.GetBuffer());
            SendMessageW(m_hWnd, TVM_SETITEMW, 0, reinterpret_cast<LPARAM>(&item));
            return 0;
        }
        return 1;
    }
    case FAVKIND_DISK_FOLDER: {
        const int result = kwz_RenameFolder(WithoutTrailingSeparator(data->fullPath), CFavoriteMoveRules::SanitizeName(text));
        if (result != RESULT_SUCCESS) {
            Dialogs().ErrorDlg(L"", result);
            return 0; // the folder keeps its name, and so does the item
        }
        return 1;
    }
    case FAVKIND_DISK_FAVORITE: {
        const int dot = data->relativePath.ReverseFind(L'.');
        const int slash = data->relativePath.ReverseFind(L'/');
        const TStrW extension = dot > slash ? data->relativePath.Mid(dot) : TStrW();
        return Encryption::RenameFileInFolder(data->fullPath, CFavoriteMoveRules::SanitizeName(text) + extension) == RESULT_SUCCESS ? 1 : 0;
    }
    default:
        return 0;
    }
}

void CPrivateFavoritesTreeView::EditFavoriteUrl(HTREEITEM item)
{
    FavoriteItemData* data = GetItemData(item);
    if (!data || !IsFavoriteKind(data->kind))
        return;
    CUI& ui = Dialogs();
    TStrW prompt;
    prompt.Format(ui.LoadString(L"IDS_ENTER_URL"), data->label.GetBuffer());
    TStrW value = data->url;
    if (ui.GetTextFromUser(prompt, value, 0, L"") != RESULT_SUCCESS)
        return;
    if (!m_records.count(data))
        return;
    if (data->kind == FAVKIND_STORE_FAVORITE) {
        data->url = value;
        (void)CommitOrTakeBack(); // a refused address shows the stored one again
    } else {
        WritePrivateProfileStringW(L"InternetShortcut", L"URL", value, data->fullPath);
    }
}

void CPrivateFavoritesTreeView::NewFolder(HTREEITEM item)
{
    FavoriteItemData* data = GetItemData(item);
    if (!data || !IsStoreKind(data->kind))
        return;
    CUI& ui = Dialogs();
    TStrW name = ui.LoadString(L"IDS_NEW_FOLDER");
    if (data->kind == FAVKIND_STORE_FAVORITE) {
        item = GetNextItem(item, TVGN_PARENT);
        data = GetItemData(item);
        if (!data)
            return;
    }
    if (item == m_privateRoot && !StoreOpens())
        return;
    HTREEITEM existing = nullptr;
    while (FindChild(item, name, existing))
        name = MakeNextTitle(name);
    const TStrW path = item == m_privateRoot ? TStrW() : GetStorePath(item, m_privateRoot);
    const TStrW folder = item == m_privateRoot ? TStrW() : (path.IsEmpty() ? data->label : path + L"/" + data->label);
    HTREEITEM added = InsertItem(item, FAVKIND_STORE_FOLDER, name, folder, L"");
    if (!added)
        return;
    ShowItem(added);
    if (CommitOrTakeBack())
        EditLabel(added);
}

// ---- menus

void CPrivateFavoritesTreeView::ShowContextMenu(HTREEITEM item, POINT screen)
{
    const FavoriteItemData* data = GetItemData(item);
    if (!data)
        return;
    if (IsStoreKind(data->kind))
        ShowItemMenu(item, screen);
    else if (item != m_favoritesRoot && (data->kind == FAVKIND_DISK_FOLDER || data->kind == FAVKIND_DISK_FAVORITE))
        // no menu when the shell has none for the path
        (void)ShowShellMenu(m_hWnd, WithoutTrailingSeparator(data->fullPath), screen);
}

void CPrivateFavoritesTreeView::BuildItemMenu(HTREEITEM item, CImageListMenu& menu)
{
    const FavoriteItemData* data = GetItemData(item);
    if (!data)
        return;
    CUI& ui = Dialogs();
    const bool favorite = data->kind == FAVKIND_STORE_FAVORITE;
    const bool root = item == m_privateRoot;
    if (favorite) {
        menu.AddItem(FAVCMD_OPEN, ui.LoadString(L"IDS_OPEN"), 12);
        menu.AddSeparator();
    }
    menu.AddItem(FAVCMD_NEW_FOLDER, ui.LoadString(L"IDS_CREATE_FOLDER"), 8);
    if (root)
        return;
    menu.AddSeparator();
    menu.AddItem(FAVCMD_DELETE, ui.LoadString(L"IDS_DELETE"), 10);
    menu.AddItem(FAVCMD_RENAME, ui.LoadString(L"IDS_RENAME"), 3);
    if (favorite) {
        menu.AddSeparator();
        menu.AddItem(FAVCMD_EDIT_URL, ui.LoadString(L"IDS_EDIT"), 5);
    }
}

void CPrivateFavoritesTreeView::ShowItemMenu(HTREEITEM item, POINT screen)
{
    int command = 0;
    {
        CImageListMenu menu(CreatePopupMenu(), m_menuCold, m_menuHot);
        BuildItemMenu(item, menu);
        command = menu.Track(m_hWnd, screen);
    }
    RunItemCommand(item, command);
}

void CPrivateFavoritesTreeView::RunItemCommand(HTREEITEM item, int command)
{
    FavoriteItemData* data = GetItemData(item);
    if (!data)
        return;
    switch (command) {
    case FAVCMD_DELETE:
        DeleteItem(item);
        break;
    case FAVCMD_RENAME:
        EditLabel(item);
        break;
    case FAVCMD_NEW_FOLDER:
        NewFolder(item);
        break;
    case FAVCMD_EDIT_URL:
        EditFavoriteUrl(item);
        break;
    case FAVCMD_OPEN: {
        const TStrW url = data->url;
        (void)OpenFavorite(url); // a refused address was shown as an error
        break;
    }
    default:
        break;
    }
}

bool CPrivateFavoritesTreeView::ShowShellMenu(HWND owner, const wchar_t* path, POINT screen)
{
    wchar_t full[MAX_PATH] = {};
    if (!path || !GetFullPathNameW(path, MAX_PATH, full, nullptr))
        return false;
    Com::TComPtr<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.Receive())) || !desktop)
        return false;
    LPITEMIDLIST list = nullptr;
    if (FAILED(desktop->ParseDisplayName(owner, nullptr, full, nullptr, &list, nullptr)) || !list)
        return false;
    bool shown = false;
    // bind the folders of every entry but the last in turn
    Com::TComPtr<IShellFolder> folder = Com::TComPtr<IShellFolder>::Share(desktop.Get());
    LPITEMIDLIST entry = list;
    while (folder && entry->mkid.cb) {
        LPITEMIDLIST next = reinterpret_cast<LPITEMIDLIST>(reinterpret_cast<BYTE*>(entry) + entry->mkid.cb);
        if (!next->mkid.cb)
            break;
        // the single entry as a list of its own
        std::vector<BYTE> single(entry->mkid.cb + sizeof(USHORT), 0);
        memcpy(single.data(), entry, entry->mkid.cb);
        Com::TComPtr<IShellFolder> inner;
        const HRESULT hr = folder->BindToObject(reinterpret_cast<LPCITEMIDLIST>(single.data()), nullptr,
                                                IID_IShellFolder, inner.ReceiveVoid());
        if (FAILED(hr))
            inner.Detach(); // what a failing call left in the slot is no reference
        folder = std::move(inner);
        entry = next;
    }
    if (folder && entry->mkid.cb) {
        std::vector<BYTE> last(entry->mkid.cb + sizeof(USHORT), 0);
        memcpy(last.data(), entry, entry->mkid.cb);
        LPCITEMIDLIST child = reinterpret_cast<LPCITEMIDLIST>(last.data());
        Com::TComPtr<IContextMenu> menu;
        if (SUCCEEDED(folder->GetUIObjectOf(owner, 1, &child, IID_IContextMenu, nullptr, menu.ReceiveVoid())) &&
            menu) {
            HMENU popup = CreatePopupMenu();
            if (popup && SUCCEEDED(menu->QueryContextMenu(popup, 0, 1, 0x7FFF, CMF_EXPLORE))) {
                shown = true;
                const int command =
                    int(TrackPopupMenu(popup, TPM_RETURNCMD | TPM_RIGHTBUTTON, screen.x, screen.y, 0, owner, nullptr));
                if (command > 0) {
                    CMINVOKECOMMANDINFO invoke = {};
                    invoke.cbSize = sizeof(invoke); // 36 bytes in the 32-bit build
                    invoke.hwnd = owner;
                    invoke.lpVerb = MAKEINTRESOURCEA(command - 1);
                    invoke.nShow = SW_SHOWNORMAL;
                    (void)menu->InvokeCommand(&invoke); // the shell reports its own failures
                }
            }
            if (popup)
                DestroyMenu(popup);
        }
    }
    folder.Reset();
    CoTaskMemFree(list);
    return shown;
}

// ---- the panel's settings menu and the browser's page

void CPrivateFavoritesTreeView::BuildSettingsMenu(CImageListMenu& menu)
{
    CUI& ui = Dialogs();
    const bool storeExists = !m_store.GetPath().IsEmpty() && IsFile(m_store.GetPath());
    if (storeExists)
        menu.AddItem(106, ui.LoadString(L"IDS_PASSWORD"), 2);
    menu.AddSeparator();
    menu.AddItem(104, ui.LoadString(L"IDS_CONVERT"), 9);
    if (storeExists)
        menu.AddItem(105, ui.LoadString(L"IDS_JOQ_DECRYPT_FAVORITES"), 13);
}

int CPrivateFavoritesTreeView::ShowSettingsMenu(int x, int y)
{
    SetCursor(LoadCursorW(nullptr, IDC_ARROW));
    CImageListMenu menu(CreatePopupMenu(), m_menuCold, m_menuHot);
    BuildSettingsMenu(menu);
    return menu.Track(m_hWnd, POINT{x, y});
}

namespace {

// A property of the browser as text; empty when it has none.
TStrW BrowserText(IWebBrowser2* browser, HRESULT (STDMETHODCALLTYPE IWebBrowser2::*get)(BSTR*))
{
    Com::CBstr value;
    TStrW text;
    if (SUCCEEDED((browser->*get)(value.Receive())) && value)
        text = value.Get();
    return text;
}

} // namespace

void CPrivateFavoritesTreeView::AddFavoriteFromBrowser()
{
    TStrW url, name;
    if (m_browser) {
        url = BrowserText(m_browser, &IWebBrowser2::get_LocationURL);
        if (url.IsEmpty())
            return;
        name = CFavoriteMoveRules::SanitizeName(BrowserText(m_browser, &IWebBrowser2::get_LocationName));
        if (name.IsEmpty())
            name = CFavoriteMoveRules::SanitizeName(url);
    }
    HTREEITEM target = GetNextItem(nullptr, TVGN_CARET);
    if (!target)
        target = m_privateRoot;
    AddFavorite(target, url, name);
}

} // namespace PrivateFavorites
} // namespace Velmorak
