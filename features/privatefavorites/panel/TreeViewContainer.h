// CPrivateFavoritesTreeViewContainer: the panel that holds a favourites tree, in the standalone
// window or in a browser window, and the automatic lock when the browser panels go out of sight.
#pragma once
#include "features/privatefavorites/store/PrivateFavoritesTreeView.h"
#include "ui/window/Wnd.h"
#include <windows.h>

namespace Velmorak {
namespace PrivateFavorites {

class CPrivateFavoritesTreeViewContainer {
public:
    // browserHosted: the panel lives in a browser window, not in the standalone window.
    explicit CPrivateFavoritesTreeViewContainer(int browserHosted) : m_browserHosted(browserHosted) {}
    ~CPrivateFavoritesTreeViewContainer() { Destroy(); }
    CPrivateFavoritesTreeViewContainer(const CPrivateFavoritesTreeViewContainer&) = delete;
    CPrivateFavoritesTreeViewContainer& operator=(const CPrivateFavoritesTreeViewContainer&) = delete;

    // The panel window over rect in parent (hidden until shown) with the tree filling it; null
    // on failure.
    HWND Create(HWND parent, const RECT& rect, const CUI* ui);
    void Destroy();

    // Called when the panel's visibility changed: counts it in or out of the visible panels.
    // A browser panel that went out of sight when at most one panel is left visible locks the
    // store; the standalone window never does.
    void UpdateVisiblePanelCount();

    CPrivateFavoritesTreeView& GetTree() { return m_tree; }
    HWND GetWindow() const { return m_window.GetHandle(); }
    int IsBrowserHosted() const { return m_browserHosted; }

private:
    // The panel's window: a window of the library, which hands the tree its own notifications.
    class CPanelWindow : public Zuli::CWnd {
    };

    int m_browserHosted;
    CPanelWindow m_window;
    CPrivateFavoritesTreeView m_tree;
};

} // namespace PrivateFavorites
} // namespace Velmorak
