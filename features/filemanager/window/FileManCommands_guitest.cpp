// The file manager window's commands through its own window procedure: which commands the
// state of the working copy allows; opening, creating and closing containers with their
// questions answered by the working copy.
#include "core/files/FileQuery.h"
#include "core/placeholders/Placeholder.h"
#include "core/resources/Language.h"
#include "core/resources/StringTable.h"
#include "passwords/policy/PasswordPolicy.h"
#include "product/framework/XMLProduct.h"
#include "product/ui/PasswordService.h"
#include "product/ui/ProgressDlg.h"
#include "product/ui/UI.h"
#include "crypto/testing/CarrierTestFiles.h"
#include "features/filemanager/testing/WindowFixture.h"
#include <algorithm>
#include <commctrl.h>
#include <functional>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;
using namespace Velmorak::FileManager::Testing;
namespace Files = Velmorak::CarrierTestFiles;

namespace {

const UINT kStateCommands[] = {257, 258, 259, 260, 513, 514, 515, 516, 517, 769, 770, 771, 772, 773};

class FileManagerCommands : public CWindowFixture {
protected:
    void SetUp() override
    {
        CWindowFixture::SetUp();
        ASSERT_EQ(SetCurrentLanguage(L"EN"), RESULT_SUCCESS);
    }

    // The enabled commands as menu bar and tool bar show them; both must agree.
    std::vector<UINT> EnabledCommands()
    {
        TestWindows::PumpPending();
        std::vector<UINT> enabled;
        HMENU bar = GetMenu(Handle());
        HWND toolBar = Window().GetToolBarWindow();
        for (UINT id : kStateCommands) {
            const bool inMenu = !(GetMenuState(bar, id, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED));
            if (SendMessageW(toolBar, TB_COMMANDTOINDEX, id, 0) >= 0) {
                EXPECT_EQ(inMenu, SendMessageW(toolBar, TB_ISBUTTONENABLED, id, 0) != 0) << id;
            }
            if (inMenu)
                enabled.push_back(id);
        }
        return enabled;
    }
    UINT CheckedViewCommand()
    {
        for (UINT id = 769; id <= 772; ++id)
            if (GetMenuState(GetMenu(Handle()), id, MF_BYCOMMAND) & MF_CHECKED)
                return id;
        return 0;
    }
    // A window whose working copy answers its questions, with container open.
    CAnsweringCopy& OpenWithContainer(const TStrW& container)
    {
        auto& copy = OpenWindow<CAnsweredWindow<>>().Copy();
        EXPECT_EQ(RESULT_SUCCESS, copy.Open(container, TestPassword(L"secret")));
        return copy;
    }
    void SelectRow(const wchar_t* name)
    {
        HWND list = Window().GetListWindow();
        LVFINDINFOW find = {};
        find.flags = LVFI_STRING;
        find.psz = name;
        const int row = int(SendMessageW(list, LVM_FINDITEMW, WPARAM(-1), reinterpret_cast<LPARAM>(&find)));
        ASSERT_GE(row, 0) << "no row";
        LVITEMW state = {};
        state.stateMask = LVIS_SELECTED;
        state.state = LVIS_SELECTED;
        SendMessageW(list, LVM_SETITEMSTATE, WPARAM(row), reinterpret_cast<LPARAM>(&state));
    }
};

using Ids = std::vector<UINT>;

} // namespace

TEST_F(FileManagerCommands, StateUpdateEnablesWhatTheWorkingCopyAllows)
{
    const TStrW container = MakeContainer();
    CFileManCtrl& window = OpenWindow();
    CFileManWin& copy = window.GetWorkingCopy();
    EXPECT_EQ(Ids({257, 258}), EnabledCommands()) << "nothing open";
    EXPECT_EQ(nullptr, window.GetDropTarget()) << "simple mode takes no drops";

    // a new container has neither a password nor a file to extract from
    ASSERT_EQ(RESULT_SUCCESS, copy.New());
    EXPECT_EQ(Ids({257, 258, 259, 513, 514, 769, 770, 771, 772}), EnabledCommands()) << "new";
    ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
    EXPECT_EQ(Ids({257, 258}), EnabledCommands()) << "closed again";

    ASSERT_EQ(RESULT_SUCCESS, copy.Open(container, TestPassword(L"secret")));
    const Ids opened = {257, 258, 259, 260, 513, 514, 516, 769, 770, 771, 772};
    EXPECT_EQ(opened, EnabledCommands()) << "opened";
    // one selected item: removable; the simple list starts nothing, so no execute
    SelectRow(L"one.txt");
    Ids removable = opened;
    removable.insert(removable.begin() + 6, 515);
    EXPECT_EQ(removable, EnabledCommands()) << "selected";
    // below the root the simple list still offers no way up: its folder tree leads there
    const TStrW folder = copy.GetWorkFolder() + L"Folder/";
    window.NavigateTo(folder);
    Ids below = opened;
    EXPECT_EQ(below, EnabledCommands()) << "below the root";

    // the container's file gone: nothing to extract from
    ASSERT_TRUE(DeleteFileW(MakeBackslashPath(container)));
    SendMessageW(Handle(), WM_COMMAND, 300, 0);   // an id without action: only the state update
    below.erase(below.begin() + 6);
    EXPECT_EQ(below, EnabledCommands()) << "file gone";
    ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

TEST_F(FileManagerCommands, RadioMarkFollowsTheViewMode)
{
    const TStrW container = MakeContainer();
    // view mode 0 with flags: a stored state that names no mode shows as details
    const unsigned char zeroMode[8] = {0, 0, 0, 0, 4, 0, 0, 0};
    ASSERT_EQ(RESULT_SUCCESS, RegistryWriteBinary(HKEY_CURRENT_USER, Key(), L"FolderSettings", zeroMode, 8));
    CFileManCtrl& window = OpenWindow();
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Open(container, TestPassword(L"secret")));
    TestWindows::PumpPending();
    EXPECT_EQ(0u, window.GetFolderSettings().m_viewMode);
    EXPECT_EQ(772u, CheckedViewCommand());
    for (UINT command : {770u, 769u, 771u, 772u}) {
        SendMessageW(Handle(), WM_COMMAND, command, 0);
        EXPECT_EQ(command - 768, window.GetFolderSettings().m_viewMode) << command;
        EXPECT_EQ(command, CheckedViewCommand()) << command;
    }
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

namespace {

using Answered = CAnsweredWindow<>;

std::wstring NamedText(const wchar_t* key, const wchar_t* name = L"x.zub")
{
    TArray<TStrW> names;
    names.Add(TStrW(name));
    return static_cast<const wchar_t*>(FormatText(static_cast<const wchar_t*>(LoadStringTableText(key)), names));
}

} // namespace

TEST_F(FileManagerCommands, PendingPathOpensAfterThePasswordPrompt)
{
    const TStrW container = MakeContainer();
    struct Case {
        const char* name;
        std::deque<std::wstring> passwords;
        bool opens;
        int tries;
    };
    const Case cases[] = {
        {"right password", {L"secret"}, true, 1},
        {"a wrong one keeps the prompt", {L"wrong", L"", L"secret"}, true, 3},
        {"cancelled", {L"wrong"}, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto& window = OpenWindow<Answered>();
        window.Copy().m_passwords = c.passwords;
        window.SetPendingPath(container);
        PostMessageW(Handle(), WM_USER + 100, 258, 0);
        TestWindows::PumpPending();
        EXPECT_EQ(std::vector<std::wstring>({NamedText(L"IDS_PROMPT_ENTER_PASSWORD_FOR_X")}), window.Copy().m_questions);
        EXPECT_EQ(c.tries, window.Copy().m_passwordTries);
        EXPECT_EQ(c.opens, !window.Copy().IsClosed());
        EXPECT_EQ(c.opens, window.Copy().HasContainerPath());
        EXPECT_EQ(c.opens, window.GetListWindow() != nullptr);
        // the pending path is used once
        PostMessageW(Handle(), WM_USER + 100, 258, 0);
        TestWindows::PumpPending();
        EXPECT_EQ(1u, window.Copy().m_questions.size());
        if (c.opens) {
            ASSERT_EQ(RESULT_SUCCESS, window.Copy().Close(0, 0));
        }
        ASSERT_TRUE(CloseThroughLoop());
    }
}

// The state word keeps the last operation's value after it returned: an open asked for after
// files were added, extracted or removed still runs.
TEST_F(FileManagerCommands, PendingPathOpensAfterEarlierOperations)
{
    const TStrW container = MakeContainer();
    const TStrW other = m_data / L"other.zub";
    ASSERT_TRUE(CopyFileW(MakeBackslashPath(container), MakeBackslashPath(other), FALSE));
    ASSERT_TRUE(m_data.WriteFile(L"added.txt", "x", 1));
    CAnsweringCopy& copy = OpenWithContainer(container);
    TArray<TStrW> sources;
    sources.Add(m_data / L"added.txt");
    ASSERT_EQ(RESULT_SUCCESS, copy.Add(sources, 1, 1));
    ASSERT_NE(uint32_t(FM_STATE_OPEN), copy.GetState());
    copy.m_answers = {7};   // the changes are not kept
    copy.m_passwords = {L"secret"};
    Window().SetPendingPath(other);
    PostMessageW(Handle(), WM_USER + 100, 258, 0);
    TestWindows::PumpPending();
    EXPECT_EQ(0, CompareNoCase(MakeSlashPath(other), MakeSlashPath(copy.GetContainerPath())));
    EXPECT_FALSE(copy.IsClosed());
    ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

TEST_F(FileManagerCommands, MenuCloseSavesWithoutAsking)
{
    const TStrW container = MakeContainer();
    CAnsweringCopy& copy = OpenWithContainer(container);
    ASSERT_TRUE(m_data.WriteFile(L"added.txt", "x", 1));
    ASSERT_TRUE(CopyFileW(MakeBackslashPath(m_data / L"added.txt"), MakeBackslashPath(copy.GetWorkFolder() + L"added.txt"),
                          TRUE));
    ASSERT_TRUE(TestWindows::PumpUntil([&] { return copy.IsModified(); }, 5000));
    SendMessageW(Handle(), WM_COMMAND, 259, 0);
    EXPECT_TRUE(copy.m_questions.empty());
    EXPECT_TRUE(copy.IsClosed());
    EXPECT_EQ(nullptr, Window().GetListWindow());
    EXPECT_TRUE(ContainerHolds(container, L"added.txt"));
    ASSERT_TRUE(CloseThroughLoop());
}

// Exit asks about changes: cancel keeps the window and writes no position, no closes it
// without saving.
TEST_F(FileManagerCommands, ExitAsksToSaveChanges)
{
    const TStrW container = MakeContainer();
    CAnsweringCopy& copy = OpenWithContainer(container);
    ASSERT_TRUE(DeleteFileW(MakeBackslashPath(copy.GetWorkFolder() + L"one.txt")));
    ASSERT_TRUE(TestWindows::PumpUntil([&] { return copy.IsModified(); }, 5000));
    copy.m_answers = {40};
    EXPECT_FALSE(CloseThroughLoop());
    EXPECT_EQ(std::vector<std::wstring>({NamedText(L"IDS_PROMPT_SAVE_CHANGES_TO_X")}), copy.m_questions);
    EXPECT_TRUE(IsWindow(Handle()));
    EXPECT_FALSE(copy.IsClosed());
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, Key(), L"Pos"));
    copy.m_answers = {7};
    EXPECT_TRUE(CloseThroughLoop());
    EXPECT_EQ(2u, copy.m_questions.size());
    EXPECT_TRUE(RegistryValueExists(HKEY_CURRENT_USER, Key(), L"Pos"));
    EXPECT_TRUE(ContainerHolds(container, L"one.txt"));
}

// An existing container emptied by the user is saved empty only on a yes; an untitled one with
// content goes to the save wizard. Either way a no keeps it open.
TEST_F(FileManagerCommands, CloseOfEmptiedAndUntitledContainers)
{
    const TStrW container = MakeContainer();
    CAnsweringCopy& copy = OpenWithContainer(container);
    ASSERT_TRUE(DeleteFileW(MakeBackslashPath(copy.GetWorkFolder() + L"one.txt")));
    ASSERT_TRUE(DeleteFileW(MakeBackslashPath(copy.GetWorkFolder() + L"Folder/two.txt")));
    ASSERT_TRUE(RemoveDirectoryW(MakeBackslashPath(copy.GetWorkFolder() + L"Folder")));
    ASSERT_TRUE(TestWindows::PumpUntil([&] { return copy.IsModified(); }, 5000));
    copy.m_answers = {7};
    SendMessageW(Handle(), WM_COMMAND, 259, 0);
    EXPECT_EQ(std::vector<std::wstring>({NamedText(L"IDS_PROMPT_SAVE_EMPTY_FILE_X")}), copy.m_questions);
    EXPECT_FALSE(copy.IsClosed());
    EXPECT_TRUE(ContainerHolds(container, L"one.txt"));
    ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));

    // the new untitled container: File > New, then content
    copy.m_questions.clear();
    SendMessageW(Handle(), WM_COMMAND, 257, 0);
    ASSERT_FALSE(copy.IsClosed());
    EXPECT_FALSE(copy.HasContainerPath());
    EXPECT_TRUE(copy.IsInteractive());
    ASSERT_TRUE(CopyFileW(MakeBackslashPath(container), MakeBackslashPath(copy.GetWorkFolder() + L"copy.bin"), TRUE));
    ASSERT_TRUE(TestWindows::PumpUntil([&] { return copy.IsModified(); }, 5000));
    // the wizard chose a target, then was cancelled: the container is untitled as before
    copy.m_wizard = [&](CAnsweringCopy& self, uint32_t) {
        self.SetContainerPath(m_data / L"chosen.zub");
        return 40;
    };
    SendMessageW(Handle(), WM_COMMAND, 259, 0);
    EXPECT_EQ(std::vector<uint32_t>{259}, copy.m_wizards);
    EXPECT_TRUE(copy.m_questions.empty());
    EXPECT_FALSE(copy.IsClosed());
    EXPECT_FALSE(copy.HasContainerPath());
    ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

// Adding what is already there asks once, naming up to four of the clashes in name order.
TEST_F(FileManagerCommands, OverwriteQuestionListsTheClashingNames)
{
    auto& window = OpenWindow<Answered>();
    CAnsweringCopy& copy = window.Copy();
    ASSERT_EQ(RESULT_SUCCESS, copy.New());
    ASSERT_TRUE(m_data.MakeFolder(L"many"));
    const wchar_t* names[] = {L"f.txt", L"e.txt", L"d.txt", L"c.txt", L"b.txt", L"a.txt"};
    for (const wchar_t* name : names)
        ASSERT_TRUE(m_data.WriteFile(TStrW(L"many/") + name, "x", 1));
    struct Case {
        int count;
        const wchar_t* key;
        const wchar_t* list;
        const wchar_t* others;
    };
    // the names arrive last first: the question sorts them
    const Case cases[] = {
        {1, L"IDS_PROMPT_OVERWRITE_X", L"f.txt", nullptr},
        {4, L"IDS_PROMPT_OVERWRITE_OBJECTS_X", L"c.txt\nd.txt\ne.txt\nf.txt", nullptr},
        {5, L"IDS_PROMPT_OVERWRITE_X_AND_N_OTHER_OBJECTS", L"b.txt\nc.txt\nd.txt", L"2"},
        {6, L"IDS_PROMPT_OVERWRITE_X_AND_N_OTHER_OBJECTS", L"a.txt\nb.txt\nc.txt\nd.txt", L"2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        TArray<TStrW> sources;
        for (int i = 0; i < c.count; ++i)
            sources.Add(m_data / (TStrW(L"many/") + names[i]));
        TArray<TStrW> first = sources;
        copy.m_answers = {0};   // what earlier rounds added is overwritten
        ASSERT_EQ(RESULT_SUCCESS, copy.Add(first, 0, 1));
        copy.m_questions.clear();
        copy.m_answers = {7};
        TArray<TStrW> again = sources;
        EXPECT_EQ(RESULT_USER_CANCELED, copy.Add(again, 0, 1));
        TArray<TStrW> args;
        args.Add(TStrW(c.list));
        if (c.others)
            args.Add(TStrW(c.others));
        const std::wstring expected =
            static_cast<const wchar_t*>(FormatText(static_cast<const wchar_t*>(LoadStringTableText(c.key)), args));
        EXPECT_EQ(std::vector<std::wstring>({expected}), copy.m_questions);
        // yes overwrites
        copy.m_answers = {0};
        TArray<TStrW> yes = sources;
        EXPECT_EQ(RESULT_SUCCESS, copy.Add(yes, 0, 1));
    }
    ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

TEST_F(FileManagerCommands, CloseQuestionNamesTheFileOrWhereAnUntitledOneWouldGo)
{
    auto& window = OpenWindow<Answered>();
    CAnsweringCopy& copy = window.Copy();
    window.GetSettings().WriteRecentFolder(m_data / L"");
    ASSERT_EQ(RESULT_SUCCESS, copy.New());
    const struct {
        const wchar_t* path;
        std::wstring name;
        int answer;
    } rows[] = {
        {L"", static_cast<const wchar_t*>(MakeBackslashPath(m_data / LoadStringTableText(L"IDS_GEN_UNTITLED_FILE"))), 7},
        {L"C:/letters/report.zub", L"report.zub", 40},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(row.name));
        copy.SetContainerPath(row.path);
        copy.m_questions.clear();
        copy.m_answers = {row.answer};
        int answer = -1;
        EXPECT_EQ(row.answer, copy.AskClose(answer));
        EXPECT_EQ(row.answer, answer);
        TArray<TStrW> names;
        names.Add(TStrW(row.name.c_str()));
        const std::wstring expected = static_cast<const wchar_t*>(
            FormatText(static_cast<const wchar_t*>(LoadStringTableText(L"IDS_PROMPT_CLOSE_X")), names));
        EXPECT_EQ(std::vector<std::wstring>({expected}), copy.m_questions);
    }
    copy.SetContainerPath(L"");
    ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

TEST_F(FileManagerCommands, RemoveAsksForTheSelection)
{
    const TStrW container = MakeContainer();
    CAnsweringCopy& copy = OpenWithContainer(container);
    copy.SetInteractive(1);
    TestWindows::PumpPending();
    // nothing selected: nothing asked; an empty list is no question either
    SendMessageW(Handle(), WM_COMMAND, 515, 0);
    int answer = 1;
    EXPECT_EQ(RESULT_ITEM_NOT_SPECIFIED, copy.AskRemove(answer, TArray<TStrW>()));
    EXPECT_EQ(0, answer);
    EXPECT_TRUE(copy.m_questions.empty());

    SelectRow(L"Folder");
    copy.m_answers = {7};
    SendMessageW(Handle(), WM_COMMAND, 515, 0);
    EXPECT_EQ(std::vector<std::wstring>({NamedText(L"IDS_PROMPT_REMOVE_X", L"Folder")}), copy.m_questions);
    EXPECT_TRUE(IsDirectory(copy.GetWorkFolder() + L"Folder/"));
    SelectRow(L"one.txt");
    copy.m_answers = {0};
    SendMessageW(Handle(), WM_COMMAND, 515, 0);
    ASSERT_EQ(2u, copy.m_questions.size());
    EXPECT_EQ(NamedText(L"IDS_PROMPT_REMOVE_N_ITEMS", L"2"), copy.m_questions[1]);
    EXPECT_FALSE(IsDirectory(copy.GetWorkFolder() + L"Folder/"));
    EXPECT_FALSE(IsFile(copy.GetWorkFolder() + L"one.txt"));
    ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

TEST_F(FileManagerCommands, ChangePasswordTellsTheOutcome)
{
    const TStrW container = MakeContainer();
    struct Case {
        const char* name;
        bool unchecked;
        const wchar_t* current;
        const wchar_t* fresh;
        const wchar_t* message;
        int code;
        const wchar_t* password;
    };
    const Case cases[] = {
        {"changed", false, L"secret", L"other", L"IDS_MSG_SUCCESS_CHANGE_PASSWORD", 0, L"other"},
        {"wrong current", true, L"wrong", L"other", L"IDS_ERR_CHANGE_PASSWORD_WRONG", 352, L"secret"},
        {"cancelled", false, L"secret", L"", nullptr, 0, L"secret"},
        // any other failure: the general message with its code
        {"empty current", true, L"", L"other", L"IDS_ERR_CHANGEPASSWORD", 351, L"secret"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnsweringCopy& copy = OpenWithContainer(container);
        ASSERT_FALSE(copy.IsClosed());
        copy.m_unchecked = c.unchecked;
        copy.m_passwords = {c.current};
        copy.m_newPassword = c.fresh;
        SendMessageW(Handle(), WM_COMMAND, 260, 0);
        EXPECT_EQ(NamedText(L"IDS_PROMPT_ENTER_PASSWORD_CURRENT"), copy.m_questions.at(0));
        if (!c.unchecked) {
            EXPECT_EQ(NamedText(L"IDS_PROMPT_ENTER_PASSWORD_NEW"), copy.m_questions.at(1));
        }
        if (c.message) {
            EXPECT_EQ((std::vector<std::pair<std::wstring, int>>{{NamedText(c.message), c.code}}), copy.m_messages);
        } else {
            EXPECT_TRUE(copy.m_messages.empty());
        }
        EXPECT_STREQ(c.password, copy.GetContainerPassword().GetPassword());
        ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
        ASSERT_TRUE(CloseThroughLoop());
    }
}

namespace {

// A progress dialog whose cancel button was pressed until the operation resets it.
struct CProgressState {
    bool cancelPressed = false;
    int resets = 0;
    int shown = 0;
    // each text once, in the order first shown
    std::vector<std::wstring> texts;
};

class CFakeProgressDlg : public IProgressDlg {
public:
    explicit CFakeProgressDlg(CProgressState& state) : m_state(state) {}
    void Show() override { ++m_state.shown; }
    void Hide() override {}
    int CanContinue() override { return m_state.cancelPressed ? 0 : 1; }
    void ResetCancel() override
    {
        m_state.cancelPressed = false;
        ++m_state.resets;
    }
    void SetProgress(int) override {}
    void SetText(const wchar_t* text) override
    {
        if (m_state.texts.empty() || m_state.texts.back() != text)
            m_state.texts.push_back(text);
    }
    CCBFXProcessDispatcher* GetDispatcher() override { return nullptr; }

private:
    CProgressState& m_state;
};

class CFakeProgressUI : public CUI {
public:
    std::unique_ptr<IProgressDlg> CreateProgressDlgDefault() override
    {
        return std::make_unique<CFakeProgressDlg>(m_state);
    }
    int ShowHelp(const wchar_t* topic) override
    {
        m_calls.push_back(std::wstring(L"help ") + topic);
        return 0;
    }
    int ShowAbout() override
    {
        m_calls.push_back(L"about");
        return 0;
    }
    CProgressState m_state;
    std::vector<std::wstring> m_calls;
};

} // namespace

// A pressed cancel button asks first; while the temporary files are destroyed it neither asks
// nor cancels.
TEST_F(FileManagerCommands, ProgressCancelAsksExceptWhileDestroying)
{
    const TStrW container = MakeContainer();
    auto& window = OpenWindow<Answered>();
    CAnsweringCopy& copy = window.Copy();
    CFakeProgressUI ui;
    copy.SetUI(&ui);
    const std::wstring question = static_cast<const wchar_t*>(LoadStringTableText(L"IDS_PROMPT_CANCEL_OPERATION"));

    ui.m_state.cancelPressed = true;
    copy.m_answers = {7};
    ASSERT_EQ(RESULT_SUCCESS, copy.Open(container, TestPassword(L"secret")));
    EXPECT_LT(0, ui.m_state.shown);
    EXPECT_EQ(std::vector<std::wstring>({question}), copy.m_questions);
    EXPECT_EQ(1, ui.m_state.resets);

    copy.m_questions.clear();
    ui.m_state.cancelPressed = true;
    ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
    EXPECT_TRUE(copy.IsClosed());
    EXPECT_TRUE(copy.m_questions.empty());
    EXPECT_EQ(2, ui.m_state.resets);   // the press was seen, and let go

    ui.m_state.cancelPressed = true;
    copy.m_answers = {0};
    EXPECT_EQ(RESULT_USER_CANCELED, copy.Open(container, TestPassword(L"secret")));
    EXPECT_EQ(std::vector<std::wstring>({question}), copy.m_questions);
    EXPECT_TRUE(copy.IsClosed());
    copy.SetUI(nullptr);
    ASSERT_TRUE(CloseThroughLoop());
}

TEST_F(FileManagerCommands, CheckTargetCodesAndTheirMessages)
{
    const TStrW container = MakeContainer();
    ASSERT_TRUE(m_data.WriteFile(L"note.txt", "x", 1));
    // 16-bit pixels hold nothing; 24-bit ones hold an eighth of their bytes, here far less
    // than the sources' 20 kB need (half the capacity plus 1000 bytes)
    ASSERT_TRUE(Files::WriteBytes(m_data / L"flat.bmp", Files::Bmp(6000, 16)));
    ASSERT_TRUE(Files::WriteBytes(m_data / L"small.bmp", Files::Bmp(6000, 24)));
    ASSERT_TRUE(Files::WriteBytes(m_data / L"big.bin", Files::Noise(20000, 7)));
    auto& window = OpenWindow<Answered>();
    CAnsweringCopy& copy = window.Copy();
    TArray<TStrW> sources(m_data / L"note.txt", container);
    sources.Add(m_data / L"big.bin");
    struct Case {
        const char* name;
        int mode;
        TStrW target;
        bool mustExist;
        int expected;
        const wchar_t* message;
        std::deque<int> answers;
    };
    const Case cases[] = {
        {"invalid path", 0, L"C:/a|b.zub", false, 251, L"IDS_ERR_PATH_INVALID", {}},
        {"not a .zub", 0, m_data / L"note.txt", false, 252, L"IDS_ERR_CARRIER_WRONG_FILENAME_ZUB", {}},
        {"not a carrier", 1, m_data / L"note.txt", false, 252, L"IDS_ERR_CARRIER_WRONG_FILENAME_MEDIA", {}},
        {"missing", 0, m_data / L"none.zub", true, 201, L"IDS_ERR_FILE_NOTFOUND", {}},
        {"carrier missing", 1, m_data / L"none.bmp", true, 201, L"IDS_ERR_FILE_NOTFOUND", {}},
        {"carrier format", 1, m_data / L"flat.bmp", true, 782, L"IDS_ERR_CARRIER_MEDIA_FORMAT_NOT_SUPPORTED", {}},
        {"carrier too small", 1, m_data / L"small.bmp", true, 780, L"IDS_ERR_CARRIER_MEDIA_CAPACITY_INSUFFICIENT", {}},
        {"carrier not yet made", 1, m_data / L"small.bmp", false, 0, nullptr, {}},
        {"a source", 0, container, false, 253, L"IDS_ERR_TARGETFILE_CANNOT_BE_SOURCE", {}},
        {"new file", 0, m_data / L"new.zub", false, 0, nullptr, {}},
        {"other mode", 2, m_data / L"new.zub", false, 1, nullptr, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        copy.m_messages.clear();
        copy.m_questions.clear();
        EXPECT_EQ(c.expected, copy.CheckTarget(c.mode, c.target, sources, c.mustExist, true));
        if (c.message) {
            EXPECT_EQ((std::vector<std::pair<std::wstring, int>>{{NamedText(c.message), c.expected}}), copy.m_messages);
        } else {
            EXPECT_TRUE(copy.m_messages.empty());
        }
        EXPECT_TRUE(copy.m_questions.empty());
        // without report the code alone
        copy.m_messages.clear();
        EXPECT_EQ(c.expected, copy.CheckTarget(c.mode, c.target, sources, c.mustExist, false));
        EXPECT_TRUE(copy.m_messages.empty());
    }
    // an existing encrypted file: overwritten only on a yes, whatever the report flag
    TArray<TStrW> others;
    others.Add(m_data / L"note.txt");
    for (const auto& [answer, expected] : {std::pair<int, int>{0, 0}, {7, 40}, {40, 40}}) {
        copy.m_questions.clear();
        copy.m_answers = {answer};
        EXPECT_EQ(expected, copy.CheckTarget(0, container, others, true, false)) << answer;
        EXPECT_EQ(std::vector<std::wstring>({NamedText(L"IDS_PROMPT_OVERWRITE_X")}), copy.m_questions);
    }
    ASSERT_TRUE(CloseThroughLoop());
}

// Dropped items: a container opens, other items start a new container; items from the working
// folder itself, or a folder holding it, are not added.
TEST_F(FileManagerCommands, DroppedItemsOpenCreateOrAdd)
{
    const TStrW container = MakeContainer();
    auto& window = OpenWindow<Answered>();
    CAnsweringCopy& copy = window.Copy();
    const auto drop = [&](std::initializer_list<TStrW> paths) {
        TArray<TStrW> list;
        for (const TStrW& path : paths)
            list.Add(path);
        SendMessageW(Handle(), WM_USER + 101, 0, reinterpret_cast<LPARAM>(&list));
    };
    // a carrier's password shows only in its hidden data: the prompt tries it there
    const TStrW carrier = m_data / L"holder.bmp";
    ASSERT_TRUE(Files::WriteBytes(carrier, Files::Bmp(60000, 24)));
    MakeContainer(carrier);
    for (const TStrW& dropped : {container, carrier}) {
        SCOPED_TRACE(static_cast<const wchar_t*>(dropped));
        copy.m_passwords = {L"wrong", L"secret"};
        copy.m_passwordTries = 0;
        drop({dropped});
        EXPECT_EQ(2, copy.m_passwordTries);
        EXPECT_FALSE(copy.IsClosed());
        EXPECT_STREQ(dropped, copy.GetContainerPath());
        ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
        copy.SetContainerPath(L"");
    }

    drop({m_data / L"src/one.txt", m_data / L"src/Folder/"});
    ASSERT_FALSE(copy.IsClosed());
    EXPECT_FALSE(copy.HasContainerPath());
    const TStrW work = copy.GetWorkFolder();
    EXPECT_TRUE(IsFile(work + L"one.txt"));
    EXPECT_TRUE(IsFile(work + L"Folder/two.txt"));
    copy.m_questions.clear();
    const TStrW holder = RemoveTrailingSlash(GetParentFolder(RemoveTrailingSlash(work)));
    ASSERT_TRUE(m_data.WriteFile(L"extra.txt", "x", 1));
    drop({work + L"one.txt", holder, m_data / L"extra.txt"});
    EXPECT_TRUE(copy.m_questions.empty());   // one.txt was not added again
    EXPECT_FALSE(IsDirectory(work + GetFileNameComponent(holder) + L"/"));
    EXPECT_TRUE(IsFile(work + L"extra.txt"));   // the holder is left out, not the whole drop
    ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

// Each operation names what it does in the progress dialog, with the container's name where the
// text takes one.
TEST_F(FileManagerCommands, ProgressTextFollowsTheOperation)
{
    const TStrW container = MakeContainer();
    ASSERT_TRUE(m_data.WriteFile(L"outside.txt", "x", 1));
    ASSERT_TRUE(m_data.MakeFolder(L"out"));
    auto& window = OpenWindow<Answered>();
    CAnsweringCopy& copy = window.Copy();
    CFakeProgressUI ui;
    copy.SetUI(&ui);
    using Texts = std::vector<std::wstring>;
    const auto plain = [](const wchar_t* key) { return std::wstring(LoadStringTableText(key)); };
    struct Step {
        const char* name;
        std::function<int()> run;
        Texts expected;
    };
    const Step steps[] = {
        {"open", [&] { return copy.Open(container, TestPassword(L"secret")); },
         {NamedText(L"IDS_PROGRESS_DECRYPTING_X")}},
        {"add",
         [&] {
             TArray<TStrW> sources;
             sources.Add(m_data / L"outside.txt");
             return copy.Add(sources, 0, 1);
         },
         {plain(L"IDS_PROGRESS_ADDING_FILES")}},
        {"extract", [&] { return copy.Extract(nullptr, m_data / L"out/", 1); },
         {plain(L"IDS_PROGRESS_EXTRACTING_FILES")}},
        {"remove",
         [&] {
             TArray<TStrW> items;
             items.Add(copy.GetWorkFolder() + L"one.txt");
             TArray<TStrW> inside;
             inside.Add(TStrW(L"/one.txt"));
             return copy.Remove(items, inside);
         },
         {plain(L"IDS_PROGRESS_REMOVING_FILES")}},
        {"save and close", [&] { return copy.Close(1, 1); },
         {NamedText(L"IDS_PROGRESS_ENCRYPTING_X"), plain(L"IDS_PROGRESS_DESTROYING_TEMPFILES")}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        ui.m_state.texts.clear();
        ASSERT_EQ(RESULT_SUCCESS, step.run());
        EXPECT_EQ(step.expected, ui.m_state.texts);
    }
    copy.SetUI(nullptr);
    ASSERT_TRUE(CloseThroughLoop());
}

namespace {

// A working copy whose add dialog answers with m_chosen, recording whether a folder was asked for.
class CChoosingCopy : public CAnsweringCopy {
public:
    using CAnsweringCopy::CAnsweringCopy;
    int ChooseItemsToAdd(TArray<TStrW>& items, int& overwrite, int folder) override
    {
        m_folderAsked.push_back(folder);
        overwrite = 0;
        items = m_chosen;
        return items.GetCount() > 0 ? RESULT_SUCCESS : RESULT_USER_CANCELED;
    }
    TArray<TStrW> m_chosen;
    std::vector<int> m_folderAsked;
};

} // namespace

// Add, add folder, extract, help and about, each from its menu command.
TEST_F(FileManagerCommands, ActionAndHelpCommandsReachTheirDialogs)
{
    const TStrW container = MakeContainer();
    ASSERT_TRUE(m_data.WriteFile(L"added.txt", "x", 1));
    ASSERT_TRUE(m_data.MakeFolder(L"More"));
    ASSERT_TRUE(m_data.WriteFile(L"More/inner.txt", "y", 1));
    auto& window = OpenWindow<CAnsweredWindow<CChoosingCopy>>();
    CChoosingCopy& copy = window.Copy();
    CFakeProgressUI ui;
    copy.SetUI(&ui);
    ASSERT_EQ(RESULT_SUCCESS, copy.Open(container, TestPassword(L"secret")));
    const TStrW work = copy.GetWorkFolder();

    copy.m_chosen.Add(m_data / L"added.txt");
    SendMessageW(Handle(), WM_COMMAND, 513, 0);
    copy.m_chosen.RemoveAll();
    copy.m_chosen.Add(m_data / L"More/");
    SendMessageW(Handle(), WM_COMMAND, 514, 0);
    EXPECT_EQ(std::vector<int>({0, 1}), copy.m_folderAsked);
    EXPECT_TRUE(IsFile(work + L"added.txt"));
    EXPECT_TRUE(IsFile(work + L"More/inner.txt"));

    // the extract wizard asks what it needs; the working copy asks nothing meanwhile
    copy.SetInteractive(1);
    SendMessageW(Handle(), WM_COMMAND, 516, 0);
    EXPECT_EQ(std::vector<uint32_t>{516}, copy.m_wizards);
    EXPECT_FALSE(copy.IsInteractive());

    SendMessageW(Handle(), WM_COMMAND, 1025, 0);
    SendMessageW(Handle(), WM_COMMAND, 1026, 0);
    EXPECT_EQ(std::vector<std::wstring>({L"help IDH_INDEX", L"about"}), ui.m_calls);
    EXPECT_TRUE(copy.m_questions.empty());
    copy.SetUI(nullptr);
    ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

namespace {

// The texts of the list's visible column headers; none when the header is hidden or flat.
std::vector<std::wstring> HeaderTexts(HWND list)
{
    std::vector<std::wstring> texts;
    HWND header = list ? reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0)) : nullptr;
    RECT area = {};
    if (!header || !IsWindowVisible(header) || !GetClientRect(header, &area) || area.bottom < 8)
        return texts;
    const int count = int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        wchar_t text[128] = {};
        HDITEMW item = {};
        item.mask = HDI_TEXT | HDI_WIDTH;
        item.pszText = text;
        item.cchTextMax = 128;
        if (SendMessageW(header, HDM_GETITEMW, WPARAM(i), reinterpret_cast<LPARAM>(&item)) && item.cxy > 0 && text[0])
            texts.push_back(text);
    }
    return texts;
}

} // namespace

// A new, untitled container in the shell's folder view: what the Add command brings in shows in
// the view at once, as a file the view did not create itself, without saving and opening again.
TEST_F(FileManagerCommands, ShellViewOfANewContainerListsWhatAddBrings)
{
    ASSERT_TRUE(m_data.WriteFile(L"alpha.txt", "alpha", 5));
    ASSERT_TRUE(m_data.WriteFile(L"beta.txt", "beta", 4));
    ASSERT_EQ(RESULT_SUCCESS, RegistryWriteDWORD(HKEY_CURRENT_USER, Key(), L"SimpleMode", 0));
    auto& window = OpenWindow<CAnsweredWindow<CChoosingCopy>>();
    CChoosingCopy& copy = window.Copy();
    SendMessageW(Handle(), WM_COMMAND, FM_CMD_FILE_NEW, 0);
    TestWindows::PumpPending();
    ASSERT_FALSE(copy.IsClosed());
    if (!window.GetShellView()) {
        ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
        ASSERT_TRUE(CloseThroughLoop());
        GTEST_SKIP() << "the shell's folder view could not be hosted for the working folder";
    }
    const auto names = [&] {
        std::vector<std::wstring> rows;
        HWND list = window.GetListWindow();
        const int count = list ? int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)) : 0;
        for (int i = 0; i < count; ++i) {
            wchar_t text[MAX_PATH] = {};
            LVITEMW item = {};
            item.pszText = text;
            item.cchTextMax = MAX_PATH;
            SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(i), reinterpret_cast<LPARAM>(&item));
            rows.push_back(text);
        }
        std::sort(rows.begin(), rows.end());
        return rows;
    };
    EXPECT_EQ(names(), std::vector<std::wstring>{});
    // in details the view names its columns
    SendMessageW(Handle(), WM_COMMAND, FM_CMD_VIEW_DETAILS, 0);
    TestWindows::PumpPending();
    EXPECT_EQ(HeaderTexts(window.GetListWindow()).size() >= 4 ? "" : "too few", std::string())
        << HeaderTexts(window.GetListWindow()).size() << " columns";

    copy.m_chosen.Add(m_data / L"alpha.txt");
    SendMessageW(Handle(), WM_COMMAND, FM_CMD_ACTIONS_ADD, 0);
    EXPECT_TRUE(IsFile(copy.GetWorkFolder() + L"alpha.txt"));
    EXPECT_TRUE(TestWindows::PumpUntil([&] { return names() == std::vector<std::wstring>{L"alpha.txt"}; }, 10000))
        << names().size() << " rows";
    copy.m_chosen.RemoveAll();
    copy.m_chosen.Add(m_data / L"beta.txt");
    SendMessageW(Handle(), WM_COMMAND, FM_CMD_ACTIONS_ADD, 0);
    EXPECT_TRUE(TestWindows::PumpUntil(
        [&] { return names() == std::vector<std::wstring>({L"alpha.txt", L"beta.txt"}); }, 10000))
        << names().size() << " rows";

    ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

namespace {

// Records the flags every close passes to the working copy.
class CCloseRecordingCopy : public CAnsweringCopy {
public:
    using CAnsweringCopy::CAnsweringCopy;
    int Close(int save, int safe) override
    {
        m_closes.push_back({save, safe});
        return CAnsweringCopy::Close(save, safe);
    }
    std::vector<std::pair<int, int>> m_closes;
};

} // namespace

// A save that fails (another program holds the container's file) keeps the window, the
// container and its working folder with the changes; the save ran in its safe form, which
// tries a carrier on a copy first.
TEST_F(FileManagerCommands, FailedSaveKeepsTheContainerOpen)
{
    const TStrW container = MakeContainer();
    auto& window = OpenWindow<CAnsweredWindow<CCloseRecordingCopy>>();
    CCloseRecordingCopy& copy = window.Copy();
    ASSERT_EQ(RESULT_SUCCESS, copy.Open(container, TestPassword(L"secret")));
    ASSERT_TRUE(m_data.WriteFile(L"added.txt", "x", 1));
    ASSERT_TRUE(CopyFileW(MakeBackslashPath(m_data / L"added.txt"), MakeBackslashPath(copy.GetWorkFolder() + L"added.txt"),
                          TRUE));
    ASSERT_TRUE(TestWindows::PumpUntil([&] { return copy.IsModified(); }, 5000));
    HANDLE held = CreateFileW(MakeBackslashPath(container), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, held);
    copy.m_closes.clear();

    copy.m_answers = {0};   // save the changes
    SendMessageW(Handle(), WM_CLOSE, 0, 0);
    SendMessageW(Handle(), WM_COMMAND, 259, 0);
    EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 1}, {1, 1}}), copy.m_closes);
    EXPECT_TRUE(IsWindow(Handle()));
    EXPECT_FALSE(copy.IsClosed());
    EXPECT_TRUE(IsFile(copy.GetWorkFolder() + L"added.txt"));
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, Key(), L"Pos"));
    CloseHandle(held);
    EXPECT_FALSE(ContainerHolds(container, L"added.txt"));

    ASSERT_EQ(RESULT_SUCCESS, copy.Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

// After a save of files taken from outside the user is asked whether to shred those originals
// (an answer that can be remembered); yes hands them to the shred wizard.
TEST_F(FileManagerCommands, SavedOutsideFilesCanBeShredded)
{
    const TStrW container = MakeContainer();
    ASSERT_TRUE(m_data.WriteFile(L"outside.txt", "x", 1));
    struct Case {
        const char* name;
        int answer;
        bool shredded;
    };
    const Case cases[] = {{"yes", 0, true}, {"no", 7, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CAnsweringCopy& copy = OpenWithContainer(container);
        TArray<TStrW> sources;
        sources.Add(m_data / L"outside.txt");
        copy.m_answers = {0};   // a second round overwrites what the first saved
        ASSERT_EQ(RESULT_SUCCESS, copy.Add(sources, 0, 1));
        ASSERT_TRUE(TestWindows::PumpUntil([&] { return copy.IsModified(); }, 5000));
        copy.m_questions.clear();
        copy.m_answers = {c.answer};
        SendMessageW(Handle(), WM_COMMAND, 259, 0);
        EXPECT_TRUE(copy.IsClosed());
        EXPECT_TRUE(ContainerHolds(container, L"outside.txt"));
        EXPECT_EQ(std::vector<std::wstring>({NamedText(L"IDS_PROMPT_SHRED_ORIGINAL_FILES")}), copy.m_questions);
        EXPECT_EQ(std::vector<std::wstring>({L"ShredOriginals"}), copy.m_keys);
        if (c.shredded) {
            EXPECT_EQ(std::vector<uint32_t>{272}, copy.m_wizards);
            ASSERT_EQ(1u, copy.m_wizardFiles.size());
            EXPECT_EQ(std::vector<std::wstring>({static_cast<const wchar_t*>(m_data / L"outside.txt")}),
                      copy.m_wizardFiles[0]);
        } else {
            EXPECT_TRUE(copy.m_wizards.empty());
        }
        ASSERT_TRUE(CloseThroughLoop());
    }
}

// A picture container whose content outgrew the picture is not saved into it: the capacity
// message is shown, the container stays open; once the content fits, the save hides it there.
TEST_F(FileManagerCommands, CarrierThatCannotTakeTheContentStaysOpen)
{
    const TStrW carrier = m_data / L"holder.bmp";
    ASSERT_TRUE(Files::WriteBytes(carrier, Files::Bmp(60000, 24)));
    MakeContainer(carrier);
    CAnsweringCopy& copy = OpenWithContainer(carrier);
    ASSERT_FALSE(copy.IsClosed());
    CFakeProgressUI ui;
    copy.SetUI(&ui);
    ASSERT_TRUE(Files::WriteBytes(copy.GetWorkFolder() + L"big.bin", Files::Noise(20000, 3)));
    ASSERT_TRUE(TestWindows::PumpUntil([&] { return copy.IsModified(); }, 5000));
    SendMessageW(Handle(), WM_COMMAND, 259, 0);
    EXPECT_EQ((std::vector<std::pair<std::wstring, int>>{{NamedText(L"IDS_ERR_CARRIER_MEDIA_CAPACITY_INSUFFICIENT"), 780}}),
              copy.m_messages);
    EXPECT_FALSE(copy.IsClosed());
    EXPECT_TRUE(IsFile(copy.GetWorkFolder() + L"big.bin"));

    ASSERT_TRUE(DeleteFileW(MakeBackslashPath(copy.GetWorkFolder() + L"big.bin")));
    ASSERT_TRUE(m_data.WriteFile(L"note.txt", "note", 4));
    ASSERT_TRUE(CopyFileW(MakeBackslashPath(m_data / L"note.txt"), MakeBackslashPath(copy.GetWorkFolder() + L"note.txt"),
                          TRUE));
    ui.m_state.texts.clear();
    SendMessageW(Handle(), WM_COMMAND, 259, 0);
    EXPECT_TRUE(copy.IsClosed());
    EXPECT_EQ(std::vector<std::wstring>({NamedText(L"IDS_PROGRESS_HIDING_IN_X", L"holder.bmp"),
                                         std::wstring(LoadStringTableText(L"IDS_PROGRESS_DESTROYING_TEMPFILES"))}),
              ui.m_state.texts);
    EXPECT_TRUE(ContainerHolds(carrier, L"note.txt"));
    copy.SetUI(nullptr);
    ASSERT_TRUE(CloseThroughLoop());
}

// Outside simple mode the splitter takes drops from other programs; the registration holds the
// target, and the window's end revokes it, so that the target ends with its last Release.
TEST_F(FileManagerCommands, DropTargetLivesAsLongAsItsRegistration)
{
    ASSERT_EQ(RESULT_SUCCESS, RegistryWriteDWORD(HKEY_CURRENT_USER, Key(), L"SimpleMode", 0));
    CFileManCtrl& window = OpenWindow();
    IDropTarget* target = window.GetDropTarget();
    ASSERT_NE(nullptr, target);
    EXPECT_EQ(DRAGDROP_E_ALREADYREGISTERED, RegisterDragDrop(window.GetSplitter().GetHandle(), target));
    target->AddRef();
    ASSERT_TRUE(CloseThroughLoop());
    EXPECT_EQ(0u, target->Release());
}

namespace {

class CAnyPasswordPolicy : public IPasswordPolicy {
public:
    int IsEnforced() override { return 0; }
    int CheckPassword(const CPassword&) override { return 0; }
    int GetQualityPercent(const CPassword&) override { return 100; }
    void GetSupportedTypes(TArray<TStrW>&) override {}
    void GetReportLines(TArray<TStrW>&) override {}
};

class CPolicyProduct : public CXMLProduct {
public:
    IPasswordPolicy* GetPasswordPolicyForFeature(CFeature*) override { return &m_policy; }
    CAnyPasswordPolicy m_policy;
};

// Records the policy each new-password prompt checks against, and cancels it.
class CPolicyRecordingUI : public CUI {
public:
    int GetNewPasswordDlg(const wchar_t*, CPassword&, IPasswordPolicy* policy, const CNewPasswordOptions&) override
    {
        m_policies.push_back(policy);
        return RESULT_USER_CANCELED;
    }
    std::vector<IPasswordPolicy*> m_policies;
};

} // namespace

// A new password is held to the administrators' rules of the product; without a product there
// are none. The prompt needs no window on screen.
TEST_F(FileManagerCommands, NewPasswordPromptUsesTheProductsPolicy)
{
    CFileManCtrl window(HKEY_CURRENT_USER, Key());
    CFileManWin& copy = window.GetWorkingCopy();
    CPolicyRecordingUI ui;
    copy.SetUI(&ui);
    CPassword password;
    EXPECT_EQ(RESULT_USER_CANCELED, copy.GetNewPassword(password, 260));
    CPolicyProduct product;
    (void)ui.SetProduct(&product); // the answer is the interface version; a mismatch was reported
    EXPECT_EQ(RESULT_USER_CANCELED, copy.GetNewPassword(password, 260));
    EXPECT_EQ((std::vector<IPasswordPolicy*>{nullptr, &product.m_policy}), ui.m_policies);
    // the answer is the interface version; a mismatch was reported
    (void)ui.SetProduct(static_cast<CProduct*>(nullptr));
    copy.SetUI(nullptr);
}
