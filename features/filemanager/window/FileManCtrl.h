// CFileManCtrl: the file manager window: menu bar, tool bar, status bar and the splitter with
// the folder tree on the left and the intro view or the folder list on the right, around the
// working copy of one container.
#pragma once
#include "core/com/ComPtr.h"
#include "core/system/GdiObjects.h"
#include "core/text/Str.h"
#include "features/filemanager/views/FolderTree.h"
#include "features/filemanager/views/FolderView.h"
#include "features/filemanager/views/IntroView.h"
#include "features/filemanager/views/ViewSettings.h"
#include "features/filemanager/window/FileManBrowser.h"
#include "features/filemanager/window/FileManSettings.h"
#include "features/filemanager/window/FileManSplitter.h"
#include "features/filemanager/window/FileManToolBar.h"
#include "features/filemanager/window/FileManWin.h"
#include "features/filemanager/window/PopupMenu.h"
#include "ui/dialog/Dialog.h"
#include <memory>

namespace Velmorak {
namespace FileManager {

const UINT kMenuBarId = 1000;
const UINT kStatusBarId = 0xE801;
// wParam 258: open the pending path.
const UINT WM_FM_OPENPENDING = WM_USER + 100;
const UINT WM_FM_ITEMSDROPPED = WM_USER + 101;
// Posted by the folder monitor's thread: the UI thread updates menus and tool bar.
const UINT WM_FM_FOLDERCHANGED = WM_APP + 0x104;
const int kMinTrackWidth = 480;
const int kMinTrackHeight = 220;

class CFileManCtrl : public Zuli::MFC::CDialog {
public:
    // root and keyPath name the feature key of the window's values ("Pos", "Cols"...).
    CFileManCtrl(HKEY root, const wchar_t* keyPath);
    // makeCopy: the working copy the window drives (one whose prompts answer themselves).
    using CopyFactory = std::unique_ptr<CFileManWin> (*)(CFileManCtrl& window);
    CFileManCtrl(HKEY root, const wchar_t* keyPath, CopyFactory makeCopy);
    ~CFileManCtrl() override;

    // The window, modeless; null when it cannot be created.
    HWND CreateWindowFrame(HWND parent = nullptr);
    // Pumps this thread's messages through the window's dialog keys until WM_QUIT; its code.
    [[nodiscard]] int RunMessageLoop();
    // A container to open as soon as the window exists.
    void SetPendingPath(const wchar_t* path) { m_pendingPath = path ? path : L""; }
    bool HasPendingPath() const { return !m_pendingPath.IsEmpty(); }
    // A close asked for while an operation ran; taking it clears it.
    bool TakePendingClose()
    {
        const bool pending = m_closePending;
        m_closePending = false;
        return pending;
    }

    CFileManWin& GetWorkingCopy() { return m_copy; }
    const CFileManSettings& GetSettings() const { return m_settings; }
    bool IsSimpleMode() const { return m_simpleMode; }
    // The folder list of the right pane: the simple list or the shell view's list.
    HWND GetListWindow() const { return m_simpleMode ? m_list.GetHandle() : m_shellList; }
    IShellView* GetShellView() const { return m_shellView.Get(); }
    // The target registered on the splitter for drops from other programs; null in simple mode.
    // The registration holds it: it ends with its last Release once the window revoked it.
    IDropTarget* GetDropTarget() const { return m_dropTarget; }
    HWND GetShellViewWindow() const { return m_shellViewWindow; }
    HWND GetTreeWindow() const { return m_tree.GetHandle(); }
    HWND GetIntroWindow() const { return m_intro.GetHandle(); }
    HWND GetToolBarWindow() const { return m_toolBar.GetHandle(); }
    HWND GetStatusBarWindow() const { return m_statusBar; }
    CFileManSplitter& GetSplitter() { return m_splitter; }
    CFileManMenu& GetMenuObject() { return m_menu; }
    const CFolderSettings& GetFolderSettings() const { return m_folderSettings; }

    // Enables menu items and tool-bar buttons by the working copy's state and sets the title;
    // a change of the selection refreshes no list.
    virtual void UpdateUI(bool selectionChange = false);
    // Shows a folder of the working folder in the right pane.
    void NavigateTo(const wchar_t* folder);
    // The folder tree in the left pane (command 775), and its removal (774).
    void ShowFolderTree();
    void HideFolderTree();
    // A command of the menu bar, the right-click menus, the tool bar or a key.
    virtual void ExecuteCommand(UINT id);
    // Opens the first selected item of the shell view: a folder is shown, a file started, after
    // a question when it is a program or another dangerous type. Nothing in simple mode.
    [[nodiscard]] virtual int OpenSelectedItem();
    // Whether to start a file that can harm the computer: asked through the UI service ("no" by
    // default); without one, declined.
    virtual bool ConfirmStartDangerous(const wchar_t* path);

    void LoadViewSettings();
    void SaveViewSettings();
    // The hooks of the working copy (CFileManWin) on the window's side.
    void OnContainerOpened();
    void OnContainerClosed();
    TArray<TStrW> GetSelectedNames() const;

    DWORD GetDialogStyle() override { return 0x10CF0844; }
    DWORD GetDialogExStyle() override { return 0x00040010; }
    void GetInitialRect(RECT& rect) override { rect = RECT{0, 0, 652, 297}; }
    BOOL OnInitDialog() override;
    void OnOK() override { RequestClose(); }
    void OnCancel() override { RequestClose(); }

    ZULI_BEGIN_MSG_MAP(Zuli::MFC::CDialog)
    ZULI_MESSAGE_HANDLER(WM_GETMINMAXINFO, OnGetMinMaxInfo)
    ZULI_MESSAGE_HANDLER(WM_SIZE, OnSize)
    ZULI_MESSAGE_HANDLER(WM_CONTEXTMENU, OnContextMenu)
    ZULI_MESSAGE_HANDLER(WM_NOTIFY, OnNotify)
    ZULI_MESSAGE_HANDLER(WM_KEYDOWN, OnKeyDown)
    ZULI_MESSAGE_HANDLER(WM_CLOSE, OnClose)
    ZULI_MESSAGE_HANDLER(WM_DESTROY, OnDestroy)
    ZULI_MESSAGE_HANDLER(WM_QUERYENDSESSION, OnQueryEndSession)
    ZULI_MESSAGE_HANDLER(WM_ENDSESSION, OnEndSession)
    ZULI_MESSAGE_HANDLER(WM_FM_OPENPENDING, OnOpenPending)
    ZULI_MESSAGE_HANDLER(WM_FM_ITEMSDROPPED, OnItemsDropped)
    ZULI_MESSAGE_HANDLER(WM_FM_FOLDERCHANGED, OnFolderChangedMessage)
    ZULI_MESSAGE_HANDLER(WM_COMMAND, OnCommand)
    ZULI_END_MSG_MAP()

    LRESULT OnGetMinMaxInfo(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnSize(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnContextMenu(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnNotify(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnKeyDown(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnClose(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnDestroy(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // The session asks whether it may end: an open container is closed with the save question;
    // TRUE when nothing is open any more, FALSE when the user cancelled or the save failed.
    LRESULT OnQueryEndSession(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // wParam TRUE: the session ends and the process with it, nobody answers a question any more:
    // the container closes unasked, its changes written to a recovery file first.
    LRESULT OnEndSession(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnOpenPending(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    // lParam: the dropped paths (TArray<TStrW>*), valid during the call.
    LRESULT OnItemsDropped(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    LRESULT OnFolderChangedMessage(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);
    void RefreshShellView();
    void RepaintShellList();
    LRESULT OnCommand(UINT message, WPARAM wParam, LPARAM lParam, BOOL& handled);

protected:
    // Closes the container (asking first) and, unless that was declined or failed, the window.
    void RequestClose();

private:
    void RestorePosition();
    void CreateChildren();
    void Layout();
    // The client area between tool bar and status bar.
    RECT GetLayoutRect() const;
    void ShowIntroView();
    void SetViewMode(uint32_t mode);
    void EnableCommand(UINT id, bool enable);
    TStrW GetTitle() const;
    // The folder through the shell's own view; false (nothing changed) when the shell cannot.
    bool ShowShellFolder(const wchar_t* folder);
    void DestroyShellView();
    bool CreateDropTarget();
    static LRESULT CALLBACK ForwardListMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                               UINT_PTR id, DWORD_PTR owner);

    CFileManSettings m_settings;
    CFileManBrowser m_browser{*this};
    std::unique_ptr<CFileManWin> m_ownedCopy;
    CFileManWin& m_copy;
    CFileManMenu m_menu;
    CFileManToolBar m_toolBar;
    CFolderTree m_tree;
    CFolderView m_list;
    HWND m_statusBar = nullptr;
    CFileManSplitter m_splitter;
    CFileManViewDefault m_intro;
    CFolderSettings m_folderSettings;
    TStrW m_cols;
    TStrW m_pendingPath;
    bool m_simpleMode = true;
    // Commands running on this thread, nested ones counted.
    int m_commandDepth = 0;
    bool m_closePending = false;
    Com::TComPtr<IShellView> m_shellView;
    Com::TComPtr<IShellFolder> m_shellFolder;
    HWND m_shellViewWindow = nullptr;
    HWND m_shellList = nullptr;
    IDropTarget* m_dropTarget = nullptr;
    bool m_oleInitialised = false;
    // the feature's picture in the title bar and the task bar; freed after the window is gone
    CGdiIcon m_bigIcon;
    CGdiIcon m_smallIcon;
};

// Programs, scripts, shortcuts and the other types the shell calls dangerous.
bool IsDangerousFile(const wchar_t* path);

} // namespace FileManager
} // namespace Velmorak
