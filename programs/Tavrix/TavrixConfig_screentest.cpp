// Pictures of the program's configuration dialog with each of its pages selected, in English
// and in German, for people to look at under build/screenshots/; each page's layout is checked
// inside the program, with its own fonts.
#include "features/antitheft/testing/TheftServiceLeftover.h"
#include "product/config/ConfigDlg.h"
#include "product/testing/RunnerFolder.h"
#include "product/testing/Screenshots.h"
#include "programs/Tavrix/TavrixTestProgram.h"
#include "ui/testing/RemoteLayoutCheck.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <string>

using namespace Velmorak;

// The configuration run initialises the anti-theft feature, which installs its service from the
// program's folder.
testing::Environment* const theftService = testing::AddGlobalTestEnvironment(new AntiTheftTesting::CNoTheftServiceAfterwards);

namespace {

// The shown page window of the dialog when it carries a scroll bar.
HWND ShownScrollingPage(HWND dialog)
{
    for (HWND child = GetWindow(dialog, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT)) {
        const LONG style = GetWindowLongW(child, GWL_STYLE);
        if ((style & WS_VISIBLE) && (style & WS_VSCROLL))
            return child;
    }
    return nullptr;
}

} // namespace

TEST(TavrixConfigScreen, EveryPageInEveryLanguage)
{
    TestWindows::CGdiplusSession gdiplus;
    const wchar_t* pages[] = {L"General", L"ShredMode", L"TraceDestructor"};
    for (const wchar_t* language : {L"EN", L"DE"}) {
        SCOPED_TRACE(std::string(TStrA(TStrW(language)).GetBuffer()));
        CRunnerProcess program(TavrixProgram(), (L"-noinit -config -language " + std::wstring(language)).c_str());
        HWND dialog = program.WaitForDialog();
        ASSERT_NE(dialog, nullptr);
        HWND tree = GetDlgItem(dialog, CConfigDlg::TREE_ID);
        ASSERT_NE(tree, nullptr);
        HTREEITEM item = HTREEITEM(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        for (const wchar_t* page : pages) {
            ASSERT_NE(item, nullptr) << "no entry for the page";
            // the selection shows the page before the message returns
            SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(item));
            const std::wstring name = std::wstring(L"TavrixConfig_") + page + L"_" + language;
            EXPECT_TRUE(TestWindows::SaveShot(TestWindows::CaptureClientArea(dialog), name));
            {
                SCOPED_TRACE(TStrA(TStrW(page)).GetBuffer());
                const std::wstring hook = TestPaths::Build(L"ui/testing/layoutcheck_hook.dll");
                TestWindows::ExpectLayoutFitsInItsProcess(dialog, hook.c_str());
            }
            // a page taller than its area: its lower end too
            if (HWND scrolled = ShownScrollingPage(dialog)) {
                SendMessageW(scrolled, WM_VSCROLL, SB_BOTTOM, 0);
                EXPECT_TRUE(TestWindows::SaveShot(TestWindows::CaptureClientArea(dialog), name + L"_end"));
            }
            item = HTREEITEM(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item)));
        }
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDCANCEL)));
        ASSERT_TRUE(program.Ended());
    }
}
