// Pictures of the file manager window for people to look at: the intro view while nothing is
// open, and an open container in simple mode with the folder tree.
#include "core/resources/Language.h"
#include "features/filemanager/testing/WindowFixture.h"

using namespace Velmorak;
using namespace Velmorak::FileManager;
using namespace Velmorak::FileManager::Testing;
using namespace Velmorak::TestWindows;

namespace {

class FileManagerWindowPicture : public CWindowFixture {
protected:
    CPixels Take(const wchar_t* name)
    {
        SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        CPixels pixels = CaptureWindow(Handle());
        EXPECT_TRUE(SavePng(pixels, name));
        return pixels;
    }
};

} // namespace

TEST_F(FileManagerWindowPicture, IntroAndOpenContainer)
{
    CGdiplusSession gdiplus;
    ASSERT_EQ(SetCurrentLanguage(L"EN"), RESULT_SUCCESS);
    const TStrW container = MakeContainer();
    ASSERT_EQ(RESULT_SUCCESS, RegistryWriteString(HKEY_CURRENT_USER, Key(), L"Pos", L"40 30 800 560"));
    CFileManCtrl& window = OpenWindow();
    const CPixels intro = Take(L"filemanager_intro");
    // the intro view's blue below its texts, and its picture in the bottom-right corner
    RECT view = {};
    GetWindowRect(window.GetIntroWindow(), &view);
    RECT frame = {};
    GetWindowRect(Handle(), &frame);
    const int x = view.left - frame.left + 30;
    const int y = view.top - frame.top + 120;
    EXPECT_EQ(Rgb(CFileManViewDefault::kBackground), intro.At(x, y));
    const int pictureX = view.right - frame.left - 100;
    const int pictureY = view.bottom - frame.top - 100;
    EXPECT_GT(intro.CountOther(pictureX - 60, pictureY - 60, pictureX + 60, pictureY + 60,
                               Rgb(CFileManViewDefault::kBackground)),
              1000);

    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Open(container, TestPassword(L"secret")));
    SendMessageW(Handle(), WM_COMMAND, FM_CMD_VIEW_FOLDERS, 0);
    PumpPending();
    const CPixels open = Take(L"filemanager_container_simple");
    EXPECT_NE(intro.m_data, open.m_data);
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

// Without simple mode the shell's own folder view lists the working folder. Wine hosts it only
// in part: when its view cannot be created the window keeps the simple list, and the picture is
// skipped.
TEST_F(FileManagerWindowPicture, ShellView)
{
    CGdiplusSession gdiplus;
    ASSERT_EQ(SetCurrentLanguage(L"EN"), RESULT_SUCCESS);
    const TStrW container = MakeContainer();
    ASSERT_EQ(RESULT_SUCCESS, RegistryWriteDWORD(HKEY_CURRENT_USER, Key(), L"SimpleMode", 0));
    ASSERT_EQ(RESULT_SUCCESS, RegistryWriteString(HKEY_CURRENT_USER, Key(), L"Pos", L"40 30 800 560"));
    CFileManCtrl& window = OpenWindow();
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Open(container, TestPassword(L"secret")));
    PumpPending();
    if (!window.GetShellView()) {
        EXPECT_TRUE(window.IsSimpleMode());
        ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Close(0, 0));
        ASSERT_TRUE(CloseThroughLoop());
        GTEST_SKIP() << "Wine's shell folder view (IShellFolder::CreateViewObject / CreateViewWindow) could not be "
                        "hosted for the working folder";
    }
    EXPECT_EQ(window.GetShellViewWindow(), window.GetSplitter().GetPane(1));
    HWND list = window.GetListWindow();
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(PumpUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 2; }, 5000));
    // the selection gives names in the working folder through the shell's own items
    LVITEMW state = {};
    state.stateMask = LVIS_SELECTED;
    state.state = LVIS_SELECTED;
    SendMessageW(list, LVM_SETITEMSTATE, WPARAM(-1), reinterpret_cast<LPARAM>(&state));
    PumpPending();
    TArray<TStrW> selection;
    EXPECT_EQ(2, window.GetWorkingCopy().GetSelection(selection, 1));
    Take(L"filemanager_container_shellview");
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}
