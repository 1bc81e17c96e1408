// The file manager window's commands through its own window procedure: which commands the
// state of the working copy allows.
#include "core/resources/Language.h"
#include "features/filemanager/testing/WindowFixture.h"
#include <commctrl.h>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::FileManager;
using namespace Velmorak::FileManager::Testing;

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
            if (SendMessageW(toolBar, TB_COMMANDTOINDEX, id, 0) >= 0)
                EXPECT_EQ(inMenu, SendMessageW(toolBar, TB_ISBUTTONENABLED, id, 0) != 0) << id;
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
    // below the root the parent folder is reachable
    const TStrW folder = copy.GetWorkFolder() + L"Folder/";
    window.NavigateTo(folder);
    Ids below = opened;
    below.push_back(773);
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
