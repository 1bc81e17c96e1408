// CPrivateFavoritesTreeViewContainer: the favourites panel, in the standalone window or in a
// browser window: a toolbar on a rebar above the favourites tree, the toolbar's commands, the
// lock state that follows the other panels of every process, and the automatic lock when the
// browser panels go out of sight.
#pragma once
#include "core/system/MemoryMapping.h"
#include "features/privatefavorites/store/PrivateFavoritesTreeView.h"
#include "ui/controls/BarCtrls.h"
#include "ui/window/Wnd.h"
#include <windows.h>

namespace Velmorak {
namespace PrivateFavorites {

// Commands of the panel: its toolbar buttons and what the keyboard and menus reach.
enum : UINT {
    PANELCMD_ADD = 420,
    PANELCMD_EDIT_LABEL = 421,
    PANELCMD_DELETE = 422,
    PANELCMD_LOCK = 423,
    PANELCMD_EDIT_URL = 424,
    PANELCMD_MODIFY = 425,
    PANELCMD_SETTINGS = 426,
};

enum : UINT_PTR {
    PANELTIMER_STATE = 230, // the visibility and the shared lock state, every 100 ms
};

// The four-byte flag that a browser panel sets to 1 (it stays 1 while anybody holds the mapping).
extern const wchar_t* const kWebBrowserFlagMapping;

class CPrivateFavoritesTreeViewContainer {
public:
    // The property on the panel window that holds the panel object.
    static const wchar_t* const kProperty;

    // browserHosted: the panel lives in a browser window, not in the standalone window. Opens or
    // creates the web-browser flag mapping.
    explicit CPrivateFavoritesTreeViewContainer(int browserHosted);
    ~CPrivateFavoritesTreeViewContainer();
    CPrivateFavoritesTreeViewContainer(const CPrivateFavoritesTreeViewContainer&) = delete;
    CPrivateFavoritesTreeViewContainer& operator=(const CPrivateFavoritesTreeViewContainer&) = delete;

    // The panel window over rect in parent (hidden unless style says WS_VISIBLE) with its
    // toolbar and the tree; null on failure.
    HWND Create(HWND parent, const RECT& rect, const CUI* ui,
                DWORD style = WS_CHILD | WS_CLIPSIBLINGS | WS_CLIPCHILDREN);
    void Destroy();

    // Called when the panel's visibility changed: counts it in or out of the visible panels.
    // A browser panel that went out of sight when at most one panel is left visible locks the
    // store; the standalone window never does.
    void UpdateVisiblePanelCount();
    // Timer 230: the visibility, then the lock state and the modify button.
    void OnVisibilityTimer();
    // Applies the shared lock state when it changed since the last time: opens the store with
    // the shared password, or collapses and empties the private branch.
    void SyncLockState();
    void UpdateModifyButton();
    // The lock button: locks every panel, or opens the store here.
    void ToggleLock();
    void OnCommand(UINT command);
    // Runs a command of the settings menu.
    void RunSettingsCommand(int command);
    void Layout();

    // The object is deleted when its window goes (a panel made for a host that only holds the window).
    void SetDeletedWithWindow() { m_deletedWithWindow = 1; }

    CPrivateFavoritesTreeView& GetTree() { return m_tree; }
    HWND GetWindow() const { return m_window.GetHandle(); }
    HWND GetToolBar() const { return m_toolbar.GetHandle(); }
    HWND GetReBar() const { return m_rebar.GetHandle(); }
    [[nodiscard]] int IsBrowserHosted() const { return m_browserHosted; }
    // The panel object behind a panel window; null for another window.
    static CPrivateFavoritesTreeViewContainer* FromWindow(HWND window);

private:
    // The panel's window, with its own class; its messages go to the panel.
    class CPanelWindow : public Zuli::CWnd {
    public:
        explicit CPanelWindow(CPrivateFavoritesTreeViewContainer& owner) : m_owner(owner) {}
        ZULI_DECLARE_NAMED_WND_CLASS(L"PrivateFavoritesTreeViewContainer", CS_HREDRAW | CS_VREDRAW | CS_DBLCLKS,
                                     COLOR_WINDOW + 1)
        LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
        void OnFinalMessage(HWND) override;

    private:
        CPrivateFavoritesTreeViewContainer& m_owner;
    };

    bool OnCreate();
    void AddToolbarButton(int image, UINT command, const wchar_t* text);
    // Counts the panel in or out; a browser panel counted out may lock the store.
    void CountPanel(bool visible);
    // Counts the panel out when it is counted as visible.
    void CountOut();
    void SetLockButton(int image, const wchar_t* textKey);
    void ShowDropDown(UINT command);
    void DestroyBars();

    int m_browserHosted;
    CPanelWindow m_window;
    CPrivateFavoritesTreeView m_tree;
    CUI m_ui;
    Zuli::CReBarCtrl m_rebar;
    Zuli::CToolBarCtrl m_toolbar;
    HIMAGELIST m_images = nullptr;
    HIMAGELIST m_hotImages = nullptr;
    CMemoryMapping m_browserFlag;
    int m_unlocked = 0;           // the lock state applied last
    int m_visible = 0;            // counted among the visible panels
    FavoriteItemData* m_lastCaret = nullptr;
    int m_caretSeen = 0;          // m_lastCaret holds what the modify button was set for
    int m_deletedWithWindow = 0;
};

} // namespace PrivateFavorites
} // namespace Velmorak
