// CPrivateFavoritesTreeView: the items of the tree and the private favorites store.
#include "features/privatefavorites/store/PrivateFavoritesTreeView.h"
#include "core/base/Result.h"
#include "core/files/DirectoryWalk.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/system/Guid.h"
#include "core/text/TextConversion.h"
#include "crypto/format/EncryptedFile.h"
#include "crypto/format/PasswordValidatorZUB.h"
#include "features/privatefavorites/store/EncryptedVariant.h"
#include "features/privatefavorites/store/FavoritesDatabase.h"
#include "product/framework/Product.h"
#include "product/ui/KeyDeviceService.h"
#include "product/ui/PasswordService.h"

namespace Velmorak {
namespace PrivateFavorites {

namespace {

const wchar_t kHomepageProperty[] = L"PrivateFavorites_strHomepage";
const wchar_t kDefaultHomepage[] = L"http://www.velmorak.com/";
const wchar_t kHomepageName[] = L"Velmorak Homepage";
// File name, folder name, attributes, size, last write.
const DWORD kStoreWatchFilter = 31;

bool IsWrongPassword(int result) { return result == RESULT_ENCRYPTION_PASSWORD || result == RESULT_CHECKSUM_ERROR; }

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

} // namespace

CPrivateFavoritesTreeView::CPrivateFavoritesTreeView() = default;

CPrivateFavoritesTreeView::~CPrivateFavoritesTreeView()
{
    CloseStoreWatch();
    DestroyTree();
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
    if (!Create(parent, &r, L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP | TVS_HASBUTTONS | TVS_HASLINES | TVS_LINESATROOT))
        return nullptr;
    return m_hWnd;
}

void CPrivateFavoritesTreeView::Setup()
{
    m_privateRoot = InsertItem(TVI_ROOT, FAVKIND_STORE_FOLDER, m_ui.LoadString(L"IDS_PRIVATE_FAVORITES"), L"", L"");
}

void CPrivateFavoritesTreeView::DestroyTree()
{
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
    m_hWnd = nullptr;
    m_privateRoot = nullptr;
    m_records.clear();
}

void CPrivateFavoritesTreeView::SetStorePath(const wchar_t* path) { m_storePath = MakeSlashPath(path ? path : L""); }

TStrW CPrivateFavoritesTreeView::GetStoreFolder() const
{
    TStrW path = MakeBackslashPath(m_storePath);
    const int slash = path.ReverseFind(L'\\');
    return slash >= 0 ? path.Left(slash) : TStrW();
}

CUI& CPrivateFavoritesTreeView::Dialogs()
{
    CProduct* product = m_ui.GetProductObject();
    CUI* service = product ? product->GetUI() : nullptr;
    return service ? *service : m_ui;
}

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

bool CPrivateFavoritesTreeView::FindChild(HTREEITEM parent, const wchar_t* label, HTREEITEM& found, int kind)
{
    found = nullptr;
    for (HTREEITEM child = GetNextItem(parent, TVGN_CHILD); child; child = GetNextItem(child, TVGN_NEXT)) {
        const FavoriteItemData* data = GetItemData(child);
        if (!data || data->label.Compare(label ? label : L"") != 0)
            continue;
        if (kind && data->kind != kind)
            continue;
        found = child;
        return true;
    }
    return false;
}

HTREEITEM CPrivateFavoritesTreeView::InsertItem(HTREEITEM parent, int kind, const wchar_t* label,
                                                const wchar_t* relativePath, const wchar_t* url)
{
    if (!m_hWnd)
        return nullptr;
    HTREEITEM existing = nullptr;
    // Only an item of the same kind is the same thing: a store folder and a store favourite may
    // share a label.
    FavoriteItemData* data = FindChild(parent, label, existing, kind) ? GetItemData(existing) : nullptr;
    const bool reused = data != nullptr;
    if (!reused) {
        m_records.push_back(std::unique_ptr<FavoriteItemData>(new FavoriteItemData));
        data = m_records.back().get();
    }
    data->tree = this;
    data->kind = kind;
    data->relativePath = relativePath ? relativePath : L"";
    data->label = label ? label : L"";
    data->url = url ? url : L"";
    data->image = ClosedImageOfKind(kind);
    if (reused)
        return data->item;
    TVINSERTSTRUCTW insert = {};
    insert.hParent = parent;
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT | TVIF_IMAGE | TVIF_SELECTEDIMAGE | TVIF_PARAM;
    insert.item.pszText = const_cast<wchar_t*>(data->label.GetBuffer() ? data->label.GetBuffer() : L"");
    insert.item.iImage = data->image;
    insert.item.iSelectedImage = data->image + 1;
    insert.item.lParam = reinterpret_cast<LPARAM>(data);
    data->item = Zuli::CTreeViewCtrlEx::InsertItem(insert);
    if (!data->item) {
        m_records.pop_back();
        return nullptr;
    }
    return data->item;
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

void CPrivateFavoritesTreeView::ForgetRecords(HTREEITEM item)
{
    std::vector<HTREEITEM> gone;
    CollectChildren(item, gone, true);
    for (HTREEITEM child : gone) {
        const FavoriteItemData* data = GetItemData(child);
        for (auto at = m_records.begin(); at != m_records.end(); ++at) {
            if (at->get() == data) {
                m_records.erase(at);
                break;
            }
        }
    }
}

void CPrivateFavoritesTreeView::DeleteChildren(HTREEITEM item)
{
    if (!m_hWnd)
        return;
    ForgetRecords(item);
    while (HTREEITEM child = GetNextItem(item, TVGN_CHILD))
        SendMessageW(m_hWnd, TVM_DELETEITEM, 0, reinterpret_cast<LPARAM>(child));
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
        if (!FindChild(result, part, found, FAVKIND_STORE_FOLDER))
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
        (void)InsertItem(parent, FAVKIND_STORE_FOLDER, record.GetName(), folder, L"");
    else
        (void)InsertItem(parent, FAVKIND_STORE_FAVORITE, record.GetName(), L"", record.GetUrl());
}

void CPrivateFavoritesTreeView::BuildDatabase(HTREEITEM root, CPrivateFavoritesDatabase& database)
{
    database.Reset();
    std::vector<HTREEITEM> items;
    CollectChildren(root, items, true);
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
        (void)database.AddEntry(record);
    }
}

// ---- the store file

void CPrivateFavoritesTreeView::EnsurePasswordID(CPassword& password)
{
    if (password.GetID().IsEmpty())
        password.SetID(NewGuidString(false));
}

void CPrivateFavoritesTreeView::PublishPassword(const CPassword& password) { m_shared.SetPassword(password.GetPassword()); }

int CPrivateFavoritesTreeView::AskStorePassword(CPassword& password, int mode, int attempt)
{
    if (password.GetID().IsEmpty()) {
        if (IsFile(m_storePath))
            (void)Encryption::QALT::ReadPasswordInfo(m_storePath, password);
        EnsurePasswordID(password);
    }
    password.SetPassword(TStrW());
    TStrW shared;
    m_shared.GetPassword(shared);
    if (!shared.IsEmpty()) {
        password.SetPassword(shared);
        return 1;
    }
    CUI& ui = Dialogs();
    int result;
    if (mode == STORE_PASSWORD_EXISTING) {
        if (attempt > 0)
            (void)ui.ShowInformation(ui.LoadString(L"IDS_INVALID_PASSWORD"), L"", 0);
        Encryption::CPasswordValidatorZUB validator(m_storePath);
        result = ui.GetPasswordDlg(ui.LoadString(L"IDS_GET_PASSWORD"), password, &validator, CGetPasswordOptions());
    } else {
        CProduct* product = m_ui.GetProductObject();
        result = ui.GetNewPasswordDlg(ui.LoadString(L"IDS_SET_PASSWORD"), password,
                                      product ? product->GetPasswordPolicy() : nullptr, CNewPasswordOptions());
    }
    if (result != RESULT_SUCCESS || password.GetPassword().IsEmpty())
        return 0;
    PublishPassword(password);
    return 1;
}

int CPrivateFavoritesTreeView::LoadStore(HTREEITEM root, const wchar_t* path)
{
    CPassword password;
    CPrivateFavoritesDatabase database;
    const TStrW file = MakeSlashPath(path ? path : L"");
    if (file.IsEmpty())
        return RESULT_PARAMETER_INVALID;
    if (!IsFile(file)) {
        EnsurePasswordID(password);
        if (!AskStorePassword(password, STORE_PASSWORD_NEW, 0))
            return RESULT_ERROR;
        CProduct* product = m_ui.GetProductObject();
        const TStrW homepage = product ? product->GetStringProperty(kHomepageProperty, kDefaultHomepage)
                                       : TStrW(kDefaultHomepage);
        CPrivateFavoriteEntry home;
        home.SetFavoriteRecord(kHomepageName, L"", homepage);
        (void)database.AddEntry(home);
        (void)CreateDirectoryTree(GetFileObjectPathComponent(file)); // the write says when it is missing
        const int written = SaveVariantEncrypted(database, file, password);
        if (written != RESULT_SUCCESS || !IsFile(file))
            return RESULT_ERROR;
        return LoadStore(root, file);
    }
    (void)Encryption::QALT::ReadPasswordInfo(file, password);
    EnsurePasswordID(password);
    if (const int read = ReadStoreAskingPassword(database, file, password))
        return read;
    CVariantContainer entries;
    database.GetEntries(entries);
    const int count = entries.GetCount();
    for (int i = 0; i < count; ++i) {
        CPrivateFavoriteEntry record;
        record.Copy(entries.GetAt(i));
        InsertRecord(root, record);
    }
    SortChildren(root);
    return RESULT_SUCCESS;
}

int CPrivateFavoritesTreeView::ReadStoreAskingPassword(CPrivateFavoritesDatabase& database, const wchar_t* file,
                                                       CPassword& password)
{
    for (int attempt = 0;; ++attempt) {
        if (!AskStorePassword(password, STORE_PASSWORD_EXISTING, attempt))
            return RESULT_ERROR;
        int result = LoadVariantEncrypted(database, file, password);
        if (result == RESULT_SUCCESS && !database.IsValid())
            result = RESULT_FORMAT_INVALID;
        if (IsWrongPassword(result)) {
            PublishPassword(CPassword());
            continue;
        }
        if (result != RESULT_SUCCESS) {
            CUI& ui = Dialogs();
            ui.ErrorDlg(ui.LoadString(L"IDS_ERROR"), result);
        }
        return result;
    }
}

int CPrivateFavoritesTreeView::WriteStoreFile(const wchar_t* path, CPrivateFavoritesDatabase& database,
                                              const CPassword& password)
{
    const TStrW file = MakeSlashPath(path ? path : L"");
    const TStrW folder = MakeBackslashPath(GetFileObjectPathComponent(file));
    wchar_t reserved[MAX_PATH + 1] = {};
    if (folder.IsEmpty() || !GetTempFileNameW(folder, L"joq", 0, reserved))
        return RESULT_FILE_CREATE_ERROR;
    // The reserved name only finds a free name; the new store is written beside it, complete,
    // before it replaces the old one.
    (void)DeleteFileW(reserved);
    const TStrW target = TStrW(reserved) + L".zub";
    int result = SaveVariantEncrypted(database, MakeSlashPath(target), password);
    if (result == RESULT_SUCCESS &&
        !MoveFileExW(target, MakeBackslashPath(file),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_COPY_ALLOWED | MOVEFILE_WRITE_THROUGH))
        result = RESULT_FILE_RENAME_ERROR;
    if (result != RESULT_SUCCESS) {
        // the encrypted file's own temporary name too, which a failed rename leaves
        (void)DeleteFileW(target + L".tmp");
        (void)DeleteFileW(target);
    }
    return result;
}

int CPrivateFavoritesTreeView::SaveStore(HTREEITEM root, const wchar_t* path)
{
    CPassword password;
    if (!AskStorePassword(password, STORE_PASSWORD_NEW, 0))
        return RESULT_ERROR;
    CPrivateFavoritesDatabase database;
    BuildDatabase(root, database);
    const int result = WriteStoreFile(path, database, password);
    if (result != RESULT_SUCCESS) {
        CUI& ui = Dialogs();
        ui.ErrorDlg(ui.LoadString(L"IDS_ERROR"), result);
        return RESULT_ERROR;
    }
    return RESULT_SUCCESS;
}

void CPrivateFavoritesTreeView::CloseStoreWatch()
{
    if (m_storeWatch != INVALID_HANDLE_VALUE)
        FindCloseChangeNotification(m_storeWatch);
    m_storeWatch = INVALID_HANDLE_VALUE;
}

void CPrivateFavoritesTreeView::RestartStoreWatch()
{
    CloseStoreWatch();
    const TStrW folder = GetStoreFolder();
    if (!folder.IsEmpty())
        m_storeWatch = FindFirstChangeNotificationW(folder, FALSE, kStoreWatchFilter);
}

int CPrivateFavoritesTreeView::CommitStore()
{
    FavoriteItemData* root = GetItemData(m_privateRoot);
    if (!root || !root->opened)
        return RESULT_SUCCESS;
    SortChildren(m_privateRoot);
    // the panel must not take its own write for somebody else's
    CloseStoreWatch();
    const int result = SaveStore(m_privateRoot, m_storePath);
    RestartStoreWatch();
    return result;
}

int CPrivateFavoritesTreeView::OpenStore()
{
    FavoriteItemData* root = GetItemData(m_privateRoot);
    if (!root)
        return RESULT_ERROR;
    if (root->opened)
        return RESULT_SUCCESS;
    const int result = LoadStore(m_privateRoot, m_storePath);
    RestartStoreWatch();
    if (result != RESULT_SUCCESS) {
        m_shared.SetLocked();
        return result;
    }
    root->opened = 1;
    root->expanded = 1;
    SendMessageW(m_hWnd, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(m_privateRoot));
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
    CloseStoreWatch();
    DeleteChildren(m_privateRoot);
}

void CPrivateFavoritesTreeView::ChangeStorePassword()
{
    const int wasUnlocked = m_shared.IsUnlocked();
    CPassword current;
    PublishPassword(CPassword());
    CPrivateFavoritesDatabase records;
    CUI& ui = Dialogs();
    if (ReadStoreAskingPassword(records, m_storePath, current) != RESULT_SUCCESS) {
        m_shared.SetLocked();
        return;
    }
    PublishPassword(CPassword());
    CPassword fresh(current);
    fresh.SetPassword(TStrW());
    if (!AskStorePassword(fresh, STORE_PASSWORD_NEW, 0)) {
        PublishPassword(wasUnlocked ? current : CPassword());
        return;
    }
    // An open branch is the store's content; a closed one is what was just read with the old
    // password. Either is written under the new password before success is reported.
    FavoriteItemData* root = GetItemData(m_privateRoot);
    int result;
    if (root && root->opened) {
        result = CommitStore();
    } else {
        result = WriteStoreFile(m_storePath, records, fresh);
        if (result != RESULT_SUCCESS)
            ui.ErrorDlg(ui.LoadString(L"IDS_ERROR"), result);
    }
    if (result != RESULT_SUCCESS) {
        // the file still opens with the old password only
        PublishPassword(wasUnlocked ? current : CPassword());
        return;
    }
    (void)ui.ShowInformation(ui.LoadString(L"IDS_PASSWORD_SUCCESS"), L"", 0);
}

} // namespace PrivateFavorites
} // namespace Velmorak
