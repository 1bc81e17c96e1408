// CPrivateFavoritesTreeView: the tree of a favourites panel with its two branches, the plain
// favourites folder and the private favorites store: the store's view (the store, its watch and
// its password questions are objects of their own), the favourites folder's polling, the moves
// (their rules in CFavoriteMoveRules), the editing commands and the context menus.
#pragma once
#include "core/system/GdiObjects.h"
#include "core/text/Str.h"
#include "crypto/keys/Password.h"
#include "features/privatefavorites/shared/SharedFavoritesData.h"
#include "features/privatefavorites/store/FavoriteMoveRules.h"
#include "features/privatefavorites/store/FavoritesStore.h"
#include "features/privatefavorites/store/StorePasswordDialogs.h"
#include "features/privatefavorites/store/StoreWatch.h"
#include "product/ui/UI.h"
#include "ui/controls/DropTarget.h"
#include "ui/controls/ListCtrls.h"
#include <commctrl.h>
#include <exdisp.h>
#include <shellapi.h>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

namespace Velmorak {
namespace PrivateFavorites {

class CPrivateFavoriteEntry;
class CPrivateFavoritesDatabase;
class CImageListMenu;

enum : int {
    FAVKIND_STORE_FOLDER = 1,
    FAVKIND_DISK_FOLDER = 2,
    FAVKIND_STORE_FAVORITE = 3,
    FAVKIND_DISK_FAVORITE = 4,
    FAVKIND_OTHER = 5, // skipped when children are listed
};

class CPrivateFavoritesTreeView;

// Commands of the item menu.
enum : UINT {
    FAVCMD_DELETE = 100,
    FAVCMD_RENAME = 101,
    FAVCMD_NEW_FOLDER = 102,
    FAVCMD_EDIT_URL = 103,
    FAVCMD_OPEN = 107,
};

enum : UINT_PTR {
    FAVTIMER_CHANGES = 611, // polls the change notifications
    FAVTIMER_HOVER = 317,   // expands the folder under a drag
};

// What a move does, by the kinds of the moved item and of the item it is dropped on.
enum : int {
    FAVMOVE_NONE = 0,
    FAVMOVE_INTO_DISK_FOLDER = 1,
    FAVMOVE_BESIDE_DISK_FAVORITE = 2,
    FAVMOVE_INTO_STORE_FOLDER = 3,
    FAVMOVE_BESIDE_STORE_FAVORITE = 4,
};

// One per tree item, its parameter; owned by the tree.
struct FavoriteItemData {
    FavoriteItemData() = default;
    ~FavoriteItemData();
    FavoriteItemData(const FavoriteItemData&) = delete;
    FavoriteItemData& operator=(const FavoriteItemData&) = delete;

    HTREEITEM item = nullptr;
    HTREEITEM parent = nullptr;
    CPrivateFavoritesTreeView* tree = nullptr;
    int kind = 0;
    TStrW relativePath; // disk items: below the favourites folder, '/' form; store folders: the store folder path
    TStrW fullPath;     // favourites folder + relative path, '\\' form
    TStrW label;
    TStrW url;          // favourites only
    int image = -1;
    HANDLE change = INVALID_HANDLE_VALUE; // disk folders: the folder's change notification
    int expanded = 0;
    int opened = 0;     // the private root: 1 while the store is loaded in the branch
};

// What the tree hands an address to once MakeOpenableUrl took it: OpenUrl, or a test's recorder.
using FavoriteUrlOpener = int (*)(const wchar_t* url);
FavoriteUrlOpener SetFavoriteUrlOpener(FavoriteUrlOpener opener);
// What deletes disk favourites and folders: SHFileOperationW, or a test's recorder.
using FavoriteFileOperation = int(WINAPI*)(LPSHFILEOPSTRUCTW operation);
FavoriteFileOperation SetFavoriteFileOperation(FavoriteFileOperation operation);

// The tree is a view of the store: its private branch shows the store's records, and the store's
// watch (CStoreWatch) reads, merges and writes them through it.
class CPrivateFavoritesTreeView : public Zuli::CTreeViewCtrlEx,
                                  public CDropTargetImpl<CPrivateFavoritesTreeView>,
                                  private IStoreRecordsView {
public:
    CPrivateFavoritesTreeView();
    ~CPrivateFavoritesTreeView() override;
    ZULI_DECLARE_CTRL_CLASS()

    // Takes over the UI context and attaches the data shared with the other panels of its
    // product. Messages and password pages go through the product's UI service.
    void SetUIContext(const CUI* ui);
    // The tree window over rect in parent; null on failure.
    HWND CreateTree(HWND parent, const RECT& rect);
    // After the window exists: styles, font, images, item height, the two roots ("IDS_PRIVATE_FAVORITES",
    // a store folder, and "IDS_IE_FAVORITES", the favourites folder, read in full), the change timer
    // and the drop registration.
    void Setup();
    void DestroyTree();

    // The favourites folder (default: the shell's CSIDL_FAVORITES); set before Setup.
    void SetFavoritesFolder(const wchar_t* folder);
    TStrW GetFavoritesFolder() const { return m_favoritesFolder; }
    // The host's browser (borrowed, may be null): favourites open in it.
    void SetBrowser(IWebBrowser2* browser) { m_browser = browser; }
    IWebBrowser2* GetBrowser() const { return m_browser; }
    HTREEITEM GetPrivateRoot() const { return m_privateRoot; }
    HTREEITEM GetFavoritesRoot() const { return m_favoritesRoot; }
    HIMAGELIST GetTreeImages() const { return m_treeImages; }
    HIMAGELIST GetMenuImages(bool hot) const { return hot ? m_menuHot : m_menuCold; }
    void SetStorePath(const wchar_t* path);
    TStrW GetStoreFile() const { return m_store.GetPath(); }
    // The store file, its records and its save, without the tree.
    CFavoritesStore& GetStore() { return m_store; }
    // The store's folder with '\\' separators, without the last '\\'; empty without one.
    TStrW GetStoreFolder() const { return m_watch.GetStoreFolder(); }
    // What the store's password is asked through: the panel's dialogs unless another was handed
    // in (borrowed; null for the dialogs again).
    void SetPasswordPrompt(IStorePasswordPrompt* prompt);
    IStorePasswordPrompt& GetPasswordPrompt() { return *m_prompt; }
    SharedFavoritesData& GetSharedData() { return m_shared; }

    // A child of parent with the label: an existing child with that label and kind is reused
    // (keeps its place, text and image); otherwise a new item is appended.
    HTREEITEM InsertItem(HTREEITEM parent, int kind, const wchar_t* label, const wchar_t* relativePath,
                         const wchar_t* url);
    // The first child whose label equals (case-sensitive) and, unless kind is 0, of that kind.
    bool FindChild(HTREEITEM parent, const wchar_t* label, HTREEITEM& found, int kind = 0);
    // The children in order, each followed by its descendants when allLevels is set.
    void CollectChildren(HTREEITEM item, std::vector<HTREEITEM>& list, bool allLevels);
    FavoriteItemData* GetItemData(HTREEITEM item) const;
    // Deletes the item and its descendants with their records.
    void DeleteTreeItem(HTREEITEM item);

    // The favourites folder's branch.
    HTREEITEM InsertDiskFolder(HTREEITEM parent, const wchar_t* label, const wchar_t* relativePath);
    // 0 and an item for a ".url" file with a URL; 201 and no item without one.
    [[nodiscard]] int InsertDiskFavorite(HTREEITEM parent, const wchar_t* relativePath);
    // The label (the file's name without its extension) and the URL of a ".url" file below the
    // favourites folder; false when it has no URL.
    bool ReadDiskFavorite(const TStrW& relative, TStrW& label, std::vector<wchar_t>& url) const;
    // Reads the folder below the favourites folder into the item, all levels.
    void FillFolder(HTREEITEM item, const wchar_t* relativePath);
    // Timer 611: the folders and the store whose notification fired are read again.
    void PollFolderChanges();
    void RefreshFolder(FavoriteItemData* record);
    void PollStoreChanges();
    // After a branch was read again: removes the items noted before that the reading did not
    // touch, and shows the first new one.
    void ApplyReread(const std::vector<HTREEITEM>& noted);

    // Opens the address in the browser, or through the shell when it is an http, https, ftp or
    // mailto address (a text without ':' as "http://" + text). Anything else is refused with
    // RESULT_PARAMETER_INVALID and the error shown: the shell would run programs and open paths.
    [[nodiscard]] int OpenFavorite(const wchar_t* url);

    // The editing commands.
    void AddFavorite(HTREEITEM item, const wchar_t* url, const wchar_t* name);
    void DeleteItem(HTREEITEM item);
    // The end of a label edit: 1 takes the new label, 0 refuses it (a store item's by
    // CFavoriteMoveRules::CheckStoreRename, with an error).
    [[nodiscard]] int RenameItem(const NMTVDISPINFOW* info);
    // The labels of the item's siblings of the kind.
    std::vector<TStrW> SiblingLabels(HTREEITEM item, int kind);
    void EditFavoriteUrl(HTREEITEM item);
    void NewFolder(HTREEITEM item);
    void EditLabel(HTREEITEM item);
    // Shows the item, selected and highlighted.
    void ShowItem(HTREEITEM item);

    // The context menus.
    void ShowContextMenu(HTREEITEM item, POINT screen);
    // Fills menu with the item menu of a store item.
    void BuildItemMenu(HTREEITEM item, CImageListMenu& menu);
    void ShowItemMenu(HTREEITEM item, POINT screen);
    // The shell's menu of the path; any failure ends without a menu. Whether a menu was shown.
    bool ShowShellMenu(HWND owner, const wchar_t* path, POINT screen);
    // Runs a command of the item menu.
    void RunItemCommand(HTREEITEM item, int command);
    // The panel's settings menu: the store password (106) and decrypt (105) when the store file
    // exists, convert (104) always, after a separator.
    void BuildSettingsMenu(CImageListMenu& menu);
    // Shows it at the screen point: the chosen command, 0 for none.
    [[nodiscard]] int ShowSettingsMenu(int x, int y);
    // A favourite of the browser's page (without a browser, of an address the user types) at the
    // caret item, or in the private root when nothing is selected.
    void AddFavoriteFromBrowser();

    // The window's own handling (the panel sends the tree's notifications back to it).
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    bool ReflectsNotification(int code) override;
    // The labels of the item's ancestors below root, outermost first, joined with "/".
    TStrW GetStorePath(HTREEITEM item, HTREEITEM root) const;
    // Tree order: kind, then label without regard to case.
    void SortChildren(HTREEITEM item);
    void DeleteChildren(HTREEITEM item);

    // The store file into the branch below root: 0 loaded; 30 no store path; 1 cancelled or no
    // new store could be made; else the load error, already shown.
    [[nodiscard]] int LoadStore(HTREEITEM root);
    // The branch below root into the store file: 0 saved; 1 password refused or the store could
    // not be written (shown with its code; the store file is as it was).
    [[nodiscard]] int SaveStore(HTREEITEM root);
    // Saves the private branch when it is open: SaveStore's answer, 0 when it is not open.
    [[nodiscard]] int CommitStore();
    // CommitStore after an edit of the private branch; an edit the store did not take (the
    // failure shown) is taken back, so that the branch shows what the file holds. Whether the
    // edit was kept.
    [[nodiscard]] bool CommitOrTakeBack();
    void ChangeStorePassword();
    void InsertRecord(HTREEITEM root, CPrivateFavoriteEntry& record);
    void EnsureStoreFolders(HTREEITEM root, const wchar_t* folderPath, HTREEITEM& result);
    void EnsurePasswordID(CPassword& password);
    // 0 when the store is open in the branch now. Opened on the user's word, the store's state
    // is published to every panel (unlocked, or locked again after a failure); a panel that only
    // follows the state another panel published takes the shared password or nothing: it asks
    // no question and writes no state, so that a lock coming meanwhile is not undone.
    [[nodiscard]] int OpenStore(bool following = false);
    void CloseStore();

    // Moves between and within the branches. Whether the item may be moved onto the target:
    // not a root, not onto itself or below itself, kinds that the move table allows, and the
    // private root only while the store is unlocked.
    bool CanDrop(HTREEITEM source, HTREEITEM target);
    // 0 when the move is not allowed, else 1. With save, the store is written (once) and the
    // files that went into it are deleted only after it was.
    [[nodiscard]] int MoveItem(HTREEITEM source, HTREEITEM target, int save);
    // A store item written out as folders and ".url" files below folder: 1 done, 0 failed (what
    // was not written stays in the store). A favourite leaves the store only once its file was
    // written and read back. A name the folder has already goes to "name (2)" and so on, unless
    // replace is set (the user agreed to replace the item's own file); an existing folder takes
    // a store folder's contents.
    [[nodiscard]] int ExportToFiles(HTREEITEM item, const wchar_t* folder, bool replace = false);
    // The path the item takes below folder when it is exported (before any numbering).
    TStrW ExportedPath(HTREEITEM item, const wchar_t* folder) const;
    // A disk item taken into the store folder: 1 done, 0 failed. The files taken are deleted
    // by the next successful store write (SaveMoves), never before.
    [[nodiscard]] int ImportFromFiles(HTREEITEM item, HTREEITEM storeFolder);
    // 0 inserted; 201 the file has no URL.
    [[nodiscard]] int ImportDiskFavorite(HTREEITEM storeFolder, const wchar_t* relativePath);
    HTREEITEM CopyStoreItem(HTREEITEM target, HTREEITEM item, bool allLevels);
    // Writes the store after moves: 0 written, and the imported files and emptied folders
    // deleted; otherwise what the moves took in is taken out of the branch again and the files
    // stay.
    [[nodiscard]] int SaveMoves();
    // The settings commands: the whole favourites folder into the store, and back.
    void ConvertFavorites();
    void DecryptFavorites();

    // Dragging inside the tree: TVN_BEGINDRAGW, WM_MOUSEMOVE, WM_LBUTTONUP. The last two answer
    // whether a drag took the message.
    void BeginDrag(const NMTREEVIEWW* info);
    bool DragMove(POINT client);
    bool EndDrag();
    bool IsDragging() const { return m_dragging; }
    HTREEITEM GetDropTargetItem() const { return m_dropTarget; }
    // An address dropped from another program, as 8-bit text of bytes bytes (not necessarily
    // terminated), at a screen point: the drop effect.
    DWORD DropUrl(CLIPFORMAT format, POINT screen, const char* data, size_t bytes);
    CLIPFORMAT GetUrlFormat() const { return m_urlFormat; }

    // The drop target (CDropTargetImpl): a URL links.
    HRESULT STDMETHODCALLTYPE DragEnter(IDataObject* data, DWORD keys, POINTL point, DWORD* effect) override;
    bool AcceptsFormat(CLIPFORMAT format) const { return format && format == m_urlFormat; }
    void OnDragOverPoint(int x, int y);
    // After the drop, and when the drag leaves the tree, no folder stays marked as its target.
    DWORD OnDropData(CLIPFORMAT format, int x, int y, const void* data, SIZE_T bytes);
    HRESULT STDMETHODCALLTYPE DragLeave() override;
    void OnDropStarting() { EndHover(); }

private:
    // The item under the client point hovered: highlight, insert mark and the expand timer.
    void HoverAt(POINT client, bool drag);
    void EndHover();
    void OnHoverTimer();
    // No item marked as a drop target any more.
    void ClearDropMark();
    [[nodiscard]] int MoveOperation(HTREEITEM source, HTREEITEM target);

    struct CChildKey {
        HTREEITEM parent;
        std::wstring label;
        bool operator==(const CChildKey& other) const { return parent == other.parent && label == other.label; }
    };
    struct CChildKeyHash {
        size_t operator()(const CChildKey& key) const
        {
            return std::hash<std::wstring>()(key.label) ^ (std::hash<const void*>()(key.parent) << 1);
        }
    };

    static int CALLBACK CompareItems(LPARAM a, LPARAM b, LPARAM);
    void IndexRecord(FavoriteItemData* data);
    void UnindexRecord(FavoriteItemData* data);
    void DropRecord(FavoriteItemData* data);
    void SetLabel(FavoriteItemData* data, const wchar_t* label);
    void SetItemImages(FavoriteItemData* data, bool open);
    void WatchFolder(FavoriteItemData* data);
    void MakeImageLists();
    LRESULT OnNotifyFromTree(NMHDR* header, bool& handled);
    void OnClick();
    void OnRightButton();
    // Whether the store may take a new favourite now: unlocked, or opened on request.
    bool StoreOpens();
    CUI& Dialogs();
    // The records of the branch below root, each folder before its contents.
    void BuildDatabase(HTREEITEM root, CPrivateFavoritesDatabase& database);
    void InsertStoreRecord(HTREEITEM root, const CStoreRecordKey& key, const std::wstring& url);
    // The private branch as the store's view.
    void ListShown(CStoreRecords& records) override;
    void BuildShown(CPrivateFavoritesDatabase& database) override;
    void ShowMerged(const CStoreRecords& records) override;

    CUI m_ui;
    SharedFavoritesData m_shared;
    CFavoritesStore m_store;
    CStorePasswordDialogs m_passwordDialogs;
    IStorePasswordPrompt* m_prompt = nullptr;
    CStoreWatch m_watch;
    TStrW m_favoritesFolder; // '/' form with a trailing '/'
    HTREEITEM m_privateRoot = nullptr;
    HTREEITEM m_favoritesRoot = nullptr;
    IWebBrowser2* m_browser = nullptr;
    HIMAGELIST m_treeImages = nullptr;
    HIMAGELIST m_menuCold = nullptr;
    HIMAGELIST m_menuHot = nullptr;
    CGdiFont m_menuFont;
    std::unordered_map<FavoriteItemData*, std::unique_ptr<FavoriteItemData>> m_records;
    std::unordered_map<CChildKey, std::vector<FavoriteItemData*>, CChildKeyHash> m_children;
    // the running label edit was answered (TVN_ENDLABELEDITW)
    bool m_editAnswered = false;
    // while EditLabel asks for an edit: the only edits that start
    bool m_editRequested = false;
    // the items the current refresh inserted or reused
    std::vector<HTREEITEM> m_touched;

    // moves
    CFavoriteMoveRules m_moveRules;
    int m_moveTable[6][6] = {};
    bool m_dragging = false;
    HIMAGELIST m_dragImages = nullptr;
    HTREEITEM m_dragItem = nullptr;
    HTREEITEM m_dropTarget = nullptr;
    POINT m_pressPoint = {};
    CLIPFORMAT m_urlFormat = 0;
    HRESULT m_dropRegistration = E_FAIL;
    // what moves took into the store since its last write: the new items, the files and the
    // folders they came from
    std::vector<HTREEITEM> m_importedItems;
    std::vector<TStrW> m_importedFiles;
    std::vector<TStrW> m_importedFolders;
};

} // namespace PrivateFavorites
} // namespace Velmorak
