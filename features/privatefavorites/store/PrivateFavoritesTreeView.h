// CPrivateFavoritesTreeView: the tree of a favourites panel, and the private favorites store
// that its private branch shows: loading, saving, the store password and its change.
#pragma once
#include "core/text/Str.h"
#include "crypto/keys/Password.h"
#include "features/privatefavorites/shared/SharedFavoritesData.h"
#include "product/ui/UI.h"
#include "ui/controls/ListCtrls.h"
#include <commctrl.h>
#include <memory>
#include <vector>

namespace Velmorak {
namespace PrivateFavorites {

class CPrivateFavoriteEntry;
class CPrivateFavoritesDatabase;

enum : int {
    FAVKIND_STORE_FOLDER = 1,
    FAVKIND_DISK_FOLDER = 2,
    FAVKIND_STORE_FAVORITE = 3,
    FAVKIND_DISK_FAVORITE = 4,
    FAVKIND_OTHER = 5, // skipped when children are listed
};

enum : int {
    STORE_PASSWORD_NEW = 0,      // AskStorePassword: a new password is chosen
    STORE_PASSWORD_EXISTING = 1, // AskStorePassword: the password of the existing store
};

class CPrivateFavoritesTreeView;

// One per tree item, its parameter; owned by the tree.
struct FavoriteItemData {
    HTREEITEM item = nullptr;
    CPrivateFavoritesTreeView* tree = nullptr;
    int kind = 0;
    TStrW relativePath; // store folders: the store folder path
    TStrW label;
    TStrW url;          // favourites only
    int image = -1;
    int expanded = 0;
    int opened = 0;     // the private root: 1 while the store is loaded in the branch
};

class CPrivateFavoritesTreeView : public Zuli::CTreeViewCtrlEx {
public:
    CPrivateFavoritesTreeView();
    ~CPrivateFavoritesTreeView() override;
    ZULI_DECLARE_CTRL_CLASS()

    // Takes over the UI context and attaches the data shared with the other panels of its
    // product. Messages and password pages go through the product's UI service.
    void SetUIContext(const CUI* ui);
    // The tree window over rect in parent; null on failure.
    HWND CreateTree(HWND parent, const RECT& rect);
    // Inserts the private-favorites root (a store folder labelled "IDS_PRIVATE_FAVORITES").
    void Setup();
    void DestroyTree();

    HTREEITEM GetPrivateRoot() const { return m_privateRoot; }
    void SetStorePath(const wchar_t* path);
    TStrW GetStoreFile() const { return m_storePath; }
    // The store's folder with '\\' separators, without the last '\\'; empty without one.
    TStrW GetStoreFolder() const;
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
    // The labels of the item's ancestors below root, outermost first, joined with "/".
    TStrW GetStorePath(HTREEITEM item, HTREEITEM root) const;
    // Tree order: kind, then label without regard to case.
    void SortChildren(HTREEITEM item);
    void DeleteChildren(HTREEITEM item);

    // 0 loaded; 30 empty path; 1 cancelled or no new store could be made; else the load error,
    // already shown.
    int LoadStore(HTREEITEM root, const wchar_t* path);
    // 0 saved; 1 password refused or the store could not be written (shown with its code; the
    // store file is as it was).
    int SaveStore(HTREEITEM root, const wchar_t* path);
    // Saves the private branch when it is open: SaveStore's answer, 0 when it is not open.
    int CommitStore();
    // Nonzero when the password object now holds a password (the shared one, or a typed one,
    // which is then shared).
    int AskStorePassword(CPassword& password, int mode, int attempt);
    void PublishPassword(const CPassword& password);
    void ChangeStorePassword();
    void InsertRecord(HTREEITEM root, CPrivateFavoriteEntry& record);
    void EnsureStoreFolders(HTREEITEM root, const wchar_t* folderPath, HTREEITEM& result);
    void EnsurePasswordID(CPassword& password);
    // 0 when the store is open in the branch now.
    int OpenStore();
    void CloseStore();

private:
    static int CALLBACK CompareItems(LPARAM a, LPARAM b, LPARAM);
    CUI& Dialogs();
    void ForgetRecords(HTREEITEM item);
    // The records of the branch below root, each folder before its contents.
    void BuildDatabase(HTREEITEM root, CPrivateFavoritesDatabase& database);
    // Writes the database under a fresh temporary name in the store's folder and moves it over
    // the store file; 0 or the failing step's code. Nothing is left behind on failure.
    int WriteStoreFile(const wchar_t* path, CPrivateFavoritesDatabase& database, const CPassword& password);
    // Asks for the store's password until the file reads with it: 0 read; 1 the user gave up;
    // else the read's error, already shown.
    int ReadStoreAskingPassword(CPrivateFavoritesDatabase& database, const wchar_t* file, CPassword& password);
    void RestartStoreWatch();
    void CloseStoreWatch();

    CUI m_ui;
    SharedFavoritesData m_shared;
    TStrW m_storePath;
    HTREEITEM m_privateRoot = nullptr;
    HANDLE m_storeWatch = INVALID_HANDLE_VALUE;
    std::vector<std::unique_ptr<FavoriteItemData>> m_records;
};

} // namespace PrivateFavorites
} // namespace Velmorak
