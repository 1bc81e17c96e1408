// CPrivateFavoritesTreeView: moving favourites between and within the two branches, dragging
// inside the tree, the convert and decrypt commands, and addresses dropped from other programs.
#include "features/privatefavorites/store/PrivateFavoritesTreeView.h"
#include "features/privatefavorites/store/FavoriteMoveRules.h"
#include "core/base/Result.h"
#include "core/com/Bstr.h"
#include "core/files/Path.h"
#include "core/text/TextConversion.h"
#include <cstring>
#include <string>
#include <unordered_set>

namespace Velmorak {
namespace PrivateFavorites {

namespace {

bool IsStoreItemKind(int kind) { return kind == FAVKIND_STORE_FOLDER || kind == FAVKIND_STORE_FAVORITE; }
bool IsFavoriteItemKind(int kind) { return kind == FAVKIND_STORE_FAVORITE || kind == FAVKIND_DISK_FAVORITE; }
bool IsFolderItemKind(int kind) { return kind == FAVKIND_STORE_FOLDER || kind == FAVKIND_DISK_FOLDER; }

bool PathExists(const TStrW& path) { return GetFileAttributesW(path) != INVALID_FILE_ATTRIBUTES; }

} // namespace

TStrW CPrivateFavoritesTreeView::ExportedPath(HTREEITEM item, const wchar_t* folder) const
{
    const FavoriteItemData* data = GetItemData(item);
    if (!data)
        return TStrW();
    return CFavoriteMoveRules::ExportedPath(folder, data->label, data->kind == FAVKIND_STORE_FAVORITE);
}

int CPrivateFavoritesTreeView::MoveOperation(HTREEITEM source, HTREEITEM target)
{
    const FavoriteItemData* from = GetItemData(source);
    const FavoriteItemData* to = GetItemData(target);
    if (!from || !to || from->kind < 0 || from->kind > 5 || to->kind < 0 || to->kind > 5)
        return FAVMOVE_NONE;
    return m_moveTable[from->kind][to->kind];
}

bool CPrivateFavoritesTreeView::CanDrop(HTREEITEM source, HTREEITEM target)
{
    if (!m_hWnd || !source || !target || source == target)
        return false;
    if (MoveOperation(source, target) == FAVMOVE_NONE)
        return false;
    for (HTREEITEM above = GetNextItem(target, TVGN_PARENT); above; above = GetNextItem(above, TVGN_PARENT))
        if (above == source)
            return false;
    if (!GetNextItem(source, TVGN_PARENT))
        return false; // the roots stay
    if (target == m_privateRoot && !m_shared.IsUnlocked())
        return false;
    return true;
}

int CPrivateFavoritesTreeView::MoveItem(HTREEITEM source, HTREEITEM target, int save)
{
    if (!CanDrop(source, target))
        return 0;
    int operation = MoveOperation(source, target);
    if (operation == FAVMOVE_BESIDE_DISK_FAVORITE || operation == FAVMOVE_BESIDE_STORE_FAVORITE) {
        target = GetNextItem(target, TVGN_PARENT);
        operation = operation == FAVMOVE_BESIDE_DISK_FAVORITE ? FAVMOVE_INTO_DISK_FOLDER : FAVMOVE_INTO_STORE_FOLDER;
    }
    FavoriteItemData* from = GetItemData(source);
    FavoriteItemData* to = GetItemData(target);
    if (!from || !to)
        return 0;
    if (GetNextItem(source, TVGN_PARENT) == target)
        return 1;
    // Into the store only while it is open here: taking files into a branch that is not
    // written would lose them.
    if (operation == FAVMOVE_INTO_STORE_FOLDER && !StoreOpens())
        return 0;
    // A store item going to disk clashes with what the file system takes for the same name: it
    // compares without regard to case, and its names are made safe first ("x?y" and "x*y" are
    // both "x-y"). The tree's labels may not show that file yet.
    const bool exporting = operation == FAVMOVE_INTO_DISK_FOLDER && IsStoreItemKind(from->kind);
    HTREEITEM existing = nullptr;
    const bool clash = exporting ? PathExists(ExportedPath(source, to->fullPath)) : FindChild(target, from->label, existing);
    if (clash) {
        CUI& ui = Dialogs();
        TStrW question;
        question.Format(ui.LoadString(L"IDS_OVERWRITE_ASK"), from->label.GetBuffer());
        if (ui.AskYesNo(question, 0, nullptr, 0) != 1)
            return 1;
        if (existing)
            ShowItem(existing);
    }
    if (operation == FAVMOVE_INTO_DISK_FOLDER) {
        const TStrW folder = WithoutTrailingSeparators(to->fullPath);
        if (IsStoreItemKind(from->kind)) {
            // what could not be written stays in the store
            (void)ExportToFiles(source, folder, clash);
            if (save) {
                (void)SaveMoves(); // a failure is shown, and the imports are taken back inside
                PollFolderChanges();
            }
        } else {
            const TStrW path = WithoutTrailingSeparators(from->fullPath);
            const TStrW moved = WithBackslashes(folder + L"\\" + path.Mid(path.ReverseFind(L'\\') + 1));
            // an existing name is not replaced: the move fails and both stay
            (void)MoveFileExW(WithBackslashes(path), moved, MOVEFILE_COPY_ALLOWED);
            if (save)
                PollFolderChanges();
        }
        return 1;
    }
    if (operation != FAVMOVE_INTO_STORE_FOLDER)
        return 0;
    if (IsStoreItemKind(from->kind)) {
        HTREEITEM copy = CopyStoreItem(target, source, true);
        if (copy && copy != source) {
            DeleteTreeItem(source);
            ShowItem(copy);
        }
    } else {
        (void)ImportFromFiles(source, target); // what could not be read stays in its file; SaveMoves writes the rest
    }
    if (save)
        (void)SaveMoves(); // a failure is shown, and the imports are taken back inside
    return 1;
}

int CPrivateFavoritesTreeView::ExportToFiles(HTREEITEM item, const wchar_t* folder, bool replace)
{
    FavoriteItemData* data = GetItemData(item);
    if (!data)
        return 0;
    TStrW path;
    if (data->kind == FAVKIND_STORE_FOLDER) {
        if (m_moveRules.MakeExportFolder(folder, data->label, path) != RESULT_SUCCESS)
            return 0;
        std::vector<HTREEITEM> children;
        CollectChildren(item, children, false);
        for (HTREEITEM child : children)
            if (!ExportToFiles(child, path, false))
                return 0;
        DeleteTreeItem(item);
        return 1;
    }
    if (data->kind == FAVKIND_STORE_FAVORITE) {
        // the favourite leaves the store only once its file holds the address
        if (m_moveRules.ExportFavorite(folder, data->label, data->url, replace, path) != RESULT_SUCCESS)
            return 0;
        DeleteTreeItem(item);
        return 1;
    }
    return 0;
}

int CPrivateFavoritesTreeView::ImportFromFiles(HTREEITEM item, HTREEITEM storeFolder)
{
    FavoriteItemData* data = GetItemData(item);
    FavoriteItemData* into = GetItemData(storeFolder);
    if (!data || !into)
        return 0;
    if (data->kind == FAVKIND_DISK_FAVORITE)
        return ImportDiskFavorite(storeFolder, data->relativePath) == RESULT_SUCCESS ? 1 : 0;
    if (data->kind != FAVKIND_DISK_FOLDER)
        return 0;
    const TStrW label = data->label;
    const TStrW folderPath = WithoutTrailingSeparators(data->fullPath);
    const TStrW above = storeFolder == m_privateRoot ? TStrW() : GetStorePath(storeFolder, m_privateRoot);
    const TStrW path = storeFolder == m_privateRoot ? TStrW() : (above.IsEmpty() ? into->label : above + L"/" + into->label);
    HTREEITEM existing = nullptr;
    const bool had = FindChild(storeFolder, label, existing, FAVKIND_STORE_FOLDER);
    HTREEITEM folder = InsertItem(storeFolder, FAVKIND_STORE_FOLDER, label, path, L"");
    if (!folder)
        return 0;
    if (!had)
        m_importedItems.push_back(folder);
    std::vector<HTREEITEM> children;
    CollectChildren(item, children, false);
    for (HTREEITEM child : children)
        if (!ImportFromFiles(child, folder))
            return 0;
    // after its contents: removed once they are gone, and only when nothing else is left in it
    m_importedFolders.push_back(folderPath);
    return 1;
}

int CPrivateFavoritesTreeView::ImportDiskFavorite(HTREEITEM storeFolder, const wchar_t* relativePath)
{
    const TStrW relative(relativePath ? relativePath : L"");
    TStrW label;
    std::vector<wchar_t> url;
    if (!ReadDiskFavorite(relative, label, url))
        return RESULT_FILE_NOTFOUND;
    HTREEITEM existing = nullptr;
    const bool had = FindChild(storeFolder, label, existing, FAVKIND_STORE_FAVORITE);
    HTREEITEM added = InsertItem(storeFolder, FAVKIND_STORE_FAVORITE, label, L"", url.data());
    if (!added)
        return RESULT_ERROR;
    if (!had)
        m_importedItems.push_back(added);
    // deleted by SaveMoves once the store holding it is written
    m_importedFiles.push_back(MakeBackslashPath(m_favoritesFolder + relative));
    return RESULT_SUCCESS;
}

HTREEITEM CPrivateFavoritesTreeView::CopyStoreItem(HTREEITEM target, HTREEITEM item, bool allLevels)
{
    if (GetNextItem(item, TVGN_PARENT) == target)
        return item;
    const FavoriteItemData* data = GetItemData(item);
    if (!data)
        return nullptr;
    const int kind = data->kind;
    const TStrW label = data->label, relative = data->relativePath, url = data->url;
    HTREEITEM copy = InsertItem(target, kind, label, relative, url);
    if (!copy || !allLevels)
        return copy;
    std::vector<HTREEITEM> children;
    CollectChildren(item, children, false);
    for (HTREEITEM child : children)
        (void)CopyStoreItem(copy, child, true); // a child without data has nothing to copy
    return copy;
}

int CPrivateFavoritesTreeView::SaveMoves()
{
    const FavoriteItemData* root = GetItemData(m_privateRoot);
    const bool imported = !m_importedFiles.empty() || !m_importedItems.empty();
    int result = RESULT_SUCCESS;
    if (root && root->opened)
        result = CommitStore();
    else if (imported)
        result = RESULT_ERROR;
    if (result == RESULT_SUCCESS) {
        for (const TStrW& file : m_importedFiles)
            (void)DeleteFileW(file); // a file left stays in the favourites folder, which shows it
        for (const TStrW& folder : m_importedFolders)
            (void)RemoveDirectoryW(folder); // stays when something else is in it
    } else {
        // the store file is as it was: the branch shows it so again, and the files stay
        std::unordered_set<HTREEITEM> gone;
        for (HTREEITEM item : m_importedItems) {
            if (gone.count(item))
                continue;
            std::vector<HTREEITEM> below;
            CollectChildren(item, below, true);
            gone.insert(below.begin(), below.end());
            DeleteTreeItem(item);
        }
        // a move inside the store shows again where the store file still keeps it
        if (root && root->opened)
            ShowMerged(m_store.GetBase());
    }
    m_importedItems.clear();
    m_importedFiles.clear();
    m_importedFolders.clear();
    return result;
}

void CPrivateFavoritesTreeView::ConvertFavorites()
{
    CUI& ui = Dialogs();
    if (ui.AskYesNo(ui.LoadString(L"IDS_CONVERT_QUESTION"), 0, nullptr, 0) != 1)
        return;
    if (!StoreOpens())
        return;
    std::vector<HTREEITEM> children;
    CollectChildren(m_favoritesRoot, children, false);
    // the store is written once for all of them
    for (HTREEITEM child : children)
        (void)MoveItem(child, m_privateRoot, 0); // a refused item stays where it was; SaveMoves writes once for all
    (void)SaveMoves(); // a failure is shown, and the imports are taken back inside
    PollFolderChanges();
}

void CPrivateFavoritesTreeView::DecryptFavorites()
{
    CUI& ui = Dialogs();
    if (ui.AskYesNo(ui.LoadString(L"IDS_JOQ_ASK_DECRYPT_FAVORITES"), 0, nullptr, 0) != 1)
        return;
    if (!StoreOpens())
        return;
    std::vector<HTREEITEM> children;
    CollectChildren(m_privateRoot, children, false);
    for (HTREEITEM child : children)
        (void)MoveItem(child, m_favoritesRoot, 0); // a refused item stays where it was; SaveMoves writes once for all
    (void)SaveMoves(); // a failure is shown, and the imports are taken back inside
    PollFolderChanges();
}

// ---- dragging inside the tree

void CPrivateFavoritesTreeView::BeginDrag(const NMTREEVIEWW* info)
{
    if (m_dragging || !info || !info->itemNew.hItem)
        return;
    m_dragItem = info->itemNew.hItem;
    m_dragImages = reinterpret_cast<HIMAGELIST>(
        SendMessageW(m_hWnd, TVM_CREATEDRAGIMAGE, 0, reinterpret_cast<LPARAM>(m_dragItem)));
    int indent = 0;
    for (HTREEITEM above = GetNextItem(m_dragItem, TVGN_PARENT); above; above = GetNextItem(above, TVGN_PARENT))
        indent += int(SendMessageW(m_hWnd, TVM_GETINDENT, 0, 0));
    RECT line = {};
    memcpy(&line, &m_dragItem, sizeof(m_dragItem)); // the item goes in where the rectangle comes out
    SendMessageW(m_hWnd, TVM_GETITEMRECT, FALSE, reinterpret_cast<LPARAM>(&line));
    if (m_dragImages) {
        ImageList_BeginDrag(m_dragImages, 0, m_pressPoint.x - indent - line.left, m_pressPoint.y - line.top);
        POINT cursor = {};
        GetCursorPos(&cursor);
        ImageList_DragEnter(nullptr, cursor.x, cursor.y);
    }
    m_dropTarget = nullptr;
    SetCapture(m_hWnd);
    m_dragging = true;
}

bool CPrivateFavoritesTreeView::DragMove(POINT client)
{
    if (!m_dragging)
        return false;
    HoverAt(client, true);
    return true;
}

void CPrivateFavoritesTreeView::HoverAt(POINT client, bool drag)
{
    TVHITTESTINFO hit = {};
    hit.pt = client;
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(m_hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (drag && m_dragImages) {
        POINT screen = client;
        ClientToScreen(m_hWnd, &screen);
        ImageList_DragMove(screen.x, screen.y);
    }
    if (item != m_dropTarget) {
        KillTimer(m_hWnd, FAVTIMER_HOVER);
        if (drag && m_dragImages)
            ImageList_DragShowNolock(FALSE);
        const FavoriteItemData* data = GetItemData(item);
        if (data && IsFavoriteItemKind(data->kind)) {
            SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_DROPHILITE,
                         reinterpret_cast<LPARAM>(GetNextItem(item, TVGN_PARENT)));
            SendMessageW(m_hWnd, TVM_SETINSERTMARK, FALSE, reinterpret_cast<LPARAM>(item));
        } else if (data && IsFolderItemKind(data->kind)) {
            SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_DROPHILITE, reinterpret_cast<LPARAM>(item));
            SendMessageW(m_hWnd, TVM_SETINSERTMARK, FALSE, 0);
            SetTimer(m_hWnd, FAVTIMER_HOVER, 1000, nullptr);
        } else {
            SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
            SendMessageW(m_hWnd, TVM_SETINSERTMARK, FALSE, 0);
        }
        UpdateWindow(m_hWnd);
        if (drag && m_dragImages)
            ImageList_DragShowNolock(TRUE);
        m_dropTarget = item;
    }
    // every move: the window's own cursor handling sets the arrow in between
    if (drag)
        SetCursor(LoadCursorW(nullptr, CanDrop(m_dragItem, item) ? IDC_ARROW : IDC_NO));
}

void CPrivateFavoritesTreeView::OnHoverTimer()
{
    KillTimer(m_hWnd, FAVTIMER_HOVER);
    if (!m_dropTarget)
        return;
    if (m_dragging && m_dragImages)
        ImageList_DragShowNolock(FALSE);
    SendMessageW(m_hWnd, TVM_EXPAND, TVE_EXPAND, reinterpret_cast<LPARAM>(m_dropTarget));
    if (m_dragging && m_dragImages)
        ImageList_DragShowNolock(TRUE);
}

void CPrivateFavoritesTreeView::EndHover()
{
    SendMessageW(m_hWnd, TVM_SETINSERTMARK, FALSE, 0);
    KillTimer(m_hWnd, FAVTIMER_HOVER);
    if (!m_dragging)
        m_dropTarget = nullptr;
}

bool CPrivateFavoritesTreeView::EndDrag()
{
    if (!m_dragging) {
        SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
        SendMessageW(m_hWnd, TVM_SETINSERTMARK, FALSE, 0);
        return false;
    }
    if (m_dragImages) {
        ImageList_DragLeave(nullptr);
        ImageList_EndDrag();
        ImageList_Destroy(m_dragImages);
        m_dragImages = nullptr;
    }
    m_dragging = false;
    ReleaseCapture();
    KillTimer(m_hWnd, FAVTIMER_HOVER);
    SendMessageW(m_hWnd, TVM_SETINSERTMARK, FALSE, 0);
    HTREEITEM dragged = m_dragItem, target = m_dropTarget;
    m_dragItem = nullptr;
    m_dropTarget = nullptr;
    SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(dragged));
    if (target)
        (void)MoveItem(dragged, target, 1); // a refused drop leaves both where they were
    SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
    return true;
}

// ---- addresses dropped from other programs

HRESULT STDMETHODCALLTYPE CPrivateFavoritesTreeView::DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect)
{
    const HRESULT result = CDropTargetImpl<CPrivateFavoritesTreeView>::DragEnter(data, keys, point, effect);
    // an address is linked, not copied
    if (effect && *effect != DROPEFFECT_NONE)
        *effect = DROPEFFECT_LINK;
    return result;
}

void CPrivateFavoritesTreeView::OnDragOverPoint(int x, int y)
{
    POINT client = {x, y};
    ScreenToClient(m_hWnd, &client);
    HoverAt(client, false);
}

DWORD CPrivateFavoritesTreeView::OnDropData(CLIPFORMAT format, int x, int y, const void* data, SIZE_T bytes)
{
    const POINT screen = {x, y};
    const DWORD effect = DropUrl(format, screen, static_cast<const char*>(data), bytes);
    ClearDropMark();
    return effect;
}

HRESULT STDMETHODCALLTYPE CPrivateFavoritesTreeView::DragLeave()
{
    EndHover();
    ClearDropMark();
    return S_OK;
}

void CPrivateFavoritesTreeView::ClearDropMark()
{
    m_dropTarget = nullptr;
    if (m_hWnd)
        SendMessageW(m_hWnd, TVM_SELECTITEM, TVGN_DROPHILITE, 0);
}

DWORD CPrivateFavoritesTreeView::DropUrl(CLIPFORMAT format, POINT screen, const char* data, size_t bytes)
{
    if (!m_hWnd || !format || format != m_urlFormat || !data)
        return DROPEFFECT_NONE;
    // The block comes from another program: its text ends at a zero or at the block's end.
    size_t length = 0;
    while (length < bytes && data[length])
        ++length;
    if (!length)
        return DROPEFFECT_NONE;
    const int characters = MultiByteToWideChar(CP_ACP, 0, data, int(length), nullptr, 0);
    if (characters <= 0)
        return DROPEFFECT_NONE;
    std::wstring wide(size_t(characters), L'\0');
    MultiByteToWideChar(CP_ACP, 0, data, int(length), &wide[0], characters);
    const TStrW url(wide.c_str());
    TVHITTESTINFO hit = {};
    hit.pt = screen;
    ScreenToClient(m_hWnd, &hit.pt);
    HTREEITEM item = reinterpret_cast<HTREEITEM>(SendMessageW(m_hWnd, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit)));
    if (!item)
        return DROPEFFECT_COPY;
    TStrW name = CFavoriteMoveRules::SanitizeName(url);
    if (m_browser) {
        // the page the browser shows is named after its title
        Com::CBstr location;
        if (SUCCEEDED(m_browser->get_LocationURL(location.Receive())) && location &&
            wcscmp(location.Get(), url) == 0) {
            Com::CBstr title;
            if (SUCCEEDED(m_browser->get_LocationName(title.Receive())) && title && *title.Get())
                name = title.Get();
        }
    }
    AddFavorite(item, url, name);
    return DROPEFFECT_COPY;
}

} // namespace PrivateFavorites
} // namespace Velmorak
