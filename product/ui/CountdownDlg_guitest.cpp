// Tests of the countdown through the UI service, as the product shows it: modally, driven with
// real messages from a timer on the test's own thread.
#include "product/testing/TestProductUI.h"
#include "core/threads/MessagePump.h"
#include "product/ui/CountdownDlg.h"
#include "ui/testing/ModalDriver.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

// Without input the countdown ends with its default answer once the time is over; an answer of
// the user comes first.
TEST(CountdownDlg, AnswersByItselfOrByTheUser)
{
    CTestProductUI service;
    const struct {
        const char* name;
        int seconds;
        int yesIsDefault;
        int press;   // 0: nobody presses
        int answer;
    } rows[] = {
        {"no input, Yes is the default", 1, 1, 0, 1},
        {"no input, No is the default", 1, 0, 0, 0},
        {"the user says No before the time is over", 60, 1, IDCANCEL, 0},
        {"the user says Yes before the time is over", 60, 0, IDOK, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // every row shows the countdown; only the user's rows press a button in it
        bool countdown = false;
        CModalDriver driver({[&](HWND dialog) {
            countdown = dynamic_cast<CCountdownDlg*>(Zuli::CWnd::FromHandle(dialog)) != nullptr;
            if (row.press)
                SendMessageW(GetDlgItem(dialog, row.press), BM_CLICK, 0, 0);
        }});
        EXPECT_EQ(service.m_ui.ShowCountdown(L"Shut down now ?", row.seconds, row.yesIsDefault, L"", 0), row.answer);
        EXPECT_TRUE(driver.SawDialog());
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_TRUE(countdown);
        EXPECT_FALSE(driver.EndedByDriver());
    }
}

// While it runs the bar shows the part of the time that has passed and the line the whole
// seconds left, never the full number.
TEST(CountdownDlg, BarAndSecondsLineRunDown)
{
    CTestProductUI service;
    CCountdownDlg* shown = nullptr;
    double bar = -1;
    std::wstring line;
    CModalDriver driver({[&](HWND dialog) {
        shown = dynamic_cast<CCountdownDlg*>(Zuli::CWnd::FromHandle(dialog));
        ASSERT_NE(shown, nullptr);
        // the first tick comes 100 ms after the dialog is up: wait for it with real messages
        for (int i = 0; i < 200 && shown->GetControlText(CCountdownDlg::SECONDS_ID).Find(L"second") < 0; ++i)
            SleepWithMessagePump(20);
        bar = shown->GetProgress(CCountdownDlg::BAR_ID);
        line = std::wstring(shown->GetControlText(CCountdownDlg::SECONDS_ID));
        SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    }});
    EXPECT_EQ(service.m_ui.ShowCountdown(L"Shut down now ?", 30, 1, L"", 0), 0);
    EXPECT_GE(bar, 0);
    EXPECT_LT(bar, 100);
    // 30 seconds show as 29 at most
    EXPECT_NE(line.find(L"This happens by itself in 2"), std::wstring::npos) << std::string(line.begin(), line.end());
    EXPECT_EQ(line.find(L"30"), std::wstring::npos);
}
