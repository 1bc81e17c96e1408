// CPrivateFavoritesDialog: the standalone private favourites window, one panel filling a sizable
// window that remembers its placement and publishes itself for a second start.
#pragma once
#include "features/privatefavorites/panel/TreeViewContainer.h"
#include "ui/dialog/DialogEx.h"

namespace Velmorak {
namespace PrivateFavorites {

class CPrivateFavoritesDialog : public CDialogEx {
public:
    // The store file of the panel (the product's per-user data folder + "favorites.zub"); the
    // window and its panel take over the context.
    CPrivateFavoritesDialog(const wchar_t* storePath, const CUI* ui);
    ~CPrivateFavoritesDialog() override;

    DWORD GetDialogStyle() override { return 0x86CF08C0; }
    BOOL OnInitDialog() override;
    // "Velmorak.FileMapping.OneInstanceTest.<product id>.PrivateFavorites".
    void GetName(TStrW& name) override;
    bool IsSingleInstance() override { return true; }
    // A second start of the feature's process asks for it and brings it forward.
    bool IsFeatureMainWindow() override { return true; }
    bool HasAboutItem() override { return false; }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;

    // "WindowPlacement" under "PrivateFavorites": the 44-byte placement record.
    void SaveWindowPlacement();
    void RestoreWindowPlacement();

    CPrivateFavoritesTreeViewContainer& GetPanel() { return m_panel; }

private:
    // HKEY_CURRENT_USER key of the placement; empty without a product.
    TStrW PlacementKey();

    TStrW m_storePath;
    CUI m_ownUI;
    CPrivateFavoritesTreeViewContainer m_panel;
};

} // namespace PrivateFavorites
} // namespace Velmorak
