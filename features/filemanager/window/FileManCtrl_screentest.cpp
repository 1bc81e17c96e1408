// Pictures of the file manager window for people to look at: the intro view while nothing is
// open, an open container in simple mode with the folder tree, and a new container in the
// shell's folder view as the window paints it by itself.
#include "core/resources/Language.h"
#include "core/testing/LanguageScope.h"
#include "features/filemanager/testing/WindowFixture.h"
#include "ui/testing/LayoutCheck.h"
#include <algorithm>

using namespace Velmorak;
using namespace Velmorak::FileManager;
using namespace Velmorak::FileManager::Testing;
using namespace Velmorak::TestWindows;

namespace {

class FileManagerWindowPicture : public CWindowFixture {
protected:
    // The window's picture as it painted itself, with no repaint asked for.
    CPixels TakeAsPainted(const wchar_t* name)
    {
        SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOREDRAW);
        PumpPending();
        CPixels pixels = CaptureWindow(Handle());
        EXPECT_TRUE(SavePng(pixels, name));
        return pixels;
    }
    CPixels Take(const wchar_t* name)
    {
        SetWindowPos(Handle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        RedrawWindow(Handle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        CPixels pixels = CaptureWindow(Handle());
        EXPECT_TRUE(SavePng(pixels, name));
        return pixels;
    }
    // The tool bar is a band that reaches to the desktop's right edge and is cut by the window:
    // it lies outside the window's client area by design. The later checks too: the window's own
    // icon, the list's column titles, the tool bar's pictures.
    static CLayoutAllowance ToolBarBand()
    {
        CLayoutAllowance allowance;
        allowance.m_outside = {int(kToolBarId)};
        allowance.m_extended = true;
        return allowance;
    }
    // Its buttons, though, lie inside the window.
    void ExpectToolBarButtonsInside(CFileManCtrl& window)
    {
        HWND bar = window.GetToolBarWindow();
        const int count = int(SendMessageW(bar, TB_BUTTONCOUNT, 0, 0));
        ASSERT_GT(count, 0);
        RECT last = {};
        ASSERT_TRUE(SendMessageW(bar, TB_GETITEMRECT, WPARAM(count - 1), reinterpret_cast<LPARAM>(&last)));
        MapWindowPoints(bar, Handle(), reinterpret_cast<POINT*>(&last), 2);
        RECT client = {};
        GetClientRect(Handle(), &client);
        EXPECT_LE(last.right, client.right);
    }
};

} // namespace

// The intro view, and an open container in simple mode with the folder tree, in English and
// German: the pictures, and the window's layout checked in each.
TEST_F(FileManagerWindowPicture, IntroAndOpenContainer)
{
    CGdiplusSession gdiplus;
    const TStrW container = MakeContainer();
    ASSERT_EQ(RESULT_SUCCESS, RegistryWriteString(HKEY_CURRENT_USER, Key(), L"Pos", L"40 30 800 560"));
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        CLanguageScope scope(language);
        const std::wstring suffix = language == std::wstring(L"EN") ? L"" : std::wstring(L"_") + language;
        CFileManCtrl& window = OpenWindow();
        const CPixels intro = Take((L"filemanager_intro" + suffix).c_str());
        ExpectLayoutFits(Handle(), ToolBarBand());
        ExpectToolBarButtonsInside(window);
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
        const CPixels open = Take((L"filemanager_container_simple" + suffix).c_str());
        ExpectLayoutFits(Handle(), ToolBarBand());
        EXPECT_NE(intro.m_data, open.m_data);
        ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Close(0, 0));
        ASSERT_TRUE(CloseThroughLoop());
    }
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
    ExpectLayoutFits(Handle(), ToolBarBand());
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}

// A new, untitled container in the shell's folder view, in details: after a file is dropped in,
// the list shows it under its column names, as the window paints itself (the list's repaint of
// its rows must not paint over its header).
TEST_F(FileManagerWindowPicture, ShellViewOfANewContainerNamesItsColumns)
{
    CGdiplusSession gdiplus;
    ASSERT_EQ(SetCurrentLanguage(L"EN"), RESULT_SUCCESS);
    ASSERT_TRUE(m_data.WriteFile(L"dropped.txt", "dropped", 7));
    ASSERT_EQ(RESULT_SUCCESS, RegistryWriteDWORD(HKEY_CURRENT_USER, Key(), L"SimpleMode", 0));
    ASSERT_EQ(RESULT_SUCCESS, RegistryWriteString(HKEY_CURRENT_USER, Key(), L"Pos", L"40 30 800 560"));
    CFileManCtrl& window = OpenWindow();
    SendMessageW(Handle(), WM_COMMAND, FM_CMD_FILE_NEW, 0);
    SendMessageW(Handle(), WM_COMMAND, FM_CMD_VIEW_DETAILS, 0);
    PumpPending();
    if (!window.GetShellView()) {
        ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Close(0, 0));
        ASSERT_TRUE(CloseThroughLoop());
        GTEST_SKIP() << "the shell's folder view could not be hosted for the working folder";
    }
    TArray<TStrW> dropped;
    dropped.Add(m_data / L"dropped.txt");
    SendMessageW(Handle(), WM_FM_ITEMSDROPPED, 0, reinterpret_cast<LPARAM>(&dropped));
    HWND list = window.GetListWindow();
    ASSERT_NE(nullptr, list);
    EXPECT_TRUE(PumpUntil([&] { return SendMessageW(list, LVM_GETITEMCOUNT, 0, 0) == 1; }, 10000));
    const CPixels pixels = TakeAsPainted(L"filemanager_new_container_shellview");
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    ASSERT_TRUE(header && IsWindowVisible(header));
    RECT frame = {};
    GetWindowRect(Handle(), &frame);
    RECT row = {};
    GetWindowRect(header, &row);
    OffsetRect(&row, -frame.left, -frame.top);
    ASSERT_GT(row.bottom - row.top, 8) << "the header row has a height";
    // the column names are drawn in the dark text colour
    int dark = 0;
    for (int y = std::max(0, int(row.top)); y < std::min(pixels.m_height, int(row.bottom)); ++y)
        for (int x = std::max(0, int(row.left)); x < std::min(pixels.m_width, int(row.right)); ++x) {
            const uint32_t rgb = pixels.At(x, y);
            dark += ((rgb >> 16) & 0xFF) + ((rgb >> 8) & 0xFF) + (rgb & 0xFF) < 240;
        }
    EXPECT_GT(dark, 40) << "the header row shows its column names";
    ASSERT_EQ(RESULT_SUCCESS, window.GetWorkingCopy().Close(0, 0));
    ASSERT_TRUE(CloseThroughLoop());
}
