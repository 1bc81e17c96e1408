// The program's own start: the one-shot configuration run opens the configuration dialog on the
// packed description, and the program ends with exit code 1 (its code for a successful run) once
// the user closes the dialog.
#include "product/config/ConfigDlg.h"
#include "programs/Tavrix/ProcessDialogs.h"
#include "ui/dialog/DialogEx.h"
#include "product/testing/RunnerFolder.h"
#include "programs/Tavrix/TavrixTestProgram.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

TEST(Tavrix, starts_and_exits)
{
    // Cancel: OK would write the General page's settings into the shared prefix
    CRunnerProcess program(TavrixProgram(), L"-noinit -config");
    ASSERT_TRUE(program.Started());
    HWND dialog = program.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    // the configuration dialog: the General page, the shredder's, the trace destructor's, the
    // password manager's, the anti-theft page, the e-mail encryption's and the three of secure
    // surfing
    HWND tree = GetDlgItem(dialog, CConfigDlg::TREE_ID);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 9);
    wchar_t caption[256] = {};
    GetWindowTextW(dialog, caption, 256);
    EXPECT_NE(std::wstring(caption).find(L" - "), std::wstring::npos);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDCANCEL)));
    ASSERT_TRUE(program.Ended());
    EXPECT_EQ(program.ExitCode(), 1u);
}

// The launcher's system menu offers "About Tavrix": the command shows the about page, although
// the window that asks is a dialog and not the product's UI service.
TEST(Tavrix, TheLaunchersAboutCommandShowsTheAboutPage)
{
    CRunnerProcess program(TavrixProgram(), L"-startfeature Suite");
    ASSERT_TRUE(program.Started());
    HWND launcher = program.WaitForDialog();
    ASSERT_NE(launcher, nullptr);
    wchar_t title[256] = {};
    GetWindowTextW(launcher, title, 256);
    PostMessageW(launcher, WM_SYSCOMMAND, CDialogEx::ABOUT_COMMAND, 0);
    HWND about = nullptr;
    EXPECT_TRUE(TestWindows::PumpUntil([&] { return (about = TavrixTests::FindOtherDialog(program.Id(), launcher)) != nullptr; }, 30000))
        << "no about page above \"" << std::string(TStrA(title).GetBuffer()) << "\"";
    if (about)
        PostMessageW(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(TestWindows::PumpUntil([&] { return !IsWindow(about); }, 30000));
    PostMessageW(launcher, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.Ended());
}
