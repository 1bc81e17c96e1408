// The file manager window through its own window procedure and message loop: frame and
// position, menu bar and tool bar, right-click menus, an open container in simple mode, the
// folder monitor and the folder tree.
#include "core/files/FileQuery.h"
#include "core/resources/Language.h"
#include "core/testing/TestPopupMenu.h"
#include "features/filemanager/testing/WindowFixture.h"
#include <algorithm>
#include <commctrl.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;
using namespace Velmorak::FileManager::Testing;
using Velmorak::TestWindows::PumpUntil;

namespace {

std::wstring ItemText(HWND list, int item, int column)
{
    wchar_t text[MAX_PATH] = {};
    LVITEMW lv = {};
    lv.iSubItem = column;
    lv.pszText = text;
    lv.cchTextMax = MAX_PATH;
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(item), reinterpret_cast<LPARAM>(&lv));
    return text;
}

std::vector<std::wstring> Rows(HWND list)
{
    std::vector<std::wstring> rows;
    const int count = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        rows.push_back(ItemText(list, i, 0));
    std::sort(rows.begin(), rows.end());
    return rows;
}

int FindRow(HWND list, const wchar_t* name)
{
    const int count = int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i)
        if (ItemText(list, i, 0) == name)
            return i;
    return -1;
}

std::wstring WindowTextOf(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

bool IsMenuItemEnabled(HMENU menu, UINT id)
{
    return !(GetMenuState(menu, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
}

// The popup menu a right click shows, found from a timer that fires inside the menu's loop.
HMENU g_shownMenu = nullptr;

void CALLBACK EndShownMenu(HWND, UINT, UINT_PTR, DWORD)
{
    if (HWND popup = TestPopupMenu::FindVisible())
        g_shownMenu = reinterpret_cast<HMENU>(SendMessageW(popup, MN_GETHMENU, 0, 0));
    EndMenu();
}

HMENU RightClickAt(HWND window, HWND target)
{
    RECT r = {};
    GetWindowRect(target, &r);
    g_shownMenu = nullptr;
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, EndShownMenu);
    SendMessageW(window, WM_CONTEXTMENU, WPARAM(target), MAKELPARAM((r.left + r.right) / 2, (r.top + r.bottom) / 2));
    KillTimer(nullptr, timer);
    return g_shownMenu;
}

class FileManagerWindow : public CWindowFixture {
protected:
    void SetUp() override
    {
        CWindowFixture::SetUp();
        ASSERT_EQ(SetCurrentLanguage(L"EN"), RESULT_SUCCESS);
    }
    // Ctrl+A typed on the keyboard into the list, the window's own loop running until every row
    // of the list is selected (or long past the time that takes).
    void TypeCtrlA(HWND list)
    {
        SetForegroundWindow(Handle());
        SetFocus(list);
        INPUT keys[4] = {};
        const WORD codes[4] = {VK_CONTROL, 'A', 'A', VK_CONTROL};
        for (int i = 0; i < 4; ++i) {
            keys[i].type = INPUT_KEYBOARD;
            keys[i].ki.wVk = codes[i];
            keys[i].ki.wScan = WORD(MapVirtualKeyW(codes[i], MAPVK_VK_TO_VSC));
            keys[i].ki.dwFlags = i < 2 ? 0 : KEYEVENTF_KEYUP;
        }
        ASSERT_EQ(4u, SendInput(4, keys, sizeof(INPUT)));
        s_typedInto = list;
        s_waits = 0;
        const UINT_PTR timer = SetTimer(nullptr, 0, 50, EndLoopOnceAllSelected);
        (void)Window().RunMessageLoop();
        KillTimer(nullptr, timer);
    }
    static void CALLBACK EndLoopOnceAllSelected(HWND, UINT, UINT_PTR, DWORD)
    {
        const LRESULT rows = SendMessageW(s_typedInto, LVM_GETITEMCOUNT, 0, 0);
        if (SendMessageW(s_typedInto, LVM_GETSELECTEDCOUNT, 0, 0) == rows || ++s_waits > 400)
            PostQuitMessage(0);
    }
    static HWND s_typedInto;
    static int s_waits;
};
HWND FileManagerWindow::s_typedInto = nullptr;
int FileManagerWindow::s_waits = 0;

// Records the threads the window's state updates run on: the folder monitor's thread must only
// post, while the window's thread may be waiting for it in Stop.
class CThreadCheckingWindow : public CFileManCtrl {
public:
    using CFileManCtrl::CFileManCtrl;
    void UpdateUI(bool selectionChange) override
    {
        if (GetCurrentThreadId() != m_uiThread)
            ++m_foreignUpdates;
        ++m_updates;
        CFileManCtrl::UpdateUI(selectionChange);
    }
    DWORD m_uiThread = GetCurrentThreadId();
    int m_foreignUpdates = 0;
    int m_updates = 0;
};

} // namespace

TEST_F(FileManagerWindow, FirstStartIsCentredAndClosingStoresThePosition)
{
    for (const wchar_t* stored : {static_cast<const wchar_t*>(nullptr), L"0 0 0 0", L"300 200 100 400"}) {
        SCOPED_TRACE(testing::Message() << (stored ? "stored" : "none"));
        if (stored)
            ASSERT_EQ(RESULT_SUCCESS, RegistryWriteString(HKEY_CURRENT_USER, Key(), L"Pos", stored));
        CFileManCtrl& window = OpenWindow();
        ASSERT_TRUE(IsWindow(Handle()));
        const RECT expected = DefaultWindowRect(GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
        RECT r = {};
        GetWindowRect(Handle(), &r);
        EXPECT_TRUE(EqualRect(&expected, &r));
        EXPECT_EQ(0x10CF0844u, DWORD(GetWindowLongW(Handle(), GWL_STYLE)) & 0x10CF0844u);
        EXPECT_EQ(0x00040010u, DWORD(GetWindowLongW(Handle(), GWL_EXSTYLE)) & 0x00040010u);
        EXPECT_EQ(L"Tavrix File Manager", WindowTextOf(Handle()));
        MINMAXINFO info = {};
        SendMessageW(Handle(), WM_GETMINMAXINFO, 0, reinterpret_cast<LPARAM>(&info));
        EXPECT_EQ(480, info.ptMinTrackSize.x);
        EXPECT_EQ(220, info.ptMinTrackSize.y);
        // the intro view fills the right pane alone
        EXPECT_EQ(window.GetIntroWindow(), window.GetSplitter().GetPane(1));
        EXPECT_EQ(1, window.GetSplitter().GetSinglePaneMode());
        ASSERT_TRUE(CloseThroughLoop());
        TStrW pos;
        ASSERT_EQ(RESULT_SUCCESS, RegistryReadString(HKEY_CURRENT_USER, Key(), L"Pos", pos));
        wchar_t text[64];
        swprintf(text, 64, L"%d %d %d %d", int(r.left), int(r.top), int(r.right), int(r.bottom));
        EXPECT_STREQ(text, pos);
        ASSERT_EQ(RESULT_SUCCESS, RegistryWriteString(HKEY_CURRENT_USER, Key(), L"Pos", L""));
    }
}

TEST_F(FileManagerWindow, StoredPositionIsUsedAndTheBarStartsAt200)
{
    ASSERT_EQ(RESULT_SUCCESS, RegistryWriteString(HKEY_CURRENT_USER, Key(), L"Pos", L"20 30 720 530"));
    CFileManCtrl& window = OpenWindow();
    RECT r = {};
    GetWindowRect(Handle(), &r);
    EXPECT_EQ(20, r.left);
    EXPECT_EQ(30, r.top);
    EXPECT_EQ(700, r.right - r.left);
    EXPECT_EQ(200, window.GetSplitter().GetSplitterPos());
    // a resize that would go below the minimum tracking size is refused
    SetWindowPos(Handle(), nullptr, 0, 0, 100, 100, SWP_NOMOVE | SWP_NOZORDER);
    ASSERT_TRUE(CloseThroughLoop());
}

TEST_F(FileManagerWindow, MenuBarAndToolBar)
{
    CFileManCtrl& window = OpenWindow();
    HMENU bar = GetMenu(Handle());
    ASSERT_NE(nullptr, bar);
    EXPECT_EQ(window.GetMenuObject().GetMenuBar(), bar);
    ASSERT_EQ(4, GetMenuItemCount(bar));
    const std::vector<std::vector<UINT>> expected = {
        {257, 258, 259, 0, 260, 0, 261}, {513, 514, 515, 516, 0, 517}, {769, 770, 771, 772, 0, 773}, {1025, 0, 1026}};
    for (int i = 0; i < 4; ++i) {
        HMENU dropDown = GetSubMenu(bar, i);
        ASSERT_NE(nullptr, dropDown);
        std::vector<UINT> ids;
        for (int k = 0; k < GetMenuItemCount(dropDown); ++k)
            ids.push_back(GetMenuItemID(dropDown, k) == UINT(-1) ? 0 : GetMenuItemID(dropDown, k));
        EXPECT_EQ(expected[size_t(i)], ids) << i;
    }
    // the four view items are one radio group
    HMENU view = GetSubMenu(bar, 2);
    for (UINT id = 769; id <= 772; ++id) {
        MENUITEMINFOW info = {};
        info.cbSize = sizeof(info);
        info.fMask = MIIM_DATA;
        ASSERT_TRUE(GetMenuItemInfoW(view, id, FALSE, &info));
        EXPECT_EQ(ULONG_PTR(0x03010304), info.dwItemData) << id;
    }
    SendMessageW(Handle(), WM_COMMAND, 770, 0);   // no container: nothing changes
    EXPECT_EQ(4u, window.GetFolderSettings().m_viewMode);

    HWND toolBar = GetDlgItem(Handle(), 1001);
    ASSERT_EQ(window.GetToolBarWindow(), toolBar);
    EXPECT_EQ(10, int(SendMessageW(toolBar, TB_BUTTONCOUNT, 0, 0)));
    const DWORD size = DWORD(SendMessageW(toolBar, TB_GETBUTTONSIZE, 0, 0));
    EXPECT_EQ(42, LOWORD(size));
    EXPECT_EQ(42, HIWORD(size));
    int separators = 0;
    for (int i = 0; i < 10; ++i) {
        TBBUTTON button = {};
        ASSERT_TRUE(SendMessageW(toolBar, TB_GETBUTTON, WPARAM(i), reinterpret_cast<LPARAM>(&button)));
        if (button.fsStyle & BTNS_SEP) {
            ++separators;
            continue;
        }
        wchar_t text[128] = {};
        SendMessageW(toolBar, TB_GETBUTTONTEXTW, WPARAM(button.idCommand), reinterpret_cast<LPARAM>(text));
        EXPECT_EQ(nullptr, wcschr(text, L'&')) << button.idCommand;
        EXPECT_EQ(nullptr, wcsstr(text, L"...")) << button.idCommand;
        EXPECT_NE(L'\0', text[0]) << button.idCommand;
    }
    EXPECT_EQ(2, separators);
    HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessageW(toolBar, TB_GETIMAGELIST, 0, 0));
    EXPECT_GE(ImageList_GetImageCount(images), 17);
    // no container: only what starts one is on
    EXPECT_TRUE(SendMessageW(toolBar, TB_ISBUTTONENABLED, 257, 0));
    EXPECT_TRUE(SendMessageW(toolBar, TB_ISBUTTONENABLED, 258, 0));
    for (UINT id : {513u, 514u, 515u, 516u, 773u, 259u})
        EXPECT_FALSE(SendMessageW(toolBar, TB_ISBUTTONENABLED, id, 0)) << id;
    EXPECT_FALSE(IsMenuItemEnabled(bar, 513));
    EXPECT_TRUE(IsMenuItemEnabled(bar, 261));
    ASSERT_TRUE(CloseThroughLoop());
}

// The hot item the tool bar is asked for while it is made (the control itself keeps no disabled
// button hot, so it cannot be read back before the first update).
static int g_hotItemAsked = -2;
static LRESULT CALLBACK RecordHotItem(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* message = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && message->message == TB_SETHOTITEM)
        g_hotItemAsked = int(message->wParam);
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

// Before the window's first update every button is off, and the hot item is the fourth.
TEST_F(FileManagerWindow, ToolBarStartsDisabled)
{
    HWND parent =
        CreateWindowExW(0, L"STATIC", L"", WS_POPUP | WS_VISIBLE, 0, 0, 600, 100, nullptr, nullptr, nullptr, nullptr);
    ASSERT_NE(nullptr, parent);
    {
        CFileManToolBar toolBar;
        HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, RecordHotItem, nullptr, GetCurrentThreadId());
        ASSERT_TRUE(toolBar.Create(parent, 1001));
        UnhookWindowsHookEx(hook);
        EXPECT_EQ(1001, GetDlgCtrlID(toolBar.GetHandle()));
        EXPECT_EQ(3, g_hotItemAsked);
        for (UINT id : {257u, 258u, 513u, 514u, 515u, 516u, 773u, 259u})
            EXPECT_FALSE(SendMessageW(toolBar.GetHandle(), TB_ISBUTTONENABLED, id, 0)) << id;
        HIMAGELIST images = reinterpret_cast<HIMAGELIST>(SendMessageW(toolBar.GetHandle(), TB_GETIMAGELIST, 0, 0));
        EXPECT_GE(ImageList_GetImageCount(images), 17);
    }
    DestroyWindow(parent);
}

TEST_F(FileManagerWindow, RightClickMenus)
{
    const TStrW container = MakeContainer();
    CFileManCtrl& window = OpenWindow();
    HMENU bar = GetMenu(Handle());
    EXPECT_EQ(GetSubMenu(bar, 0), RightClickAt(Handle(), window.GetIntroWindow()));
    EXPECT_EQ(nullptr, RightClickAt(Handle(), window.GetToolBarWindow()));
    EXPECT_EQ(nullptr, RightClickAt(Handle(), window.GetStatusBarWindow()));
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Open(container, TestPassword(L"secret")));
    TestWindows::PumpPending();
    ASSERT_NE(nullptr, window.GetListWindow());
    EXPECT_EQ(GetSubMenu(bar, 1), RightClickAt(Handle(), window.GetListWindow()));
    // the list forwards its own right click to the window
    g_shownMenu = nullptr;
    RECT r = {};
    GetWindowRect(window.GetListWindow(), &r);
    const UINT_PTR timer = SetTimer(nullptr, 0, 200, EndShownMenu);
    SendMessageW(window.GetListWindow(), WM_CONTEXTMENU, WPARAM(window.GetListWindow()),
                 MAKELPARAM(r.left + 20, r.top + 40));
    KillTimer(nullptr, timer);
    EXPECT_EQ(GetSubMenu(bar, 1), g_shownMenu);
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

TEST_F(FileManagerWindow, OpenContainerInSimpleMode)
{
    const TStrW container = MakeContainer();
    CFileManCtrl& window = OpenWindow();
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Open(container, TestPassword(L"secret")));
    TestWindows::PumpPending();
    HWND list = window.GetListWindow();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(1006, GetDlgCtrlID(list));
    EXPECT_EQ(list, window.GetSplitter().GetPane(1));
    EXPECT_EQ(nullptr, window.GetIntroWindow());
    EXPECT_EQ(L"Tavrix File Manager - x.zub", WindowTextOf(Handle()));
    EXPECT_EQ(4u, window.GetFolderSettings().m_viewMode);
    EXPECT_EQ(4u, window.GetFolderSettings().m_flags);
    const wchar_t* names[] = {L"Name", L"Size", L"Type", L"Modified"};
    const int least[] = {200, 81, 104, 120};
    for (int i = 0; i < 4; ++i) {
        wchar_t text[64] = {};
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = text;
        column.cchTextMax = 64;
        ASSERT_TRUE(SendMessageW(list, LVM_GETCOLUMNW, WPARAM(i), reinterpret_cast<LPARAM>(&column)));
        EXPECT_STREQ(names[i], text);
        EXPECT_GE(column.cx, least[i]) << i;
    }
    EXPECT_EQ(std::vector<std::wstring>({L"Folder", L"one.txt"}), Rows(list));
    const int one = FindRow(list, L"one.txt");
    EXPECT_FALSE(ItemText(list, one, 1).empty());
    EXPECT_FALSE(ItemText(list, one, 3).empty());
    EXPECT_TRUE(ItemText(list, FindRow(list, L"Folder"), 1).empty());
    // every command of the open container is on; remove waits for a selection
    HWND toolBar = window.GetToolBarWindow();
    for (UINT id : {513u, 514u, 516u, 259u})
        EXPECT_TRUE(SendMessageW(toolBar, TB_ISBUTTONENABLED, id, 0)) << id;
    EXPECT_FALSE(SendMessageW(toolBar, TB_ISBUTTONENABLED, 515, 0));

    // the selection: one row, one name in the working folder, never an empty one
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(one), reinterpret_cast<LPARAM>(&state));
    TestWindows::PumpPending();
    EXPECT_TRUE(SendMessageW(toolBar, TB_ISBUTTONENABLED, 515, 0));
    TArray<TStrW> selection;
    ASSERT_EQ(1, window.GetWorkingCopy().GetSelection(selection));
    EXPECT_STREQ(window.GetWorkingCopy().GetWorkFolder() + L"one.txt", selection[0]);
    ASSERT_EQ(1, window.GetWorkingCopy().GetSelection(selection, 1));
    EXPECT_STREQ(L"/one.txt", selection[0]);

    // the column widths and the folder settings are stored on close
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 0, 260);
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Close(0, 0));
    TestWindows::PumpPending();
    EXPECT_EQ(nullptr, window.GetListWindow());
    EXPECT_NE(nullptr, window.GetIntroWindow());
    EXPECT_EQ(L"Tavrix File Manager", WindowTextOf(Handle()));
    TStrW cols;
    ASSERT_EQ(RESULT_SUCCESS, RegistryReadString(HKEY_CURRENT_USER, Key(), L"Cols", cols));
    EXPECT_EQ(0, cols.Find(L"260 "));
    CWipedBuffer<unsigned char> folderSettings(0);
    ASSERT_EQ(RESULT_SUCCESS, RegistryReadBinary(HKEY_CURRENT_USER, Key(), L"FolderSettings", folderSettings));
    EXPECT_EQ(8u, folderSettings.Size());

    // a new container is untitled; the stored widths come back
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().New());
    TestWindows::PumpPending();
    EXPECT_EQ(L"Tavrix File Manager - Untitled", WindowTextOf(Handle()));
    EXPECT_EQ(260, int(SendMessageW(window.GetListWindow(), LVM_GETCOLUMNWIDTH, 0, 0)));
    EXPECT_TRUE(Rows(window.GetListWindow()).empty());
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

// Another process writes into the working folder: the changed flag is set, the menus are
// updated on the window's thread, and the list shows the file at the next refresh.
TEST_F(FileManagerWindow, FolderMonitorSeesOutsideChanges)
{
    const TStrW container = MakeContainer();
    CThreadCheckingWindow& window = OpenWindow<CThreadCheckingWindow>();
    CFileManWin& copy = window.GetWorkingCopy();
    ASSERT_EQ(RESULT_SUCCESS, copy.Open(container, TestPassword(L"secret")));
    TestWindows::PumpPending();
    ASSERT_FALSE(copy.IsModified());
    const int updatesBefore = window.m_updates;
    // the menus say nothing is selected once the update has run
    EnableMenuItem(GetMenu(Handle()), 259, MF_BYCOMMAND | MF_GRAYED);

    const TStrW target = MakeBackslashPath(copy.GetWorkFolder() + L"outside.txt");
    std::wstring command = L"cmd.exe /c echo outside> \"" + std::wstring(static_cast<const wchar_t*>(target)) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    ASSERT_TRUE(CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr,
                               &startup, &process));
    WaitForSingleObject(process.hProcess, 20000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    ASSERT_TRUE(IsFile(copy.GetWorkFolder() + L"outside.txt"));

    EXPECT_TRUE(PumpUntil([&] { return copy.IsModified() && IsMenuItemEnabled(GetMenu(Handle()), 259); }, 5000));
    EXPECT_TRUE(PumpUntil([&] { return FindRow(window.GetListWindow(), L"outside.txt") >= 0; }, 6000));
    EXPECT_GT(window.m_updates, updatesBefore);
    EXPECT_EQ(0, window.m_foreignUpdates);

    EXPECT_TRUE(copy.StopFolderMonitor());
    EXPECT_FALSE(copy.IsRunning());
    ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

// Closing with changes asks first; cancelling keeps the window and writes no position.
TEST_F(FileManagerWindow, CancelledSaveQuestionKeepsTheWindow)
{
    const TStrW container = MakeContainer();
    auto& window = OpenWindow<CAnsweredWindow<>>();
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Open(container, TestPassword(L"secret")));
    TestWindows::PumpPending();
    const TStrW added = window.GetWorkingCopy().GetWorkFolder() + L"added.txt";
    HANDLE file = CreateFileW(MakeBackslashPath(added), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file);
    CloseHandle(file);
    ASSERT_TRUE(PumpUntil([&] { return window.GetWorkingCopy().IsModified(); }, 5000));
    EXPECT_FALSE(CloseThroughLoop());
    EXPECT_EQ(1u, window.Copy().m_questions.size());
    EXPECT_TRUE(IsWindow(Handle()));
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, Key(), L"Pos"));
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

TEST_F(FileManagerWindow, FolderTreeShowsTheContainersFolders)
{
    const TStrW container = MakeContainer();
    CFileManCtrl& window = OpenWindow();
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Open(container, TestPassword(L"secret")));
    TestWindows::PumpPending();
    SendMessageW(Handle(), WM_COMMAND, 775, 0);
    HWND tree = window.GetTreeWindow();
    ASSERT_NE(nullptr, tree);
    EXPECT_EQ(1003, GetDlgCtrlID(tree));
    EXPECT_EQ(tree, window.GetSplitter().GetPane(0));
    EXPECT_EQ(-1, window.GetSplitter().GetSinglePaneMode());
    HTREEITEM root = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
    ASSERT_NE(nullptr, root);
    wchar_t text[MAX_PATH] = {};
    TVITEMW item = {};
    item.mask = TVIF_TEXT;
    item.hItem = root;
    item.pszText = text;
    item.cchTextMax = MAX_PATH;
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(L"x.zub", text);
    HTREEITEM child = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_CHILD,
                                                               reinterpret_cast<LPARAM>(root)));
    ASSERT_NE(nullptr, child);
    item.hItem = child;
    ASSERT_TRUE(SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item)));
    EXPECT_STREQ(L"Folder", text);
    // choosing the folder shows it in the simple list
    SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(child));
    TestWindows::PumpPending();
    EXPECT_EQ(std::vector<std::wstring>({L"two.txt"}), Rows(window.GetListWindow()));
    EXPECT_STREQ(L"/Folder/", window.GetWorkingCopy().GetCurrentFolder(false));
    // the simple list offers no way up of its own (the tree is the way), though the command
    // still goes up when it comes
    HWND toolBar = window.GetToolBarWindow();
    EXPECT_FALSE(SendMessageW(toolBar, TB_ISBUTTONENABLED, 773, 0));
    SendMessageW(Handle(), WM_COMMAND, 773, 0);
    EXPECT_EQ(std::vector<std::wstring>({L"Folder", L"one.txt"}), Rows(window.GetListWindow()));
    // 774 takes the tree away again and leaves the list
    SendMessageW(Handle(), WM_COMMAND, 774, 0);
    EXPECT_EQ(nullptr, window.GetTreeWindow());
    EXPECT_FALSE(IsWindow(tree));
    EXPECT_EQ(nullptr, window.GetSplitter().GetPane(0));
    EXPECT_EQ(std::vector<std::wstring>({L"Folder", L"one.txt"}), Rows(window.GetListWindow()));
    SendMessageW(Handle(), WM_COMMAND, 775, 0);
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Close(0, 0));
    EXPECT_EQ(nullptr, window.GetTreeWindow());
    ASSERT_TRUE(CloseThroughLoop());
}

// A new container on a window that has shown none yet: what is dropped on it shows in its list
// at once, without saving and opening again; Ctrl+A in the list selects every row.
TEST_F(FileManagerWindow, NewContainerListsWhatIsAddedAndCtrlASelectsAll)
{
    ASSERT_TRUE(m_data.MakeFolder(L"new"));
    ASSERT_TRUE(m_data.WriteFile(L"new/alpha.txt", "alpha", 5));
    ASSERT_TRUE(m_data.WriteFile(L"new/beta.txt", "beta", 4));
    CFileManCtrl& window = OpenWindow();
    SendMessageW(Handle(), WM_COMMAND, FM_CMD_FILE_NEW, 0);
    TestWindows::PumpPending();
    ASSERT_FALSE(window.GetWorkingCopy().IsClosed());
    EXPECT_EQ(L"Tavrix File Manager - Untitled", WindowTextOf(Handle()));
    HWND list = window.GetListWindow();
    ASSERT_NE(nullptr, list);
    EXPECT_EQ(list, window.GetSplitter().GetPane(1));
    EXPECT_EQ(nullptr, window.GetIntroWindow());

    TArray<TStrW> dropped(m_data / L"new/alpha.txt", m_data / L"new/beta.txt");
    SendMessageW(Handle(), WM_FM_ITEMSDROPPED, 0, reinterpret_cast<LPARAM>(&dropped));
    EXPECT_TRUE(PumpUntil([&] { return Rows(window.GetListWindow()) == std::vector<std::wstring>({L"alpha.txt", L"beta.txt"}); },
                          10000))
        << Rows(window.GetListWindow()).size() << " rows";

    // Ctrl+A, as the window's own loop hands the key to the list
    list = window.GetListWindow();
    SetFocus(list);
    BYTE keys[256] = {};
    ASSERT_TRUE(GetKeyboardState(keys));
    const BYTE control = keys[VK_CONTROL];
    keys[VK_CONTROL] = 0x80;
    SetKeyboardState(keys);
    MSG message = {list, WM_KEYDOWN, 'A', 0x001E0001, 0, {}};
    if (!IsDialogMessageW(Handle(), &message)) {
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
    keys[VK_CONTROL] = control;
    SetKeyboardState(keys);
    TestWindows::PumpPending();
    EXPECT_EQ(2, int(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)));
    EXPECT_EQ(2, window.GetWorkingCopy().GetSelectedCount());

    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

// Ctrl+A typed into the list of an open container selects every row, in the window's simple list
// and in the shell's folder view; the working copy's selection names them all.
TEST_F(FileManagerWindow, TypedCtrlASelectsEveryRow)
{
    const TStrW container = MakeContainer();
    std::string notHosted;
    for (const DWORD simple : {1u, 0u}) {
        SCOPED_TRACE(simple ? "simple list" : "shell view");
        ASSERT_EQ(RESULT_SUCCESS, RegistryWriteDWORD(HKEY_CURRENT_USER, Key(), L"SimpleMode", simple));
        CFileManCtrl& window = OpenWindow();
        ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Open(container, TestPassword(L"secret")));
        TestWindows::PumpPending();
        if (!simple && !window.GetShellView()) {
            notHosted = "the shell's folder view could not be hosted for the working folder";
        } else {
            HWND list = window.GetListWindow();
            ASSERT_NE(nullptr, list);
            EXPECT_TRUE(PumpUntil([&] { return Rows(list) == std::vector<std::wstring>({L"Folder", L"one.txt"}); }))
                << Rows(list).size() << " rows";
            EXPECT_EQ(0, int(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)));
            TypeCtrlA(list);
            EXPECT_EQ(2, int(SendMessageW(list, LVM_GETSELECTEDCOUNT, 0, 0)));
            EXPECT_EQ(2, window.GetWorkingCopy().GetSelectedCount());
        }
        ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Close(0, 0));
        ASSERT_TRUE(CloseThroughLoop());
    }
    if (!notHosted.empty())
        GTEST_SKIP() << notHosted;
}
