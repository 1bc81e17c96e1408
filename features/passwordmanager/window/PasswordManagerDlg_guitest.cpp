// The password manager window over its shipped description, run as the feature's main step runs
// it, on a database file written beforehand. Every user action is a real message to the open
// window or its list, sent from a timer of the test's thread; the password prompt and the
// messages come from a scripted UI service.
#include "features/passwordmanager/window/PasswordManagerDlg.h"
#include "core/ipc/IPCStation.h"
#include "core/system/MemoryMapping.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestPopupMenu.h"
#include "features/passwordmanager/editor/DlgHVREditEntry.h"
#include "features/passwordmanager/testing/WindowTestEnv.h"
#include "passwords/keydevices/XMLKeyDevice.h"
#include "passwords/testing/KeyDevicePageDriver.h"
#include "product/feature/Feature.h"
#include "tests/FileContents.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <thread>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;
using namespace Velmorak::TestWindows;

namespace {

using Dialog = CPasswordManagerDlg;
using Step = CModalDriver::Step;

const std::vector<CTestRecord> kRecords = {
    {L"Bank", L"anna", L"b4nk-secret", L"https://bank.example/", L"Money"},
    {L"Forum", L"", L"f0rum-pw", L"", L""},
    {L"Shop", L"bert", L"sh0p-pw", L"", L"Home"},
};

std::wstring Text(HWND window)
{
    wchar_t text[512] = {};
    GetWindowTextW(window, text, 512);
    return text;
}

std::vector<std::wstring> ListTitles(HWND dialog)
{
    CPasswordManagerListCtrl& list = Window(dialog).GetList();
    std::vector<std::wstring> titles;
    for (int row = 0; row < list.GetItemCount(); ++row) {
        wchar_t text[128] = {};
        LVITEMW item = {};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = 128;
        SendMessageW(list.GetHandle(), LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&item));
        titles.push_back(text);
    }
    return titles;
}

void Focus(HWND dialog, const wchar_t* title)
{
    Window(dialog).GetList().SelectByName(title);
}

// Ctrl and Shift held or not, as the thread's key state tells the window.
void SetModifiers(bool control, bool shift)
{
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_CONTROL] = control ? 0x80 : 0;
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
}

// A key pressed on the list, with Ctrl and Shift as given: the list tells its window.
void PressKey(HWND dialog, WORD key, bool control, bool shift)
{
    SetModifiers(control, shift);
    SendMessageW(Window(dialog).GetList().GetHandle(), WM_KEYDOWN, key, 1);
    SetModifiers(false, false);
}

LRESULT Command(HWND dialog, int type, int kind)
{
    const UINT message = RegisterWindowMessageW(
        (L"CDialogEx_WindowMessage_VelmorakDialogEx.T.PasswordManager.HVR"));
    return SendMessageW(dialog, message, WPARAM(type), LPARAM(kind));
}

void Cancel(HWND dialog) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); }

std::wstring ClipboardText(UINT format)
{
    std::wstring text;
    if (!OpenClipboard(nullptr))
        return L"<busy>";
    if (HANDLE data = GetClipboardData(format)) {
        if (format == CF_UNICODETEXT) {
            text = static_cast<const wchar_t*>(GlobalLock(data));
        } else {
            const char* narrow = static_cast<const char*>(GlobalLock(data));
            for (const char* p = narrow; *p; ++p)
                text += wchar_t(*p);
        }
        GlobalUnlock(data);
    } else {
        text = L"<none>";
    }
    CloseClipboard();
    return text;
}

void PutClipboard(const wchar_t* text)
{
    CSecretClipboard other;  // what another program put there
    ASSERT_EQ(other.Put(text), RESULT_SUCCESS);
}

struct CClipboardHolder {
    HANDLE opened, release;
};

// Another program's thread that holds the clipboard open until it is released.
DWORD WINAPI HoldClipboard(void* data)
{
    auto* holder = static_cast<CClipboardHolder*>(data);
    // a window of its own owns the clipboard, as another program's would
    HWND owner = CreateWindowExW(0, L"STATIC", L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, nullptr, nullptr);
    const BOOL open = OpenClipboard(owner);
    SetEvent(holder->opened);
    WaitForSingleObject(holder->release, 20000);
    if (open)
        CloseClipboard();
    DestroyWindow(owner);
    return 0;
}

class PasswordManagerWindow : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(m_env.WriteDatabase(kRecords)); }
    std::wstring Message(const wchar_t* kind, const wchar_t* key)
    {
        return std::wstring(kind) + m_env.m_ui.LoadString(key).GetBuffer();
    }
    bool Logged(const std::wstring& line) { return m_env.m_ui.Asked(line); }

    CWindowTestEnv m_env;
};

} // namespace

// The window published under its name answers the command message and shows the records; hide
// and show come back through the same message; Cancel closes the database and ends the run.
TEST_F(PasswordManagerWindow, OpensPublishesItselfAndAnswersTheCommandMessage)
{
    DWORD style = 0;
    HWND published = nullptr, window = nullptr;
    LRESULT state = -1, visible = -1, hiddenVisible = -1, shownVisible = -1, hiddenState = -1;
    std::vector<std::wstring> titles;
    std::wstring caption;
    m_env.Run({[&](HWND dialog) {
        window = dialog;
        style = DWORD(GetWindowLongW(dialog, GWL_STYLE)) & ~DWORD(WS_VISIBLE | DS_3DLOOK);
        CMemoryMapping mapping;
        if (mapping.Create(L"VelmorakDialogEx.T.PasswordManager.HVR", sizeof(uint32_t)) == RESULT_SUCCESS)
            published = WindowFromWire(*static_cast<const uint32_t*>(mapping.Data()));
        titles = ListTitles(dialog);
        caption = Text(Window(dialog).GetControlWindow(Dialog::ID_SHOWHIDE));
        state = Command(dialog, 2, 0);
        visible = Command(dialog, 3, 0);
        Command(dialog, 1, 3);  // hide
        hiddenVisible = Command(dialog, 3, 0);
        hiddenState = Command(dialog, 2, 0);
        Command(dialog, 1, 2);  // show and raise
        shownVisible = Command(dialog, 3, 0);
        Cancel(dialog);
    }});
    EXPECT_TRUE(m_env.m_ranAllSteps);
    EXPECT_FALSE(m_env.m_endedByDriver);
    EXPECT_EQ(style, 0x86CE08C0u);
    EXPECT_EQ(published, window);
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Bank", L"Forum", L"Shop"}));
    EXPECT_TRUE(caption == L"*" || caption == L"\u25CF");
    EXPECT_EQ(state, 1);
    EXPECT_NE(visible, 0);
    EXPECT_EQ(hiddenVisible, 0);
    EXPECT_EQ(hiddenState, 1);  // hidden, the database stays open
    EXPECT_NE(shownVisible, 0);
    EXPECT_TRUE(Logged(Message(L"info:", L"IDS_HVR_MSG_WINDOWHIDDENWHILEOPEN")));
    EXPECT_TRUE(Logged(Message(L"info:", L"IDS_HVR_MSG_CLOSE")));
}

// Copy keys put the focused entry's field on the clipboard in both formats; keys without Ctrl
// do nothing. When the database closes, our copy leaves the clipboard.
TEST_F(PasswordManagerWindow, CopyKeysPutTheFieldOnTheClipboardAndTheCloseTakesItAway)
{
    const struct {
        const char* name;
        WORD key;
        bool control;
        const wchar_t* expected;  // on the clipboard afterwards
        const wchar_t* message;
    } rows[] = {
        {"Ctrl+C copies the password", 'C', true, L"b4nk-secret", L"IDS_HVR_MSG_PASSWORDINTOCLIPBOARD"},
        {"Ctrl+Insert copies the password", VK_INSERT, true, L"b4nk-secret", L"IDS_HVR_MSG_PASSWORDINTOCLIPBOARD"},
        {"Ctrl+U copies the user name", 'U', true, L"anna", L"IDS_HVR_MSG_USERNAMEINTOCLIPBOARD"},
        {"C alone does nothing", 'C', false, L"before", nullptr},
        {"U alone does nothing", 'U', false, L"before", nullptr},
        {"V alone does nothing", 'V', false, L"before", nullptr},
        {"X alone does nothing", 'X', false, L"before", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_env.m_ui.m_log.clear();
        PutClipboard(L"before");
        std::wstring wide, narrow;
        std::vector<std::wstring> titles;
        m_env.Run({[&](HWND dialog) {
                       Focus(dialog, L"Bank");
                       m_env.m_ui.m_log.clear();
                       PressKey(dialog, row.key, row.control, false);
                       wide = ClipboardText(CF_UNICODETEXT);
                       narrow = ClipboardText(CF_TEXT);
                       titles = ListTitles(dialog);
                       Cancel(dialog);
                   }});
        EXPECT_TRUE(m_env.m_ranAllSteps);
        EXPECT_EQ(wide, row.expected);
        EXPECT_EQ(narrow, row.expected);
        EXPECT_EQ(titles.size(), 3u);
        if (row.message)
            EXPECT_TRUE(Logged(Message(L"info:", row.message)));
        else
            EXPECT_FALSE(Logged(Message(L"info:", L"IDS_HVR_MSG_PASSWORDINTOCLIPBOARD")));
        // ours is gone with the database; another program's text stays
        EXPECT_EQ(ClipboardText(CF_UNICODETEXT), row.message ? L"<none>" : L"before");
    }
}

// What the user copied after us is not ours to clear.
TEST_F(PasswordManagerWindow, TheCloseLeavesTextCopiedAfterUs)
{
    m_env.Run({[&](HWND dialog) {
        Focus(dialog, L"Bank");
        PressKey(dialog, 'C', true, false);
        PutClipboard(L"copied later");
        Cancel(dialog);
    }});
    EXPECT_EQ(ClipboardText(CF_UNICODETEXT), L"copied later");
}

// Ctrl+V and Shift+Insert open the editor on a new entry whose password is the clipboard's
// text; confirming it adds the entry and saves the file.
TEST_F(PasswordManagerWindow, PasteKeysAddAnEntryWithTheClipboardText)
{
    const struct {
        const char* name;
        WORD key;
        bool control, shift;
    } rows[] = {{"Ctrl+V", 'V', true, false}, {"Shift+Insert", VK_INSERT, false, true}};
    int round = 0;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring title = L"Pasted " + std::to_wstring(++round);
        PutClipboard(L"from-clipboard");
        std::wstring editorPassword;
        m_env.Run({[&](HWND dialog) {
                       Focus(dialog, L"Bank");
                       // the editor's modal loop runs inside this handler: post, not send
                       SetModifiers(row.control, row.shift);
                       PostMessageW(Window(dialog).GetList().GetHandle(), WM_KEYDOWN, row.key, 1);
                   },
                   [&](HWND editor) {
                       SetModifiers(false, false);
                       auto* dialog = dynamic_cast<CDlgHVREditEntry*>(Zuli::CWnd::FromHandle(editor));
                       if (!dialog)
                           return;
                       HWND titleBox = dialog->GetControlWindow(CDlgHVREditEntry::ID_EDITID);
                       HWND passwordBox = dialog->GetControlWindow(CDlgHVREditEntry::ID_PASSWORD);
                       editorPassword = Text(passwordBox);
                       SendMessageW(titleBox, WM_SETTEXT, 0, LPARAM(title.c_str()));
                       PostMessageW(editor, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
                   },
                   [&](HWND dialog) { Cancel(dialog); }});
        EXPECT_TRUE(m_env.m_ranAllSteps);
        EXPECT_EQ(editorPassword, L"from-clipboard");
        EXPECT_TRUE(Logged(Message(L"info:", L"IDS_HVR_MSG_PASSWORDFROMCLIPBOARD")));
        std::vector<std::vector<std::wstring>> stored;
        ASSERT_TRUE(m_env.ReadDatabase(stored));
        bool found = false;
        for (const auto& record : stored)
            found = found || (record[0] == title && record[1] == L"from-clipboard");
        EXPECT_TRUE(found);
    }
}

// Delete asks; No saves the mark and removes nothing, Yes removes the entry.
TEST_F(PasswordManagerWindow, DeleteMarksOnNoAndRemovesOnYes)
{
    const struct {
        const char* name;
        int yes;
        size_t left;
        const wchar_t* guiState;  // of "Forum" in the saved file
    } rows[] = {{"No", 0, 3, L"1"}, {"Yes", 1, 2, nullptr}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(m_env.WriteDatabase({}));  // a fresh file with the three records of SetUp
        m_env.m_ui.m_yes = row.yes;
        m_env.m_ui.m_log.clear();
        m_env.Run({[&](HWND dialog) {
                       Focus(dialog, L"Forum");
                       PressKey(dialog, VK_DELETE, false, false);
                   },
                   [&](HWND dialog) { Cancel(dialog); }});
        EXPECT_TRUE(m_env.m_ranAllSteps);
        EXPECT_TRUE(Logged(L"ask:Delete the entry \"Forum\"? It cannot be restored."));
        std::vector<std::vector<std::wstring>> stored;
        ASSERT_TRUE(m_env.ReadDatabase(stored));
        EXPECT_EQ(stored.size(), row.left);
        bool forum = false;
        for (const auto& record : stored)
            if (record[0] == L"Forum") {
                forum = true;
                EXPECT_EQ(record[2], row.guiState);
            }
        EXPECT_EQ(forum, row.guiState != nullptr);
    }
}

// Minimising hides the window; with the timeout on, the message shows and timer 666 closes the
// database and ends the run by itself; with it off, no message and the window stays open.
TEST_F(PasswordManagerWindow, MinimisingHidesAndTheTimeoutClosesOnlyWhenEnabled)
{
    const struct {
        const char* name;
        DWORD enabled;
        bool message;
    } rows[] = {{"timeout on", 1, true}, {"timeout off", 0, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_env.SetSetting(L"MinimizeTimeoutEnabled", row.enabled);
        m_env.SetSetting(L"MinimizeTimeout", 1000);
        m_env.m_ui.m_log.clear();
        LRESULT visible = -1, state = -1;
        std::vector<Step> steps = {[&](HWND dialog) {
            SendMessageW(dialog, WM_SYSCOMMAND, SC_MINIMIZE, 0);
            visible = Command(dialog, 3, 0);
            state = Command(dialog, 2, 0);
            if (!row.enabled) {
                Command(dialog, 1, 2);
            }
        }};
        if (!row.enabled)
            steps.push_back([](HWND dialog) { Cancel(dialog); });
        m_env.Run(steps);
        EXPECT_TRUE(m_env.m_ranAllSteps);
        EXPECT_FALSE(m_env.m_endedByDriver);
        EXPECT_EQ(visible, 0);
        EXPECT_EQ(state, 1);
        EXPECT_EQ(Logged(Message(L"info:", L"IDS_HVR_MSG_WINDOWHIDDENWHILEOPEN")), row.message);
        EXPECT_TRUE(Logged(Message(L"info:", L"IDS_HVR_MSG_CLOSE")));
    }
}

// The system's suspend notice closes the database like Cancel.
TEST_F(PasswordManagerWindow, SuspendClosesTheDatabase)
{
    m_env.Run({[&](HWND dialog) { SendMessageW(dialog, WM_POWERBROADCAST, PBT_APMSUSPEND, 0); }});
    EXPECT_TRUE(m_env.m_ranAllSteps);
    EXPECT_FALSE(m_env.m_endedByDriver);
    EXPECT_TRUE(Logged(Message(L"info:", L"IDS_HVR_MSG_CLOSE")));
}

// DialogX and DialogY are written on close and restored at start, unless 0 or beyond the screen
// less 50 pixels.
TEST_F(PasswordManagerWindow, ThePositionIsSavedAndRestoredWithinTheScreen)
{
    const int screenX = GetSystemMetrics(SM_CXFULLSCREEN), screenY = GetSystemMetrics(SM_CYFULLSCREEN);
    const struct {
        const char* name;
        DWORD x, y;
        bool restored;
    } rows[] = {
        {"inside", 40, 30, true},
        {"x is 0", 0, 30, false},
        {"beyond the width", DWORD(screenX - 49), 30, false},
        {"beyond the height", 40, DWORD(screenY - 49), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_env.SetSetting(L"DialogX", row.x);
        m_env.SetSetting(L"DialogY", row.y);
        RECT placed = {};
        m_env.Run({[&](HWND dialog) {
            GetWindowRect(dialog, &placed);
            SetWindowPos(dialog, nullptr, 33, 44, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            Cancel(dialog);
        }});
        EXPECT_EQ(placed.left == LONG(row.x) && placed.top == LONG(row.y), row.restored);
        EXPECT_EQ(m_env.GetSetting(L"DialogX"), 33u);
        EXPECT_EQ(m_env.GetSetting(L"DialogY"), 44u);
    }
}

// The filter's first item lists all entries, its last one only those without category.
TEST_F(PasswordManagerWindow, TheCategoryFilterListsAllOrThoseWithoutCategory)
{
    std::vector<std::wstring> items, none, all;
    m_env.Run({[&](HWND dialog) {
        HWND combo = Window(dialog).GetControlWindow(Dialog::ID_CATEGORY);
        const int count = int(SendMessageW(combo, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            wchar_t item[64] = {};
            SendMessageW(combo, CB_GETLBTEXT, WPARAM(i), LPARAM(item));
            items.push_back(item);
        }
        SendMessageW(combo, CB_SETCURSEL, WPARAM(count - 1), 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), LPARAM(combo));
        none = ListTitles(dialog);
        SendMessageW(combo, CB_SETCURSEL, 0, 0);
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE), LPARAM(combo));
        all = ListTitles(dialog);
        Cancel(dialog);
    }});
    EXPECT_EQ(items, (std::vector<std::wstring>{L"(all categories)", L"Home", L"Money", L"(no category)"}));
    EXPECT_EQ(none, (std::vector<std::wstring>{L"Forum"}));
    EXPECT_EQ(all, (std::vector<std::wstring>{L"Bank", L"Forum", L"Shop"}));
}

// The popup menu disables the copy and go-online items whose field the focused entry lacks.
TEST_F(PasswordManagerWindow, TheContextMenuDisablesItemsOfEmptyFields)
{
    const struct {
        const char* name;
        const wchar_t* title;
        bool password, user, online;  // enabled
    } rows[] = {{"all fields", L"Bank", true, true, true}, {"no user name, no address", L"Forum", true, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::vector<UINT> states;
        m_env.Run({[&](HWND dialog) {
                       Focus(dialog, row.title);
                       HWND list = Window(dialog).GetList().GetHandle();
                       PostMessageW(dialog, WM_CONTEXTMENU, WPARAM(list), MAKELPARAM(10, 10));
                   },
                   [&](HWND) {
                       // the menu's own loop runs this step
                       HWND popup = TestPopupMenu::FindVisible();
                       HMENU menu = popup ? HMENU(SendMessageW(popup, MN_GETHMENU, 0, 0)) : nullptr;
                       for (int item : {Dialog::ITEM_COPYPASSWORD, Dialog::ITEM_COPYUSERNAME, Dialog::ITEM_GOONLINE,
                                        Dialog::ITEM_SORTNAMES})
                           states.push_back(menu ? GetMenuState(menu, UINT(item + Dialog::MENU_ID_OFFSET), MF_BYCOMMAND)
                                                 : UINT(-1));
                       EndMenu();
                   },
                   [&](HWND dialog) { Cancel(dialog); }});
        EXPECT_TRUE(m_env.m_ranAllSteps);
        ASSERT_EQ(states.size(), 4u);
        EXPECT_EQ((states[0] & MF_GRAYED) == 0, row.password);
        EXPECT_EQ((states[1] & MF_GRAYED) == 0, row.user);
        EXPECT_EQ((states[2] & MF_GRAYED) == 0, row.online);
        EXPECT_NE(states[3] & MF_CHECKED, 0u);  // sorted by names
    }
}

// While another program holds the clipboard, a copy says that nothing was copied instead of
// claiming success.
TEST_F(PasswordManagerWindow, ACopyThatFindsTheClipboardBusySaysSo)
{
    HANDLE opened = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    CClipboardHolder holder = {opened, release};
    HANDLE thread = CreateThread(nullptr, 0, HoldClipboard, &holder, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    WaitForSingleObject(opened, 5000);
    m_env.Run({[&](HWND dialog) {
        Focus(dialog, L"Bank");
        PressKey(dialog, 'C', true, false);
        SetEvent(release);
        Cancel(dialog);
    }});
    WaitForSingleObject(thread, 20000);
    CloseHandle(thread);
    CloseHandle(opened);
    CloseHandle(release);
    EXPECT_TRUE(Logged(Message(L"warning:", L"IDS_HVR_ERR_CLIPBOARD")));
    EXPECT_FALSE(Logged(Message(L"info:", L"IDS_HVR_MSG_PASSWORDINTOCLIPBOARD")));
}

// The resident process stores a captured form while the window is open; the next command reads
// the file first, so its save keeps the captured record.
TEST_F(PasswordManagerWindow, ACommandAfterAnotherWriterReadsTheFileFirst)
{
    PutClipboard(L"pasted-pw");
    m_env.Run({[&](HWND dialog) {
                   CScriptedUI quiet;
                   CTestManager resident(m_env.m_host);
                   CPassword password = Typed(CWindowTestEnv::PASSWORD);
                   if (resident.Open(quiet, password, 1) == RESULT_SUCCESS) {
                       CWindowTestEnv::AddRecord(resident.GetDatabaseTree(),
                                                 {L"Captured", L"carl", L"c4ptured", L"", L""});
                       (void)resident.Close(quiet, 1);
                   }
                   Focus(dialog, L"Bank");
                   SetModifiers(true, false);
                   PostMessageW(Window(dialog).GetList().GetHandle(), WM_KEYDOWN, 'V', 1);
               },
               [&](HWND editor) {
                   SetModifiers(false, false);
                   auto* dialog = dynamic_cast<CDlgHVREditEntry*>(Zuli::CWnd::FromHandle(editor));
                   if (!dialog)
                       return;
                   SendMessageW(dialog->GetControlWindow(CDlgHVREditEntry::ID_EDITID), WM_SETTEXT, 0, LPARAM(L"Typed"));
                   PostMessageW(editor, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
               },
               [&](HWND dialog) { Cancel(dialog); }});
    EXPECT_TRUE(m_env.m_ranAllSteps);
    std::vector<std::vector<std::wstring>> stored;
    ASSERT_TRUE(m_env.ReadDatabase(stored));
    std::vector<std::wstring> titles;
    for (const auto& record : stored)
        titles.push_back(record[0]);
    std::sort(titles.begin(), titles.end());
    EXPECT_EQ(titles, (std::vector<std::wstring>{L"Bank", L"Captured", L"Forum", L"Shop", L"Typed"}));
}

// Another instance gave the database a new password while the window was open: reading the
// file again fails, whether at the start of a command or at the close's write, and the window
// closes without writing its records over the new file.
TEST_F(PasswordManagerWindow, AFileThatNoLongerReadsIsLeftAsItIs)
{
    const wchar_t* const fresh = L"N3w-pa55word!";
    const struct {
        const char* name;
        void (*act)(HWND dialog);
    } rows[] = {
        {"a command", [](HWND dialog) {
             Focus(dialog, L"Forum");
             PressKey(dialog, VK_DELETE, false, false);
         }},
        {"the close", [](HWND dialog) { Cancel(dialog); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // a fresh file under the old password
        DeleteFileW(CTestManager(m_env.m_host).GetDefaultDatabasePath());
        ASSERT_TRUE(m_env.WriteDatabase(kRecords));
        m_env.m_ui.m_log.clear();
        m_env.Run({[&](HWND dialog) {
            CScriptedUI other;
            other.m_passwords = {CWindowTestEnv::PASSWORD};
            other.m_newPasswords = {fresh};
            CTestManager resident(m_env.m_host);
            CPassword password = Typed(CWindowTestEnv::PASSWORD);
            if (resident.Open(other, password, 1) == RESULT_SUCCESS) {
                (void)resident.ChangePassword(other);
                (void)resident.Close(other, 1);
            }
            row.act(dialog);
        }});
        EXPECT_TRUE(m_env.m_ranAllSteps);
        EXPECT_FALSE(m_env.m_endedByDriver);
        EXPECT_TRUE(Logged(Message(L"info:", L"IDS_HVR_ERR_WRONGPASSWORD")));
        CScriptedUI quiet;
        CTestManager reader(m_env.m_host);
        CPassword password = Typed(fresh);
        ASSERT_EQ(reader.Open(quiet, password, 1), RESULT_SUCCESS);
        EXPECT_EQ(reader.GetDatabaseTree().GetRecordCount(), 3);
        EXPECT_EQ(reader.Close(quiet, 1), RESULT_SUCCESS);
    }
}

namespace {

// The resident process storing a captured log-in of that title into the database file, as its
// form fill does, while this process has the window open; its exit code (0 when it was added,
// the code of the error it showed when its write failed). writeWait: how long its write waits
// for another writer's turn, in milliseconds (0: as the product waits).
DWORD StoreCaptureElsewhere(CWindowTestEnv& env, const wchar_t* title, DWORD writeWait = 0)
{
    SetEnvironmentVariableW(L"PWM_PEER_WRITE_WAIT", writeWait ? std::to_wstring(writeWait).c_str() : nullptr);
    CTestManager manager(env.m_host);
    TStrW program(TestPaths::Build(L"features/passwordmanager/feature/pwm_feature_peer.exe").c_str());
    program.Replace(L'/', L'\\');
    const TStrW command = TStrW(L"\"") + program + L"\" capture VelmorakPwmWindowCapture \"" +
                          env.m_host.m_key.Sub(L"Resident") + L"\" \"" + manager.GetDefaultDatabasePath() + L"\" \"" +
                          title + L"\"";
    SetEnvironmentVariableW(L"PWM_PEER_PASSWORD", CWindowTestEnv::PASSWORD);
    std::vector<wchar_t> line(command.GetBuffer(), command.GetBuffer() + command.GetLength() + 1);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(program, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return DWORD(-1);
    // No messages pumped meanwhile: the driver's next step must not run inside this one.
    DWORD code = DWORD(-2);
    if (WaitForSingleObject(pi.hProcess, 120000) == WAIT_OBJECT_0)
        GetExitCodeProcess(pi.hProcess, &code);
    else
        TerminateProcess(pi.hProcess, 9);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return code;
}

std::wstring StoredPassword(const std::vector<std::vector<std::wstring>>& stored, const wchar_t* title)
{
    for (const auto& record : stored)
        if (record[0] == title)
            return record[1];
    return L"<none>";
}

std::vector<std::wstring> StoredTitles(const std::vector<std::vector<std::wstring>>& stored)
{
    std::vector<std::wstring> titles;
    for (const auto& record : stored)
        titles.push_back(record[0]);
    std::sort(titles.begin(), titles.end());
    return titles;
}

} // namespace

// The resident process stores a captured log-in (and tells the user it did) while the user has
// the editor open on another entry; saving the edit afterwards keeps both.
TEST_F(PasswordManagerWindow, ACaptureStoredWhileTheEditorIsOpenSurvivesTheEdit)
{
    DWORD stored = DWORD(-3);
    std::vector<std::wstring> shown;
    m_env.Run({[&](HWND dialog) {
                   Focus(dialog, L"Bank");
                   // the editor's modal loop runs inside the handler: post, not send
                   PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);  // Enter: edit
               },
               [&](HWND editor) {
                   auto* dialog = dynamic_cast<CDlgHVREditEntry*>(Zuli::CWnd::FromHandle(editor));
                   if (!dialog)
                       return;
                   stored = StoreCaptureElsewhere(m_env, L"Captured");
                   SendMessageW(dialog->GetControlWindow(CDlgHVREditEntry::ID_PASSWORD), WM_SETTEXT, 0,
                                LPARAM(L"edited-pw"));
                   PostMessageW(editor, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
               },
               [&](HWND dialog) {
                   shown = ListTitles(dialog);
                   Cancel(dialog);
               }});
    EXPECT_TRUE(m_env.m_ranAllSteps);
    EXPECT_EQ(stored, 0u) << "the resident process added the captured record";
    std::vector<std::vector<std::wstring>> records;
    ASSERT_TRUE(m_env.ReadDatabase(records));
    EXPECT_EQ(StoredTitles(records), (std::vector<std::wstring>{L"Bank", L"Captured", L"Forum", L"Shop"}));
    EXPECT_EQ(StoredPassword(records, L"Bank"), L"edited-pw");
    EXPECT_EQ(StoredPassword(records, L"Captured"), L"c4ptured");
    // the window shows what it saved
    std::sort(shown.begin(), shown.end());
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Bank", L"Captured", L"Forum", L"Shop"}));
}

// The window and the resident process's form fill write one file, each in its turn from its
// look at the file to the replacement: while the window's turn lasts the form fill's write
// waits, and one that waits too long writes nothing and says so. Its next write, in its own
// turn, keeps what the file holds.
TEST_F(PasswordManagerWindow, TheResidentWriterWaitsForTheWindowsTurn)
{
    bool held = false;
    DWORD whileHeld = 0, afterwards = DWORD(-3);
    std::string before, during;
    m_env.Run({[&](HWND dialog) {
        const TStrW path = CTestManager(m_env.m_host).GetDefaultDatabasePath();
        before = FileBytes(path);
        {
            // the turn the window's write takes
            const CDatabaseWriteTurn turn(path, 0);
            held = turn.Held();
            whileHeld = StoreCaptureElsewhere(m_env, L"Captured", 1000);
            during = FileBytes(path);
        }
        afterwards = StoreCaptureElsewhere(m_env, L"Later");
        Cancel(dialog);
    }});
    EXPECT_TRUE(m_env.m_ranAllSteps);
    ASSERT_TRUE(held);
    ASSERT_NE(before, "<missing>");
    EXPECT_EQ(whileHeld, DWORD(RESULT_SERVER_BUSY)) << "the resident process's write waited and said so";
    EXPECT_TRUE(during == before) << "nothing was written in the window's turn";
    EXPECT_EQ(afterwards, 0u);
    std::vector<std::vector<std::wstring>> records;
    ASSERT_TRUE(m_env.ReadDatabase(records));
    EXPECT_EQ(StoredTitles(records), (std::vector<std::wstring>{L"Bank", L"Forum", L"Later", L"Shop"}));
}

// Duplicate makes a record equal to its original in every cell; deleting the focused one of the
// two then removes that one only.
TEST_F(PasswordManagerWindow, DeletingADuplicateRemovesOnlyTheNamedRecord)
{
    m_env.m_ui.m_yes = 1;
    std::vector<std::wstring> duplicated, left;
    m_env.Run({[&](HWND dialog) {
        Focus(dialog, L"Bank");
        SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(Dialog::ITEM_DUPLICATEENTRY, 0), 0);
        duplicated = ListTitles(dialog);
        Focus(dialog, L"Bank");
        PressKey(dialog, VK_DELETE, false, false);
        left = ListTitles(dialog);
        Cancel(dialog);
    }});
    EXPECT_TRUE(m_env.m_ranAllSteps);
    EXPECT_EQ(duplicated, (std::vector<std::wstring>{L"Bank", L"Bank", L"Forum", L"Shop"}));
    EXPECT_TRUE(Logged(L"ask:Delete the entry \"Bank\"? It cannot be restored."));
    EXPECT_EQ(left, (std::vector<std::wstring>{L"Bank", L"Forum", L"Shop"}));
    std::vector<std::vector<std::wstring>> records;
    ASSERT_TRUE(m_env.ReadDatabase(records));
    EXPECT_EQ(StoredTitles(records), (std::vector<std::wstring>{L"Bank", L"Forum", L"Shop"}));
}

// A rename with F2 is saved at once: another instance's write and the reload it brings about
// keep it.
TEST_F(PasswordManagerWindow, AnF2RenameSurvivesTheReloadAfterAnotherWriter)
{
    std::vector<std::wstring> shown;
    m_env.Run({[&](HWND dialog) {
                   Focus(dialog, L"Forum");
                   PostMessageW(Window(dialog).GetList().GetHandle(), WM_KEYDOWN, VK_F2, 1);
               },
               [&](HWND editor) {
                   auto* dialog = dynamic_cast<CDlgHVREditEntry*>(Zuli::CWnd::FromHandle(editor));
                   if (!dialog)
                       return;
                   SendMessageW(dialog->GetControlWindow(CDlgHVREditEntry::ID_EDITID), WM_SETTEXT, 0,
                                LPARAM(L"Board"));
                   PostMessageW(editor, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
               },
               [&](HWND dialog) {
                   CScriptedUI quiet;
                   CTestManager resident(m_env.m_host);
                   CPassword password = Typed(CWindowTestEnv::PASSWORD);
                   if (resident.Open(quiet, password, 1) == RESULT_SUCCESS) {
                       CWindowTestEnv::AddRecord(resident.GetDatabaseTree(), {L"Captured", L"carl", L"c4ptured", L"", L""});
                       (void)resident.Close(quiet, 1);
                   }
                   // the station's DatabaseChanged from that writer
                   Window(dialog).OnDatabaseChanged(L"Captured");
                   shown = ListTitles(dialog);
                   Cancel(dialog);
               }});
    EXPECT_TRUE(m_env.m_ranAllSteps);
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"Bank", L"Board", L"Captured", L"Shop"}));
    std::vector<std::vector<std::wstring>> records;
    ASSERT_TRUE(m_env.ReadDatabase(records));
    EXPECT_EQ(StoredTitles(records), (std::vector<std::wstring>{L"Bank", L"Board", L"Captured", L"Shop"}));
}

namespace {

// The feature as the window sees it: its station, on which a panel of another process asks.
class CStationFeature : public IFeatureHost {
public:
    IIPCStation* GetIPCStation() override { return &m_station; }
    int ShowHelpTopic(CUIHost*, const wchar_t*) override { return 0; }
    CIPCStation m_station;
};

} // namespace

// A peer on the feature's station asks whether a window is open (user message 1) and asks it to
// change the password (user message 2, once): the window takes the request, runs the change on
// its named timer and gives the dialogs the asker's window as owner.
TEST_F(PasswordManagerWindow, TheFeatureStationsUserMessagesAskAndChangeThePassword)
{
    CStationFeature feature;
    ASSERT_EQ(feature.m_station.Create(L"T.PasswordManager"), RESULT_SUCCESS);
    m_env.m_ui.SetFeature(&feature);
    CIPCStation panel;
    ASSERT_EQ(panel.Create(L"T.PasswordManager"), RESULT_SUCCESS);
    HWND asker = CreateWindowExW(0, L"STATIC", L"asker", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    int32_t openA = 0, openB = 0, changeA = 0, changeB = int32_t(WindowToWire(asker)), againA = 0, againB = 0;
    HWND owner = nullptr;
    m_env.m_ui.m_passwords = {CWindowTestEnv::PASSWORD};
    m_env.m_ui.m_newPasswords = {L"N3w-pa55word!"};
    std::vector<Step> steps = {
        [&](HWND) {
            // the window's password prompt took the first scripted password; the change asks again
            m_env.m_ui.m_passwords = {CWindowTestEnv::PASSWORD};
            panel.BroadcastUserMessage(Dialog::USERMSG_ISWINDOWOPEN, openA, openB, false, false);
            panel.BroadcastUserMessage(Dialog::USERMSG_CHANGEPASSWORD, changeA, changeB, false, false);
            // taken over already: a second asker finds A set and nothing more happens
            againA = 1;
            panel.BroadcastUserMessage(Dialog::USERMSG_CHANGEPASSWORD, againA, againB, false, false);
        },
        // the change runs on the window's own timer, which a tick of the driver may precede
        [](HWND) {}, [](HWND) {},
        [&](HWND dialog) {
            owner = Window(dialog).GetChangePasswordOwner();
            Cancel(dialog);
        }};
    TestWindows::CModalDriver driver(std::move(steps));
    (void)CPasswordManagerDlg::Run(m_env.m_ui, m_env.m_host);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(openA, 1);
    EXPECT_EQ(changeA, 1);
    EXPECT_EQ(owner, asker);
    ASSERT_EQ(m_env.m_ui.m_newPasswordOwners.size(), 1u);
    EXPECT_EQ(m_env.m_ui.m_newPasswordOwners[0], asker);
    DestroyWindow(asker);
    m_env.m_ui.SetFeature(static_cast<IFeatureHost*>(nullptr));
    CScriptedUI quiet;
    CTestManager reader(m_env.m_host);
    CPassword password = Typed(L"N3w-pa55word!");
    EXPECT_EQ(reader.Open(quiet, password, 1), RESULT_SUCCESS);
    EXPECT_EQ(reader.Close(quiet, 1), RESULT_SUCCESS);
}

namespace {

// A key device in memory that hands out what it holds.
class CHoldingKeyDevice : public CFakeKeyDevice {
public:
    using CFakeKeyDevice::CFakeKeyDevice;
    int ReadPassword(CPassword& password) override
    {
        auto found = m_stored.find(password.GetID().GetBuffer());
        if (found == m_stored.end())
            return RESULT_FILE_NOTFOUND;
        password.SetPassword(TStrW(found->second.c_str()));
        return RESULT_SUCCESS;
    }
};

// The product's key devices, the stick that holds the password and another one, over a
// database written again under a password kept on a key device. The window publishes itself
// under the product's name, so this runs in the window's own suite, never beside it.
class CKeyDeviceScope {
public:
    explicit CKeyDeviceScope(CWindowTestEnv& env) : m_env(env)
    {
        CTestManager manager(env.m_host);
        DeleteFileW(manager.GetDefaultDatabasePath());
        CPassword password = Typed(CWindowTestEnv::PASSWORD);
        password.SetType(TStrW(L"KEY_DEVICE"));
        password.SetID(TStrW(L"pm-key"));
        m_written = env.WriteDatabase(kRecords, password);
        CProduct* product = env.m_ui.GetProductObject();
        CFeature* feature = env.m_ui.GetFeatureObject();
        const TStrW id = MakeKeyDevicePasswordID(product ? product->GetID() : TStrW(),
                                                 feature ? feature->GetID() : TStrW(), L"pm-key");
        m_holder.m_stored[id.GetBuffer()] = CWindowTestEnv::PASSWORD;
        m_source.m_devices = {&m_other, &m_holder};
        RegisterKeyDeviceSource(&m_source);
    }
    ~CKeyDeviceScope() { UnregisterKeyDeviceSource(&m_source); }
    CKeyDeviceScope(const CKeyDeviceScope&) = delete;
    CKeyDeviceScope& operator=(const CKeyDeviceScope&) = delete;

    CWindowTestEnv& m_env;
    bool m_written = false;
    CHoldingKeyDevice m_holder{L"Stick A", L"K:"};
    CHoldingKeyDevice m_other{L"Stick B", L"L:"};
    CFakeSource m_source;
};

} // namespace

// The stick's runtime reports from a thread of its own. Taking away the stick that holds the
// password closes the database and ends the window, unless CloseOnTokenRemove is 0; taking
// away another one, or plugging one in, changes nothing.
TEST_F(PasswordManagerWindow, RemovingTheStickWithThePasswordClosesTheWindow)
{
    CKeyDeviceScope keys(m_env);
    ASSERT_TRUE(keys.m_written);
    const struct {
        const char* name;
        DWORD closeOnRemove;
        bool removeHolder;
        bool closes;
    } rows[] = {{"holder removed", 1, true, true},
                {"holder removed, setting 0", 0, true, false},
                {"other removed", 1, false, false}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_env.SetSetting(L"CloseOnTokenRemove", row.closeOnRemove);
        m_env.m_ui.m_log.clear();
        keys.m_source.m_devices = {&keys.m_other, &keys.m_holder};
        LRESULT stateAfterInsert = -1, stateAfterRemove = -1;
        std::vector<Step> steps = {
            [&](HWND) { std::thread([&] { keys.m_source.m_sender.FireTokenInserted(); }).join(); },
            [&](HWND dialog) {
                stateAfterInsert = Command(dialog, 2, 0);
                keys.m_source.m_devices = {row.removeHolder ? &keys.m_other : &keys.m_holder};
                std::thread([&] { keys.m_source.m_sender.FireTokenRemoved(); }).join();
            }};
        if (!row.closes) {
            steps.push_back([&](HWND dialog) { stateAfterRemove = Command(dialog, 2, 0); });
            steps.push_back([](HWND dialog) { Cancel(dialog); });
        }
        m_env.Run(steps);
        EXPECT_TRUE(m_env.m_ranAllSteps);
        EXPECT_FALSE(m_env.m_endedByDriver);
        EXPECT_EQ(stateAfterInsert, 1);
        if (!row.closes)
            EXPECT_EQ(stateAfterRemove, 1);
        EXPECT_TRUE(Logged(Message(L"info:", L"IDS_HVR_MSG_CLOSE")));
    }
}

namespace {

// The codes of the notifications the window's list sends it while a hook is set.
std::vector<int> g_listNotices;
HWND g_noticeList = nullptr;
LRESULT CALLBACK RecordListNotice(int code, WPARAM wParam, LPARAM lParam)
{
    const auto* call = reinterpret_cast<const CWPSTRUCT*>(lParam);
    if (code == HC_ACTION && call->message == WM_NOTIFY &&
        reinterpret_cast<const NMHDR*>(call->lParam)->hwndFrom == g_noticeList && call->hwnd != g_noticeList)
        g_listNotices.push_back(int(reinterpret_cast<const NMHDR*>(call->lParam)->code));
    return CallNextHookEx(nullptr, code, wParam, lParam);
}

} // namespace

// The sort command of the list's menu puts the rows in the new order and leaves the selection
// and the focus on the entries the user had. The window hears once that the old rows go, not
// of each row: with thousands of entries, a notice per row made a re-sort take seconds.
TEST_F(PasswordManagerWindow, TheSortCommandKeepsTheSelectedEntries)
{
    struct Shown {
        std::vector<std::wstring> titles, selected;
        std::wstring focused;
    };
    auto shown = [](HWND dialog) {
        CPasswordManagerListCtrl& list = Window(dialog).GetList();
        Shown now;
        now.titles = ListTitles(dialog);
        for (int row : list.GetSelectedRows())
            now.selected.push_back(now.titles[size_t(row)]);
        int row = -1;
        now.focused = list.GetFocusedName(&row).GetBuffer() ? list.GetFocusedName(&row).GetBuffer() : L"";
        return now;
    };
    std::vector<Shown> steps;
    m_env.Run({[&](HWND dialog) {
        CPasswordManagerListCtrl& list = Window(dialog).GetList();
        // last used: Forum most recently, then Shop, then Bank
        const int dates[] = {100, 300, 200};
        for (int index = 0; index < 3; ++index) {
            CPasswordEntry view;
            ASSERT_TRUE(list.GetDatabase()->AttachRecord(index, view));
            view.SetLong(PWFIELD_DATELASTUSED, dates[index], true);
            view.Attach(nullptr);
        }
        Focus(dialog, L"Shop");
        Focus(dialog, L"Bank");   // Ctrl+click: Bank joins the selection and takes the focus
        g_noticeList = list.GetHandle();
        HHOOK hook = SetWindowsHookExW(WH_CALLWNDPROC, RecordListNotice, nullptr, GetCurrentThreadId());
        for (int item : {Dialog::ITEM_SORTLASTUSED, Dialog::ITEM_SORTNAMES}) {
            SendMessageW(dialog, WM_COMMAND, MAKEWPARAM(item, 0), 0);
            steps.push_back(shown(dialog));
        }
        UnhookWindowsHookEx(hook);
        Cancel(dialog);
    }});
    EXPECT_TRUE(m_env.m_ranAllSteps);
    ASSERT_EQ(steps.size(), 2u);
    EXPECT_EQ(steps[0].titles, (std::vector<std::wstring>{L"Forum", L"Shop", L"Bank"}));
    EXPECT_EQ(steps[0].selected, (std::vector<std::wstring>{L"Shop", L"Bank"}));
    EXPECT_EQ(steps[0].focused, L"Bank");
    EXPECT_EQ(steps[1].titles, (std::vector<std::wstring>{L"Bank", L"Forum", L"Shop"}));
    EXPECT_EQ(steps[1].selected, (std::vector<std::wstring>{L"Bank", L"Shop"}));
    EXPECT_EQ(steps[1].focused, L"Bank");
    auto notices = [](int code) { return std::count(g_listNotices.begin(), g_listNotices.end(), code); };
    EXPECT_EQ(notices(LVN_DELETEALLITEMS), 2);
    EXPECT_EQ(notices(LVN_DELETEITEM), 0);
    EXPECT_EQ(notices(LVN_INSERTITEM), 6);
}
