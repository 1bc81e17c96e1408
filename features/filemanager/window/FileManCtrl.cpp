// The file manager window: creation, layout, panes, menus and tool bar state, closing.
#include "features/filemanager/window/FileManCtrl.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/placeholders/Placeholder.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "core/system/WindowsVersion.h"
#include "core/threads/MessagePump.h"
#include "features/filemanager/items/FileManItem.h"
#include "features/filemanager/items/ShellPaths.h"
#include "features/filemanager/messages/OperationError.h"
#include "features/filemanager/window/DropTarget.h"
#include "product/ui/UI.h"
#include <commctrl.h>
#include <ole2.h>
#include <utility>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <windowsx.h>

namespace Velmorak {
namespace FileManager {

namespace {

// lParam of WM_QUERYENDSESSION (Vista and later): the end cannot be held up.
const LPARAM kEndSessionCritical = 0x40000000;

// The commands that need an open container (or a running operation).
const UINT kContainerCommands[] = {FM_CMD_FILE_CLOSE,       FM_CMD_ACTIONS_ADD, FM_CMD_ACTIONS_ADD_FOLDER,
                                   FM_CMD_VIEW_LARGE_ICONS, FM_CMD_VIEW_SMALL_ICONS, FM_CMD_VIEW_LIST,
                                   FM_CMD_VIEW_DETAILS};
const UINT kAlwaysCommands[] = {FM_CMD_FILE_NEW, FM_CMD_FILE_OPEN, FM_CMD_FILE_EXIT, FM_CMD_HELP_CONTENTS,
                                FM_CMD_HELP_ABOUT};

// Remove, parent folder, the folder tree and help change nothing the menus show (remove and
// navigation update through the list's own notifications).
bool UpdatesAfterCommand(UINT id)
{
    return id != FM_CMD_ACTIONS_REMOVE && !(id >= FM_CMD_VIEW_PARENT_FOLDER && id <= FM_CMD_VIEW_FOLDERS) &&
           id != FM_CMD_HELP_CONTENTS && id != FM_CMD_HELP_ABOUT;
}

// Shell versions before XP SP2 have no AssocIsDangerous: asked by name, it is absent there.
bool ShellCallsDangerous(const wchar_t* extension)
{
    using AssocIsDangerousFn = BOOL(WINAPI*)(LPCWSTR);
    HMODULE shlwapi = GetModuleHandleW(L"shlwapi.dll");
    const auto isDangerous =
        shlwapi ? reinterpret_cast<AssocIsDangerousFn>(GetProcAddress(shlwapi, "AssocIsDangerous")) : nullptr;
    return isDangerous && isDangerous(extension);
}

} // namespace

bool IsDangerousFile(const wchar_t* path)
{
    if (!path || !*path)
        return false;
    const TStrW shown = MakeBackslashPath(path);
    if (PathIsExe(shown))
        return true;
    const wchar_t* extension = PathFindExtensionW(shown);
    if (!extension || !*extension)
        return false;
    if (ShellCallsDangerous(extension))
        return true;
    // what the shell's own list holds and an older shell may not know
    static const wchar_t* const kKnown[] = {L".lnk", L".pif", L".scr", L".url", L".vbs", L".vbe", L".js",
                                            L".jse", L".wsf", L".wsh", L".hta", L".cpl", L".msi", L".reg",
                                            L".inf", L".jar", L".ps1"};
    for (const wchar_t* known : kKnown)
        if (!lstrcmpiW(extension, known))
            return true;
    return false;
}

CFileManCtrl::CFileManCtrl(HKEY root, const wchar_t* keyPath) : CFileManCtrl(root, keyPath, nullptr) {}

CFileManCtrl::CFileManCtrl(HKEY root, const wchar_t* keyPath, CopyFactory makeCopy)
    : m_settings(root, keyPath),
      m_ownedCopy(makeCopy ? makeCopy(*this) : std::make_unique<CFileManWin>(*this)),
      m_copy(*m_ownedCopy)
{
}

CFileManCtrl::~CFileManCtrl()
{
    (void)m_copy.StopFolderMonitor();   // a thread that outlives the wait only posts to a window that is gone
    if (m_hWnd && IsWindow(m_hWnd))
        DestroyWindow(m_hWnd);
}

HWND CFileManCtrl::CreateWindowFrame(HWND parent)
{
    return Create(parent);
}

int CFileManCtrl::RunMessageLoop()
{
    MSG msg;
    while (WaitForNextMessage(&msg)) {
        if (m_hWnd && IsWindow(m_hWnd) && IsDialogMessageW(m_hWnd, &msg))
            continue;
        TranslateMessage(&msg);
        DispatchMessageW(&msg);
    }
    return int(msg.wParam);
}

BOOL CFileManCtrl::OnInitDialog()
{
    m_oleInitialised = SUCCEEDED(OleInitialize(nullptr));
    m_simpleMode = m_settings.ReadSimpleMode() || !IsWindowsNT();
    RestorePosition();
    // the file manager's own picture: a window without one shows the system's default
    m_bigIcon.Reset(GetResourceProvider().LoadIcon(L"IDI_FEATURE_FILEMANAGER"));
    m_smallIcon.Reset(GetResourceProvider().LoadIconSmall(L"IDI_FEATURE_FILEMANAGER"));
    SendMessageW(m_hWnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(m_bigIcon.Get()));
    SendMessageW(m_hWnd, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(m_smallIcon.Get()));
    CreateChildren();
    if (!m_pendingPath.IsEmpty())
        PostMessageW(m_hWnd, WM_FM_OPENPENDING, FM_CMD_FILE_OPEN, 0);
    return TRUE;
}

void CFileManCtrl::RestorePosition()
{
    RECT rect = {};
    if (!m_settings.ReadPosition(rect))
        rect = DefaultWindowRect(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    SetWindowPos(m_hWnd, nullptr, rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top,
                 SWP_NOZORDER | SWP_NOACTIVATE);
}

void CFileManCtrl::CreateChildren()
{
    (void)m_menu.Create(m_hWnd, kMenuBarId);   // without a menu bar the window still works
    (void)m_toolBar.Create(m_hWnd, kToolBarId);
    m_statusBar = CreateWindowExW(0, STATUSCLASSNAMEW, L"",
                                  WS_CHILD | WS_VISIBLE | WS_CLIPSIBLINGS | WS_CLIPCHILDREN | SBARS_SIZEGRIP, 0, 0,
                                  0, 0, m_hWnd, reinterpret_cast<HMENU>(UINT_PTR(kStatusBarId)),
                                  GetModuleHandleW(nullptr), nullptr);
    m_splitter.CreateSplitter(m_hWnd, GetLayoutRect());
    ShowIntroView();
    m_splitter.SetSinglePaneMode(1);
    // simple mode (also forced on the 9x line) takes no drops
    if (!m_simpleMode)
        (void)CreateDropTarget();   // without it a drop shows the no-drop cursor
    UpdateUI();
}

bool CFileManCtrl::CreateDropTarget()
{
    const HWND splitter = m_splitter.GetHandle();
    auto* made = new CDropTargetFileBrowser(splitter, m_hWnd);
    made->AddRef();   // a new target counts no reference yet: this one is the owner's below
    const Com::TComPtr<CDropTargetFileBrowser> target(made);
    if (FAILED(RegisterDragDrop(splitter, target.Get())))
        return false;   // the owner's was the only reference: the target ends here
    // the registration holds its own reference; the window borrows the target until it revokes it
    m_dropTarget = target.Get();
    const FORMATETC files = {CF_HDROP, nullptr, DVASPECT_CONTENT, -1, TYMED_HGLOBAL};
    (void)target->AddSupportedFormat(files);   // a target without formats allows no drop
    return true;
}

RECT CFileManCtrl::GetLayoutRect() const
{
    RECT area = {};
    GetClientRect(m_hWnd, &area);
    RECT toolBar = {};
    RECT status = {};
    GetWindowRect(m_toolBar.GetHandle(), &toolBar);
    GetWindowRect(m_statusBar, &status);
    area.top += toolBar.bottom - toolBar.top;
    area.bottom -= status.bottom - status.top;
    return area;
}

void CFileManCtrl::ShowIntroView()
{
    if (!m_intro.GetHandle())
        m_intro.CreateView(m_splitter.GetHandle(), L"IDS_FILEMANAGER_NAME", L"IDS_FILEMAN_INTRO");
    m_splitter.SetPane(1, m_intro.GetHandle());
}

void CFileManCtrl::Layout()
{
    if (!m_splitter.GetHandle() || IsIconic(m_hWnd) || !IsWindowVisible(m_splitter.GetHandle()))
        return;
    const RECT area = GetLayoutRect();
    SetWindowPos(m_splitter.GetHandle(), nullptr, area.left, area.top, area.right - area.left,
                 area.bottom > area.top ? area.bottom - area.top : 0, SWP_NOZORDER | SWP_NOOWNERZORDER);
    SendMessageW(m_toolBar.GetHandle(), WM_SIZE, 0, 0);
    SendMessageW(m_statusBar, WM_SIZE, 0, 0);
    if (m_list.GetHandle())
        InvalidateRect(m_list.GetHandle(), nullptr, TRUE);
}

TStrW CFileManCtrl::GetTitle() const
{
    TStrW title = LoadStringTableText(L"IDS_FILEMANAGER_NAME");
    CFileManWin& copy = const_cast<CFileManWin&>(m_copy);
    if (!copy.IsClosed() || copy.GetState() != FM_STATE_CLOSED) {
        title += L" - ";
        title += copy.HasContainerPath() ? GetFileNameComponent(copy.GetContainerPath())
                                         : LoadStringTableText(L"IDS_GEN_UNTITLED_FILE");
    }
    return title;
}

void CFileManCtrl::EnableCommand(UINT id, bool enable)
{
    if (HMENU bar = m_menu.GetMenuBar())
        EnableMenuItem(bar, id, MF_BYCOMMAND | (enable ? MF_ENABLED : MF_GRAYED));
    if (m_toolBar.GetHandle())
        SendMessageW(m_toolBar.GetHandle(), TB_ENABLEBUTTON, id, MAKELPARAM(enable ? TRUE : FALSE, 0));
}

void CFileManCtrl::UpdateUI(bool selectionChange)
{
    if (!m_hWnd)
        return;
    // an operation under way (opening, saving) counts as open: its commands stay reachable
    const bool open = !m_copy.IsClosed() || m_copy.GetState() != FM_STATE_CLOSED;
    const int selected = open ? m_copy.GetSelectedCount() : 0;
    for (UINT id : kAlwaysCommands)
        EnableCommand(id, true);
    for (UINT id : kContainerCommands)
        EnableCommand(id, open);
    EnableCommand(FM_CMD_FILE_CHANGE_PASSWORD, open && !m_copy.GetContainerPassword().GetPassword().IsEmpty());
    // extracting reads the container's file, which a new container does not have yet
    EnableCommand(FM_CMD_ACTIONS_EXTRACT, open && m_copy.HasContainerPath() && IsFile(m_copy.GetContainerPath()));
    EnableCommand(FM_CMD_ACTIONS_REMOVE, selected > 0);
    // the simple list starts nothing
    EnableCommand(FM_CMD_ACTIONS_EXECUTE, selected == 1 && !m_simpleMode);
    const TStrW current = m_copy.GetCurrentFolder(false);
    // the simple list has no way up: the folder tree leads there
    EnableCommand(FM_CMD_VIEW_PARENT_FOLDER,
                  open && !m_simpleMode && !current.IsEmpty() && current.Compare(L"/") != 0);
    if (HMENU view = m_menu.GetDropDown(2)) {
        const UINT checked = FM_CMD_VIEW_LARGE_ICONS + (m_folderSettings.m_viewMode >= 1 && m_folderSettings.m_viewMode <= 4
                                                            ? m_folderSettings.m_viewMode - 1
                                                            : 3);
        CheckMenuRadioItem(view, FM_CMD_VIEW_LARGE_ICONS, FM_CMD_VIEW_DETAILS, checked, MF_BYCOMMAND);
    }
    DrawMenuBar(m_hWnd);
    SetWindowTextW(m_hWnd, GetTitle());
    if (!selectionChange && m_list.GetHandle() && IsWindowVisible(m_list.GetHandle()))
        m_list.SetRefreshPending();
}

void CFileManCtrl::LoadViewSettings()
{
    m_cols = m_settings.ReadColumnWidths();
    m_folderSettings = m_settings.ReadFolderSettings();
}

void CFileManCtrl::SaveViewSettings()
{
    if (GetListWindow() && IsDetailsMode(m_folderSettings.m_viewMode))
        m_cols = ReadColumnWidths(GetListWindow());
    m_settings.WriteColumnWidths(m_cols);
    m_settings.WriteFolderSettings(m_folderSettings);
}

void CFileManCtrl::NavigateTo(const wchar_t* folder)
{
    if (!folder || !*folder)
        return;
    if (GetListWindow() && IsDetailsMode(m_folderSettings.m_viewMode))
        m_cols = ReadColumnWidths(GetListWindow());
    HWND view = nullptr;
    if (!m_simpleMode && ShowShellFolder(folder)) {
        view = m_shellViewWindow;
    } else if (m_simpleMode || !m_shellView) {
        // a shell that cannot show the folder leaves the window with the simple list
        m_simpleMode = true;
        view = m_list.Create(m_splitter.GetHandle(), m_hWnd, folder, m_folderSettings);
    }
    m_copy.SetCurrentFolder(folder);
    if (IsDetailsMode(m_folderSettings.m_viewMode) && GetListWindow())
        ApplyColumnWidths(GetListWindow(), m_cols);
    if (view)
        m_splitter.SetPane(1, view);
    RepaintShellList();
    UpdateUI();
}

void CFileManCtrl::ShowFolderTree()
{
    if (m_copy.IsClosed())
        return;
    RECT left = {};
    m_splitter.SetSinglePaneMode(CFileManSplitter::kNoPane);
    m_splitter.GetPaneRect(0, left);
    const TStrW name = m_copy.HasContainerPath() ? GetFileNameComponent(m_copy.GetContainerPath())
                                                 : LoadStringTableText(L"IDS_GEN_UNTITLED_FILE");
    m_tree.CreateTree(m_splitter.GetHandle(), left, m_copy.GetWorkFolder(), name,
                      m_copy.HasContainerPath() ? static_cast<const wchar_t*>(m_copy.GetContainerPath()) : nullptr);
    m_splitter.SetPane(0, m_tree.GetHandle());
}

void CFileManCtrl::HideFolderTree()
{
    if (m_tree.GetHandle() && m_splitter.GetPane(0) == m_tree.GetHandle()) {
        m_splitter.SetPane(0, nullptr);
        m_tree.Destroy();
    }
    // a window that shows the list alone gets both panes back, as when the tree comes
    if (m_splitter.GetSinglePaneMode() == 1)
        m_splitter.SetSinglePaneMode(CFileManSplitter::kNoPane);
}

void CFileManCtrl::OnContainerOpened()
{
    const TStrW work = m_copy.GetWorkFolder();
    if (work.IsEmpty() || !IsDirectory(work))
        return;
    m_intro.DestroyView();
    LoadViewSettings();
    NavigateTo(work);
    m_splitter.SetSinglePaneMode(1);
    UpdateUI();
}

void CFileManCtrl::OnContainerClosed()
{
    SaveViewSettings();
    m_splitter.SetPane(0, nullptr);
    m_tree.Destroy();
    m_splitter.SetPane(1, nullptr);
    m_list.Destroy();
    DestroyShellView();
    ShowIntroView();
    m_splitter.SetSinglePaneMode(1);
    UpdateWindow(m_splitter.GetHandle());
    UpdateUI();
}

TArray<TStrW> CFileManCtrl::GetSelectedNames() const
{
    if (m_simpleMode)
        return m_list.GetHandle() ? m_list.GetSelectedNames() : TArray<TStrW>();
    TArray<TStrW> names;
    if (!m_shellList || !m_shellFolder)
        return names;
    for (int i = int(SendMessageW(m_shellList, LVM_GETNEXTITEM, WPARAM(-1), LVNI_SELECTED)); i != -1;
         i = int(SendMessageW(m_shellList, LVM_GETNEXTITEM, WPARAM(i), LVNI_SELECTED))) {
        LVITEMW item = {};
        item.mask = LVIF_PARAM;
        item.iItem = i;
        if (!SendMessageW(m_shellList, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)) || !item.lParam)
            continue;
        STRRET name = {};
        wchar_t text[MAX_PATH] = {};
        if (SUCCEEDED(m_shellFolder->GetDisplayNameOf(reinterpret_cast<PCUITEMID_CHILD>(item.lParam),
                                                      SHGDN_INFOLDER | SHGDN_FORPARSING, &name)) &&
            SUCCEEDED(StrRetToBufW(&name, reinterpret_cast<PCUITEMID_CHILD>(item.lParam), text, MAX_PATH)) && text[0])
            names.Add(TStrW(text));
    }
    return names;
}

bool CFileManCtrl::ShowShellFolder(const wchar_t* folder)
{
    Com::TComPtr<IShellFolder> desktop;
    if (FAILED(SHGetDesktopFolder(desktop.Receive())) || !desktop)
        return false;
    const TStrW shown = MakeBackslashPath(RemoveTrailingSlash(MakeSlashPath(folder)));
    PIDLIST_RELATIVE list = nullptr;
    Com::TComPtr<IShellFolder> shellFolder;
    HRESULT result = desktop->ParseDisplayName(m_hWnd, nullptr, const_cast<wchar_t*>(static_cast<const wchar_t*>(shown)),
                                               nullptr, &list, nullptr);
    if (SUCCEEDED(result))
        result = desktop->BindToObject(list, nullptr, IID_IShellFolder, shellFolder.ReceiveVoid());
    if (list)
        CoTaskMemFree(list);
    if (FAILED(result) || !shellFolder)
        return false;
    Com::TComPtr<IShellView> view;
    if (FAILED(shellFolder->CreateViewObject(m_splitter.GetHandle(), IID_IShellView, view.ReceiveVoid())) || !view)
        return false;
    FOLDERSETTINGS settings = {UINT(m_folderSettings.m_viewMode), UINT(m_folderSettings.m_flags)};
    RECT rect = {CW_USEDEFAULT, CW_USEDEFAULT, 0, 0};
    HWND viewWindow = nullptr;
    if (FAILED(view->CreateViewWindow(m_shellView.Get(), &settings, &m_browser, &rect, &viewWindow)) || !viewWindow)
        return false;
    DestroyShellView();
    m_shellView = std::move(view);
    m_shellFolder = std::move(shellFolder);
    m_shellViewWindow = viewWindow;
    m_shellList = FindWindowExW(viewWindow, nullptr, WC_LISTVIEWW, nullptr);
    if (m_shellList)
        SetWindowSubclass(m_shellList, ForwardListMessage, 1, reinterpret_cast<DWORD_PTR>(this));
    m_shellView->UIActivate(SVUIA_ACTIVATE_NOFOCUS);
    // only the window's own drop target takes drops
    RevokeDragDrop(m_hWnd);
    RevokeDragDrop(viewWindow);
    if (m_shellList)
        RevokeDragDrop(m_shellList);
    return true;
}

void CFileManCtrl::DestroyShellView()
{
    if (m_shellList && IsWindow(m_shellList))
        RemoveWindowSubclass(m_shellList, ForwardListMessage, 1);
    m_shellList = nullptr;
    if (m_shellView) {
        m_shellView->UIActivate(SVUIA_DEACTIVATE);
        m_shellView->DestroyViewWindow();
        m_shellView.Reset();
    }
    m_shellViewWindow = nullptr;
    m_shellFolder.Reset();
}

LRESULT CALLBACK CFileManCtrl::ForwardListMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR,
                                                  DWORD_PTR owner)
{
    const HWND target = reinterpret_cast<CFileManCtrl*>(owner)->m_hWnd;
    switch (message) {
    case WM_CONTEXTMENU:
        // the shell's own menu is never shown
        SendMessageW(target, message, wParam, lParam);
        return 0;
    case WM_KEYDOWN:
        if (SelectAllOnCtrlA(window, wParam))
            return 0;
        SendMessageW(target, message, wParam, lParam);
        break;
    case WM_NOTIFY:
    case LVM_INSERTITEMW:
        SendMessageW(target, message, wParam, lParam);
        break;
    default:
        break;
    }
    return DefSubclassProc(window, message, wParam, lParam);
}

bool CFileManCtrl::ConfirmStartDangerous(const wchar_t* path)
{
    CUI* ui = m_copy.GetUI();
    if (!ui)
        return false;   // nobody to ask: nothing dangerous starts
    ui->GetContext().m_owner = m_hWnd;
    TArray<TStrW> names;
    names.Add(GetFileNameComponent(path));
    const TStrW question = FormatText(static_cast<const wchar_t*>(LoadStringTableText(L"IDS_FILEMAN_ASK_OPEN_DANGEROUS")), names);
    return ui->AskYesNo(question, 0, nullptr, 0) == 1;   // "no" is the default answer
}

int CFileManCtrl::OpenSelectedItem()
{
    if (m_simpleMode)
        return S_OK;
    TArray<TStrW> items;
    if (m_copy.GetSelection(items) == 0)
        return S_OK;
    const TStrW path = items[0];
    if (IsDirectory(MakeSlashDirectoryPath(path))) {
        NavigateTo(MakeSlashDirectoryPath(path));
        return S_OK;
    }
    if (!IsFile(path))
        return S_OK;
    // a received container may carry programs; nothing of it starts without the user's word
    if (IsDangerousFile(path) && !ConfirmStartDangerous(path))
        return S_OK;
    wchar_t documents[MAX_PATH] = {};
    SHGetFolderPathW(nullptr, CSIDL_PERSONAL | CSIDL_FLAG_CREATE, nullptr, 0, documents);
    const TStrW shown = MakeBackslashPath(path);
    SHELLEXECUTEINFOW info = {};
    info.cbSize = sizeof(info);
    info.fMask = SEE_MASK_UNICODE | SEE_MASK_FLAG_NO_UI;
    info.hwnd = m_hWnd;
    info.lpVerb = L"open";
    info.lpFile = shown;
    info.lpDirectory = documents;
    info.nShow = SW_SHOWNORMAL;
    ShellExecuteExW(&info);
    return S_OK;
}

void CFileManCtrl::SetViewMode(uint32_t mode)
{
    if (m_folderSettings.m_viewMode == mode || m_copy.IsClosed())
        return;
    if (m_list.GetHandle() && IsDetailsMode(m_folderSettings.m_viewMode))
        m_cols = ReadColumnWidths(m_list.GetHandle());
    m_folderSettings.m_viewMode = mode;
    if (!m_copy.IsClosed())
        NavigateTo(m_copy.GetCurrentFolder(true));
    UpdateUI();
}

void CFileManCtrl::ExecuteCommand(UINT id)
{
    // What a command pumps (progress, folder lists) may bring an open: it waits until the
    // command has returned.
    struct CCommandDepth {
        CFileManCtrl& window;
        explicit CCommandDepth(CFileManCtrl& owner) : window(owner) { ++window.m_commandDepth; }
        ~CCommandDepth()
        {
            if (--window.m_commandDepth == 0 && window.HasPendingPath() && IsWindow(window.m_hWnd))
                PostMessageW(window.m_hWnd, WM_FM_OPENPENDING, FM_CMD_FILE_OPEN, 0);
        }
    } depth(*this);
    switch (id) {
    case FM_CMD_FILE_NEW:
        m_copy.ReportError(FM_OP_CREATE, m_copy.NewContainer());
        return;
    case FM_CMD_FILE_OPEN: {
        const TStrW path = m_pendingPath;
        m_pendingPath.Empty();
        m_copy.ReportError(FM_OP_OPEN, m_copy.OpenContainer(path));
        return;
    }
    case FM_CMD_FILE_CLOSE:
        // the menu's close saves changes without asking
        m_copy.ReportError(FM_OP_CLOSE, m_copy.CloseContainer(false));
        return;
    case FM_CMD_FILE_CHANGE_PASSWORD:
        (void)m_copy.ChangePasswordFromUser();   // it tells the outcome itself
        return;
    case FM_CMD_FILE_EXIT:
        RequestClose();
        return;
    case FM_CMD_ACTIONS_ADD:
        m_copy.ReportError(FM_OP_ADD_FILES, m_copy.AddFromUser(0));
        RefreshShellView();
        return;
    case FM_CMD_ACTIONS_ADD_FOLDER:
        m_copy.ReportError(FM_OP_ADD_FOLDER, m_copy.AddFromUser(1));
        RefreshShellView();
        return;
    case FM_CMD_ACTIONS_EXTRACT:
        m_copy.ReportError(FM_OP_EXTRACT, m_copy.ExtractWithWizard());
        return;
    case FM_CMD_ACTIONS_EXECUTE:
        (void)OpenSelectedItem();   // it asks and tells what it must itself
        return;
    case FM_CMD_ACTIONS_REMOVE: {
        TArray<TStrW> items;
        TArray<TStrW> containerItems;
        if (m_copy.GetSelection(items) == 0 || m_copy.GetSelection(containerItems, 1) != items.GetCount())
            return;
        m_copy.ReportError(FM_OP_REMOVE, m_copy.Remove(items, containerItems));
        RefreshShellView();
        return;
    }
    case FM_CMD_VIEW_LARGE_ICONS:
    case FM_CMD_VIEW_SMALL_ICONS:
    case FM_CMD_VIEW_LIST:
    case FM_CMD_VIEW_DETAILS:
        SetViewMode(id - FM_CMD_VIEW_LARGE_ICONS + 1);
        return;
    case FM_CMD_VIEW_PARENT_FOLDER: {
        const TStrW current = m_copy.GetCurrentFolder(false);
        if (m_copy.IsClosed() || current.IsEmpty() || current.Compare(L"/") == 0)
            return;
        TStrW parentItem = GetParentFolder(RemoveTrailingSlash(current));
        TStrW parent;
        if (m_copy.ContainerToAbsolutePath(parentItem.IsEmpty() ? L"/" : static_cast<const wchar_t*>(parentItem), parent) ==
            RESULT_SUCCESS)
            NavigateTo(MakeSlashDirectoryPath(parent));
        return;
    }
    case FM_CMD_VIEW_FOLDERS:
        ShowFolderTree();
        return;
    case FM_CMD_VIEW_NO_FOLDERS:
        HideFolderTree();
        return;
    case FM_CMD_HELP_CONTENTS:
        m_copy.ShowHelpIndex();
        return;
    case FM_CMD_HELP_ABOUT:
        m_copy.ShowAboutBox();
        return;
    default:
        return;   // ids without an action of their own: only the state update
    }
}

void CFileManCtrl::RequestClose()
{
    // The close came through the messages a running operation pumps: it waits until the
    // operation has returned, which posts it again.
    if (m_copy.IsOperationRunning()) {
        m_closePending = true;
        return;
    }
    const int result = m_copy.CloseContainer(true);
    if (result == RESULT_USER_CANCELED)
        return;
    m_copy.ReportError(FM_OP_CLOSE, result);
    if (result != RESULT_SUCCESS)
        return;   // the save failed: the window and the changes stay
    if (!IsIconic(m_hWnd)) {
        RECT rect = {};
        GetWindowRect(m_hWnd, &rect);
        m_settings.WritePosition(rect);
    }
    DestroyWindow(m_hWnd);
    PostQuitMessage(0);
}

LRESULT CFileManCtrl::OnGetMinMaxInfo(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    auto* info = reinterpret_cast<MINMAXINFO*>(lParam);
    info->ptMinTrackSize.x = kMinTrackWidth;
    info->ptMinTrackSize.y = kMinTrackHeight;
    return 0;
}

LRESULT CFileManCtrl::OnSize(UINT, WPARAM, LPARAM, BOOL&)
{
    Layout();
    return 0;
}

LRESULT CFileManCtrl::OnContextMenu(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    const HWND pane = m_splitter.GetPane(1);
    if (!pane)
        return 0;
    POINT point = {GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)};
    RECT area = {};
    GetWindowRect(pane, &area);
    if (!PtInRect(&area, point))
        return 0;
    const bool list = pane == m_list.GetHandle() || (pane && pane == m_shellViewWindow);
    if (HMENU menu = m_menu.GetDropDown(list ? 1 : 0))
        TrackPopupMenu(menu, TPM_RIGHTBUTTON, point.x, point.y, 0, m_hWnd, nullptr);
    return 0;
}

LRESULT CFileManCtrl::OnNotify(UINT, WPARAM, LPARAM lParam, BOOL& handled)
{
    const auto* header = reinterpret_cast<const NMHDR*>(lParam);
    if (header->hwndFrom == m_tree.GetHandle() && m_tree.GetHandle()) {
        if (header->code == TVN_ITEMEXPANDINGW) {
            m_tree.OnItemExpanding(*reinterpret_cast<const NMTREEVIEWW*>(lParam));
            return FALSE;
        }
        if (header->code == TVN_SELCHANGEDW) {
            // in simple mode the list shows the chosen folder
            const TStrW folder = m_tree.GetSelectedFolder();
            if (!folder.IsEmpty() && !m_copy.IsClosed())
                NavigateTo(folder);
            return 0;
        }
    }
    if (header->hwndFrom == GetListWindow() && GetListWindow()) {
        if (header->code == LVN_ITEMCHANGED)
            UpdateUI(true);
        else if (header->code == NM_DBLCLK)
            OpenSelectedItem();
        return 0;
    }
    handled = FALSE;
    return 0;
}

LRESULT CFileManCtrl::OnKeyDown(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    if (wParam == VK_DELETE) {
        PostMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(FM_CMD_ACTIONS_REMOVE, 0), 0);
        return 0;
    }
    handled = FALSE;
    return 0;
}

LRESULT CFileManCtrl::OnClose(UINT, WPARAM, LPARAM, BOOL&)
{
    RequestClose();
    return 0;
}

LRESULT CFileManCtrl::OnDestroy(UINT, WPARAM, LPARAM, BOOL& handled)
{
    // A window that goes with its container open (its program was told to quit) asks nothing
    // any more; the changes go to a recovery file rather than with the working folder.
    if (m_copy.IsOpenOrBusy())
        (void)m_copy.CloseUnasked();   // a write that failed leaves the working copy open
    (void)m_copy.StopFolderMonitor();   // a thread that outlives the wait only posts to a window that is gone
    m_list.Destroy();
    if (m_dropTarget) {
        // the registration's reference is the target's last: revoking ends it, nothing else may
        RevokeDragDrop(m_splitter.GetHandle());
        m_dropTarget = nullptr;
    }
    if (m_oleInitialised)
        OleUninitialize();
    m_oleInitialised = false;
    handled = FALSE;
    return 0;
}

LRESULT CFileManCtrl::OnQueryEndSession(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    if (!m_copy.IsOpenOrBusy())
        return TRUE;
    // An end that may not be held up comes whatever this answers, and leaves no time for a
    // question: its WM_ENDSESSION closes, or wipes under a running operation.
    if (lParam & kEndSessionCritical)
        return TRUE;
    // an operation or a command on the stack works on the container: the session waits for it
    if (m_copy.IsOperationRunning() || m_commandDepth > 0)
        return FALSE;
    const int result = m_copy.CloseContainer(true);
    if (result == RESULT_USER_CANCELED)
        return FALSE;
    m_copy.ReportError(FM_OP_CLOSE, result);
    if (result != RESULT_SUCCESS)
        return FALSE;   // the save failed: the changes are still only in the working folder
    UpdateUI();
    return TRUE;
}

LRESULT CFileManCtrl::OnEndSession(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    // FALSE: the end was called off, the session and the window go on. TRUE: the process goes
    // once this returns, whatever the query was answered and whatever runs.
    if (wParam)
        (void)m_copy.CloseAtSessionEnd();   // nobody is left to be told how it went
    return 0;
}

LRESULT CFileManCtrl::OnOpenPending(UINT, WPARAM wParam, LPARAM, BOOL&)
{
    if (wParam != FM_CMD_FILE_OPEN || m_pendingPath.IsEmpty())
        return 0;
    // An operation or a command that pumps messages is on the stack: an open now would run
    // inside it. The path waits; the end of the operation or command posts the message again.
    if (m_commandDepth > 0 || m_copy.IsBusy() || m_copy.IsOperationRunning())
        return 0;
    ExecuteCommand(FM_CMD_FILE_OPEN);
    return 0;
}

LRESULT CFileManCtrl::OnItemsDropped(UINT, WPARAM, LPARAM lParam, BOOL&)
{
    const auto* dropped = reinterpret_cast<const TArray<TStrW>*>(lParam);
    if (!dropped || dropped->GetCount() == 0)
        return 0;
    // A drop that comes through the messages a running operation pumps would run inside it and
    // change the container under it: it is refused, as the window is not ready for it.
    if (m_copy.IsBusy() || m_copy.IsOperationRunning())
        return 0;
    if (!m_copy.IsOpenOrBusy()) {
        CFileManItem item;
        item.SetPaths(*dropped);
        if (item.kind == ITEM_ENCRYPTED_FILE || item.IsCarrier()) {
            m_pendingPath = (*dropped)[0];
            ExecuteCommand(FM_CMD_FILE_OPEN);
            UpdateUI();
            return 0;
        }
        const int created = m_copy.NewContainer();
        m_copy.ReportError(0, created);
        if (created != RESULT_SUCCESS)
            return 0;
    }
    // items dragged out of the view and back are already in it; a folder holding the working
    // folder would copy the container into itself
    const auto folderOf = [](const TStrW& path) {
        return MakeSlashDirectoryPath(RemoveTrailingSlash(MakeSlashPath(GetLongPath(path))));
    };
    const TStrW work = folderOf(m_copy.GetWorkFolder());
    TArray<TStrW> sources;
    for (int i = 0; i < dropped->GetCount(); ++i) {
        const TStrW folder = folderOf((*dropped)[i]);
        const int length = folder.GetLength() < work.GetLength() ? folder.GetLength() : work.GetLength();
        if (!work.IsEmpty() && _wcsnicmp(folder, work, size_t(length)) == 0)
            continue;
        sources.Add((*dropped)[i]);
    }
    if (sources.GetCount() > 0) {
        m_copy.ReportError(FM_OP_ADD_FILES, m_copy.Add(sources, 0, 1));
        RefreshShellView();
    }
    UpdateUI();
    return 0;
}

LRESULT CFileManCtrl::OnFolderChangedMessage(UINT, WPARAM, LPARAM, BOOL&)
{
    RefreshShellView();
    UpdateUI();
    return 0;
}

// The shell's view hears of changes only through the shell's own change notices, which plain
// file copies and deletions never send: it reads the folder again when the folder changed.
void CFileManCtrl::RefreshShellView()
{
    if (!m_simpleMode && m_shellView && !m_copy.IsClosed()) {
        (void)m_shellView->Refresh();   // a view that cannot read the folder keeps what it shows
        RepaintShellList();
    }
}

// The shell's list repaints its rows when it is filled or placed, but not the header row, a
// window of its own that its placing and filling leave blank: both are painted again.
void CFileManCtrl::RepaintShellList()
{
    if (m_shellList && IsWindow(m_shellList))
        RedrawWindow(m_shellList, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN);
}

LRESULT CFileManCtrl::OnCommand(UINT, WPARAM wParam, LPARAM, BOOL& handled)
{
    const UINT id = LOWORD(wParam);
    if (id == IDOK || id == IDCANCEL) {
        RequestClose();
        return 0;
    }
    if (id >= FM_CMD_FILE_NEW && id <= FM_CMD_HELP_ABOUT) {
        ExecuteCommand(id);
        if (IsWindow(m_hWnd) && UpdatesAfterCommand(id))
            UpdateUI();
        return 0;
    }
    handled = FALSE;
    return 0;
}

} // namespace FileManager
} // namespace Velmorak
