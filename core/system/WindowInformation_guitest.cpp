// Tests of window information, the wait cursor and time texts.
#include "core/system/WindowInformation.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(WindowInformation, ChildInItsParent)
{
    HWND parent = CreateWindowW(L"STATIC", L"parent", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 300, 200, nullptr,
                                nullptr, nullptr, nullptr);
    ASSERT_NE(parent, nullptr);
    HWND child = CreateWindowW(L"BUTTON", L"child", WS_CHILD, 10, 20, 50, 30, parent, nullptr, nullptr, nullptr);
    ASSERT_NE(child, nullptr);
    WindowInformation info;
    ASSERT_EQ(GetWindowInformation(child, &info), RESULT_SUCCESS);
    EXPECT_EQ(info.title, L"child");
    EXPECT_EQ(info.className.ToLower(), L"button");
    EXPECT_EQ(info.parent, parent);
    EXPECT_FALSE(info.visible);
    EXPECT_EQ(info.threadId, GetCurrentThreadId());
    EXPECT_EQ(info.processId, GetCurrentProcessId());
    EXPECT_EQ(info.placementRect.left, 10);
    EXPECT_EQ(info.placementRect.top, 20);
    EXPECT_EQ(info.placementRect.right, 60);
    EXPECT_EQ(info.windowRect.right - info.windowRect.left, 50);
    // without a parent the placement is the screen rectangle
    ASSERT_EQ(GetWindowInformation(parent, &info), RESULT_SUCCESS);
    EXPECT_EQ(info.parent, nullptr);
    EXPECT_TRUE(info.visible);
    EXPECT_EQ(memcmp(&info.placementRect, &info.windowRect, sizeof(RECT)), 0);
    DestroyWindow(parent);
    EXPECT_EQ(GetWindowInformation(parent, &info), RESULT_PARAMETER_INVALID);
    EXPECT_EQ(GetWindowInformation(nullptr, &info), RESULT_PARAMETER_INVALID);
    EXPECT_EQ(GetWindowInformation(GetDesktopWindow(), nullptr), RESULT_PARAMETER_INVALID);
}

TEST(WindowInformation, WaitCursorNests)
{
    HCURSOR arrow = LoadCursorW(nullptr, IDC_ARROW);
    HCURSOR wait = LoadCursorW(nullptr, IDC_WAIT);
    SetCursor(arrow);
    ShowWaitCursor(1);
    ShowWaitCursor(1);
    ShowWaitCursor(-1);
    EXPECT_EQ(GetCursor(), wait);
    ShowWaitCursor(-1);
    EXPECT_EQ(GetCursor(), arrow);
    {
        CWaitCursor scope;
        EXPECT_EQ(GetCursor(), wait);
    }
    EXPECT_EQ(GetCursor(), arrow);
    // one -1 too many changes nothing
    ShowWaitCursor(-1);
    EXPECT_EQ(GetCursor(), arrow);
}

TEST(WindowInformation, TimeTexts)
{
    EXPECT_EQ(FormatUTCTime(0, L"%Y-%m-%d %H:%M:%S"), L"1970-01-01 00:00:00");
    EXPECT_EQ(FormatUTCTime(1000000000, L"%Y-%m-%d %H:%M"), L"2001-09-09 01:46");
    EXPECT_FALSE(FormatTime(1000000000, L"%Y").IsEmpty());
    // before 1970 the runtime converts nothing
    EXPECT_EQ(FormatUTCTime(-100000000000LL, L"%Y"), L"");
}

TEST(WindowInformation, DefaultFontSetting)
{
    // the test prefixes keep the default 96 dots per inch
    EXPECT_TRUE(IsWindowsFontSettingDefault());
}
