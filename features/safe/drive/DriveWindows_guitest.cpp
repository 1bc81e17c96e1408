// Closing the Explorer windows of a drive, over windows the test makes with Explorer's classes.
#include "features/safe/drive/DriveWindows.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace Velmorak {
namespace {

const wchar_t* const kClasses[] = {L"CabinetWClass", L"ExploreWClass", L"SafeTestFolderWindow"};

LRESULT CALLBACK FolderWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

class DriveWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        for (const wchar_t* name : kClasses) {
            WNDCLASSW windowClass = {};
            windowClass.lpfnWndProc = FolderWindowProc;
            windowClass.lpszClassName = name;
            windowClass.hInstance = GetModuleHandleW(nullptr);
            RegisterClassW(&windowClass);   // the suite's second case finds them registered
        }
    }
    void TearDown() override
    {
        for (HWND window : m_windows)
            if (IsWindow(window))
                DestroyWindow(window);
    }
    HWND Make(const wchar_t* className, const wchar_t* title)
    {
        HWND window = CreateWindowExW(0, className, title, WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr, nullptr,
                                      GetModuleHandleW(nullptr), nullptr);
        m_windows.push_back(window);
        return window;
    }
    std::vector<HWND> m_windows;
};

// Explorer's windows of Y: close, whichever place they have in the list, also the last one;
// a window of another program with the same title and the windows of other letters stay.
TEST_F(DriveWindows, OnlyExplorerWindowsOfTheLetterClose)
{
    HWND foreign = Make(L"SafeTestFolderWindow", L"Safe (Y:)");
    HWND otherLetter = Make(L"CabinetWClass", L"Safe (W:)");
    HWND lowerCase = Make(L"CabinetWClass", L"y:\\data");
    HWND deeper = Make(L"CabinetWClass", L"Backup of Y:\\Data");
    for (bool folderLast : {true, false}) {
        SCOPED_TRACE(folderLast ? "the folder window last" : "the drive window last");
        HWND safe = Make(L"CabinetWClass", L"Safe (Y:)");
        HWND folder = Make(L"ExploreWClass", L"Y:\\Data");
        for (HWND window : m_windows)
            ASSERT_NE(window, nullptr);
        TArray<HWND, HWND> list;
        list.Add(folderLast ? safe : folder);
        for (HWND window : {foreign, otherLetter, lowerCase, deeper})
            list.Add(window);
        list.Add(folderLast ? folder : safe);
        EXPECT_EQ(Safe::CloseDriveWindowsOf(list, L"Y:"), 2);
        EXPECT_FALSE(IsWindow(safe));
        EXPECT_FALSE(IsWindow(folder));
        EXPECT_TRUE(IsWindow(foreign));
        EXPECT_TRUE(IsWindow(otherLetter));
        EXPECT_TRUE(IsWindow(lowerCase)) << "the root's letter is compared as written";
        EXPECT_TRUE(IsWindow(deeper)) << "a root only at the start of the title";
    }
}

// Over all top-level windows, as a close runs it.
TEST_F(DriveWindows, AllTopLevelWindows)
{
    HWND safe = Make(L"CabinetWClass", L"Safe (Y:)");
    HWND foreign = Make(L"SafeTestFolderWindow", L"Y:\\");
    ASSERT_NE(safe, nullptr);
    EXPECT_GE(Safe::CloseDriveWindows(L"Y:"), 1);
    EXPECT_FALSE(IsWindow(safe));
    EXPECT_TRUE(IsWindow(foreign));
}

} // namespace
} // namespace Velmorak
