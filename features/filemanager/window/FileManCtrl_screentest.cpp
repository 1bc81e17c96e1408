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
