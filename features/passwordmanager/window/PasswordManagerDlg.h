// Velmorak::PasswordManager::CPasswordManagerDlg: the password manager's main window. It is the
// password manager object itself: the database it shows is the one it opens, writes and closes.
// A list of the entries, the focused entry's details with drag images for its user name and
// password, a category filter, a tool bar, the list's popup menu and keyboard commands, built
// from its dialog description.
#pragma once
#include "features/passwordmanager/dragdrop/DDStatic.h"
#include "features/passwordmanager/entrylist/PasswordManagerListCtrl.h"
#include "features/passwordmanager/manager/PasswordManager.h"
#include "features/passwordmanager/window/Clipboard.h"
#include "ui/devicechange/TokenEvents.h"
#include "ui/xmldialog/XmlDialog.h"
#include <atomic>
#include <memory>

namespace Velmorak {

class CBitmapResource;

namespace PasswordManager {

class CPasswordManagerDlg : public CXMLDialogImpl<CPasswordManagerDlg>,
                            public CPasswordManager,
                            public CDragDropEventHandler {
public:
    // The ids the window gives the description's control and item names.
    enum : int {
        ID_STATICID = 0,
        ID_EDITID = 1,
        ID_GOONLINE = 2,
        ID_LABELCATEGORY = 3,
        ID_CATEGORY = 4,
        ID_DELETE = 5,
        ID_EDIT = 6,
        ID_NEW = 7,
        ID_SHOWHIDE = 8,
        ID_USERNAME = 9,
        ID_PASSWORD = 10,
        ID_STATICUSERNAME = 11,
        ID_STATICPASSWORD = 12,
        ID_GOONLINETOOLTIP = 13,
        ID_DDUSERNAME = 14,
        ID_DDPASSWORD = 15,
        ID_LIST = 16,
        ITEM_ADDENTRY = 17,
        ITEM_SORTNAMES = 18,
        ITEM_SORTLASTUSED = 19,
        ITEM_EDITENTRY = 20,
        ITEM_DUPLICATEENTRY = 21,
        ITEM_DELETEENTRY = 22,
        ITEM_COPYPASSWORD = 23,
        ITEM_COPYUSERNAME = 24,
        ITEM_GOONLINE = 25,
        ITEM_CHANGEPASSWORD = 26,
        ITEM_CONFIG = 27,
        ITEM_CLOSE = 28,
    };
    // The popup menu's items come back as these commands plus this offset, so that each
    // showing does not bind the items' actions once more.
    static constexpr int MENU_ID_OFFSET = 0x4000;
    // The minimise timer: elapse MinimizeTimeout.
    static constexpr UINT_PTR TIMER_MINIMIZE = 666;
    // Clears our copy from the clipboard a while after a copy (ms).
    static constexpr UINT_PTR TIMER_CLIPBOARD = 667;
    static constexpr UINT CLIPBOARD_CLEAR_ELAPSE = 30000;
    // The window's style: resizable and with a minimise box (0x86CE08C0).
    static constexpr DWORD WINDOW_STYLE = WS_POPUP | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | WS_CAPTION | WS_SYSMENU |
                                          WS_THICKFRAME | WS_MINIMIZEBOX | DS_CENTER | DS_MODALFRAME | DS_SETFONT;
    // Station user messages of the feature's station.
    enum : uint32_t {
        USERMSG_ISWINDOWOPEN = 1,
        USERMSG_CHANGEPASSWORD = 2,
    };

    // The UI service gives the product, the feature and the context; the host what the
    // password manager asks of the program.
    CPasswordManagerDlg(CUI& ui, IPasswordManagerHost& host);
    ~CPasswordManagerDlg() override;

    // CDialogEx
    DWORD GetDialogStyle() override { return WINDOW_STYLE; }
    void GetName(TStrW& name) override;
    BOOL OnInitDialog() override;
    void OnOK() override { OnButtonEditentry(); }
    void OnCancel() override { (void)CloseDatabase(); }  // a failed close shows the window again
    void OnSuspend() override { (void)SafeCloseDatabase(); }  // a failed close shows the window again
    void OnLayoutRepaint() override { UpdateControlStates(); }
    void OnNamedTimer(const wchar_t* name, int count) override;
    LRESULT OnRegisteredMessage(WPARAM wParam, LPARAM lParam) override { return OnCommandMessage(int(wParam), int(lParam)); }
    [[nodiscard]] int OnUserMessage(IIPCStation* station, HWND peer, uint32_t type, int32_t* a, int32_t* b) override;
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override;
    void RegisterStandardActions() override;
    HWND CreateElementWindow(int id, HWND parent) override;
    void FillTagMap(CTagMap& tags) override;

    // The command message: type 1 actions (kind 0 open, 1 and 6 close, 2 show, 3 hide,
    // 4 configuration, 5 toggle), type 2 the state, type 3 the visibility.
    LRESULT OnCommandMessage(int type, int kind);
    // Another instance changed the file: read it again (once no command runs) and show it.
    void OnDatabaseChanged(const wchar_t* name);
    // The key device that holds the database password is gone: the window closes unless
    // CloseOnTokenRemove is 0.
    virtual void OnKeyDeviceAbsent();
    // Looks whether the key device that holds the password is there; a change from the last
    // look reports it. Nothing while a command runs: that one's end looks again.
    void CheckKeyDevice();

    // 0, 401 while busy, or Open's result (the window then ends).
    [[nodiscard]] int OpenDatabase();
    // Hides the window and closes the database; the window ends when that succeeded and
    // otherwise shows again. Close's result. A file that no longer opens with the password
    // (another instance changed it) is left as it is: the database closes unwritten and the
    // window ends.
    [[nodiscard]] int CloseDatabase();
    // CloseDatabase unless a command runs (401).
    [[nodiscard]] int SafeCloseDatabase();
    void HideWhileOpen();

    CPasswordManagerListCtrl& GetList() { return m_list; }
    const CSecretClipboard& GetClipboard() const { return m_clipboard; }
    const TStrW& GetDatabasePath() const { return m_databasePath; }
    [[nodiscard]] int IsBusy() const { return m_busy; }
    HWND GetChangePasswordOwner() const { return m_changePasswordOwner; }

    // The window's run as the feature's main step: modal until the database closes.
    [[nodiscard]] static int Run(CUI& ui, IPasswordManagerHost& host);
    // The same run of a window made by the caller (one that adds to this window).
    [[nodiscard]] static int Run(CUI& ui, CPasswordManagerDlg& window);

protected:
    void OnBeforeBuild() override;
    void OnAfterBuild() override;
    // CDragDropEventHandler: a drag from either image ended.
    void OnDragDropDone(IDragDropEventSender*) override { TouchFocusedEntry(); }

private:
    // Raises the busy counter for a scope and lowers it on every exit; a reload that arrived
    // meanwhile runs when the last scope ends.
    class CBusyScope {
    public:
        explicit CBusyScope(CPasswordManagerDlg& window) : m_window(window) { ++m_window.m_busy; }
        ~CBusyScope() { m_window.LowerBusy(); }
        CBusyScope(const CBusyScope&) = delete;
        CBusyScope& operator=(const CBusyScope&) = delete;

    private:
        CPasswordManagerDlg& m_window;
    };
    void LowerBusy();
    // Around a write or a close: when the manager took in records another instance wrote, the
    // list is filled again from them, the focus on the entry of the same name.
    class CTakeInWatch {
    public:
        explicit CTakeInWatch(CPasswordManagerDlg& window);
        ~CTakeInWatch();
        CTakeInWatch(const CTakeInWatch&) = delete;
        CTakeInWatch& operator=(const CTakeInWatch&) = delete;

    private:
        CPasswordManagerDlg& m_window;
        int m_count;
        TStrW m_focusName;
    };
    // Hears the product's key devices come and go, on whatever thread their source fires, and
    // has the window look on its own thread.
    class CKeyDeviceWatch : public CTokenEventHandler {
    public:
        void OnTokenInserted(ITokenEventSender*) override { Post(); }
        void OnTokenRemoved(ITokenEventSender*) override { Post(); }
        std::atomic<HWND> m_window{nullptr};

    private:
        void Post();
    };
    void WatchKeyDevice(const CPassword& password);
    void StopWatchingKeyDevice();
    bool IsKeyDevicePresent();
    using DragImage = TDDStatic<Zuli::TGdiplusImageButtonCtrl<void>>;

    // List and details.
    void InitEntryList();
    void FillEntryList();
    void UpdateControlStates();
    void ShowEntryDetails(CPasswordEntry* entry);
    void FillCategoryFilter(const wchar_t* select);
    void TouchFocusedEntry();
    void SelectEntry(const wchar_t* name);
    // The focused entry's record, copied before anything re-sorts the list: the commands act
    // on it whatever row it moves to. False when no row has the focus.
    bool TakeFocusedRecord(CVariant& record);
    // TakeFocusedRecord, then TouchFocusedEntry.
    bool TakeAndTouchFocusedRecord(CVariant& record);
    // The row that shows exactly this record, or -1.
    [[nodiscard]] int RowOfRecord(const CVariant& record);
    [[nodiscard]] int ReloadDatabase();
    void ReloadIfChangedOnDisk();
    void Save();
    void StartMinimizeTimer();
    void SaveWindowPosition();
    void RestoreWindowPosition();
    void EndWindow();
    void ShowAndRaise();
    void BringPopupToFront();
    [[nodiscard]] static int EditEntryCallback(CPasswordDatabase* database, CPasswordEntry* entry, int mode, UINT_PTR context);
    static void ListNotifyCallback(int code, const wchar_t* text, Zuli::CVariantDatabaseListCtrl* list, UINT_PTR context);

    // Commands.
    void AddEntry(CPasswordEntry* templateEntry);
    void AddEntryWithPassword(const wchar_t* password);
    void CopyField(uint16_t field, const wchar_t* messageKey, const wchar_t* dontShowKey);
    void DeleteEntries();
    // F2: the focused entry edited and saved.
    void RenameFocusedEntry();
    void ShowConfiguration();
    void ShowListMenu();
    void SetSortType(int type);
    void TogglePassword();
    void OnPaste();
    void ChangeDatabasePassword(HWND owner);

    // Handlers the description names.
    void OnButtonNewentry() { AddEntry(nullptr); }
    void OnButtonEditentry();
    void OnButtonDeleteentry() { DeleteEntries(); }
    void OnHvrDuplicateentry();
    void OnSelchangeComboCategory();
    void OnButtonShowhide() { TogglePassword(); }
    void OnButtonGoonline();
    void OnHvrCopyclipboardPassword();
    void OnHvrCopyclipboardUsername();
    void OnHvrGenerate();
    void OnHvrChangepassword() { ChangeDatabasePassword(nullptr); }
    void OnHvrClose() { (void)CloseDatabase(); }  // a failed close shows the window again
    void OnHvrConfig() { ShowConfiguration(); }
    void OnSortNames() { SetSortType(0); }
    void OnSortLastUsedDate() { SetSortType(1); }
    void OnRclickList() { ShowListMenu(); }
    void OnKeydownList();
    void OnDDClicked() {}
    void UpdateControls() { RefreshLayout(); }
    void PostUpdateControlsFocusedEntryAndDetails();
    void OnListSelect();

    CUI& m_ui;
    TStrW m_databasePath;
    CPasswordManagerListCtrl m_list;
    DragImage m_userImage;
    DragImage m_passwordImage;
    std::unique_ptr<CBitmapResource> m_userBitmap;
    std::unique_ptr<CBitmapResource> m_passwordBitmap;
    HWND m_changePasswordOwner = nullptr;
    int m_busy = 0;
    int m_reloadPending = 0;
    TStrW m_pendingReloadName;
    int m_keyDevicePassword = 0;
    // The identifier the key devices keep the password under, and whether it was there at the
    // last look.
    TStrW m_keyDevicePasswordId;
    int m_keyDevicePresent = 0;
    int m_keyDeviceCheckPending = 0;
    CKeyDeviceWatch m_keyDeviceWatch;
    CSecretClipboard m_clipboard;
};

// The two window messages the window registers at start.
UINT GetUpdateLastUsedDateMessage();
UINT GetUpdateControlsMessage();
// Posted to the window when a key device came or went.
UINT GetKeyDevicesChangedMessage();

} // namespace PasswordManager
} // namespace Velmorak
