// Tests of the progress dialog through the UI service: an operation on the test's thread
// reports through the dialog's dispatcher, and the user's Cancel arrives as a real click
// while the operation runs.
#include "core/base/Result.h"
#include "crypto/base/ProgressScope.h"
#include "product/testing/TestProductUI.h"
#include "product/ui/ProgressDlg.h"
#include "ui/testing/ModalDriver.h"
#include "ui/units/DialogUnits.h"
#include "ui/units/DlgRect.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

// An operation as the engines are written: a range with a weighted step holding an inner
// range, reporting every block and stopping at the first answer that is not 0. Before each
// block it calls the hook, which plays the user.
template <class HOOK>
int CopyBlocks(ICBFX* sink, int blocks, HOOK beforeBlock, int& reported)
{
    ProgressScope range(sink);
    ProgressStep step(sink, 50.0);
    ProgressScope inner(sink);
    (void)inner.Begin(double(blocks));
    for (int i = 1; i <= blocks; ++i) {
        beforeBlock(i);
        ++reported;
        if (int answer = inner.SetPosition(double(i)))
            return answer;
    }
    return RESULT_SUCCESS;
}

DWORD g_now = 0;
DWORD WINAPI FakeClock()
{
    return g_now;
}

// The product's kind of owner: a visible window of the thread.
struct COwnerWindow {
    HWND m_window = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr,
                                    nullptr, nullptr);
    ~COwnerWindow() { DestroyWindow(m_window); }
};

} // namespace

// A Cancel clicked while the operation runs is seen at the operation's next report, which
// answers 40; the dialog stays, answers 40 to everything and leaves the bar, until its caller
// lets the operation go on again or deletes it. The owner stays enabled throughout.
TEST(ProgressDlg, CancelReachesTheOperation)
{
    CTestProductUI service;
    COwnerWindow owner;
    service.m_ui.GetContext().m_owner = owner.m_window;
    std::unique_ptr<IProgressDlg> handle(service.m_ui.CreateProgressDlg(L"", 1));
    auto* dialog = dynamic_cast<CProgressDlg*>(handle.get());
    ASSERT_NE(dialog, nullptr);
    HWND window = dialog->GetHandle();
    ASSERT_TRUE(IsWindow(window));
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_TRUE(IsWindowEnabled(owner.m_window));
    EXPECT_EQ(GetWindow(window, GW_OWNER), owner.m_window);
    CProgressDlg::CPage& page = dialog->GetPage();
    EXPECT_EQ(std::wstring(page.GetControlText(page.GetMainLabelId())), L"Please wait...");
    HWND cancel = GetDlgItem(window, IDCANCEL);
    EXPECT_TRUE(IsWindowEnabled(cancel));

    int reported = 0, barAtBlock5 = -1, reportedAtClick = 0;
    int result = CopyBlocks(dialog->GetDispatcher(), 10,
                            [&](int block) {
                                if (block == 6) {
                                    barAtBlock5 = int(page.GetProgress(page.GetBarId()));
                                    reportedAtClick = reported;
                                    PostMessageW(cancel, BM_CLICK, 0, 0);
                                }
                            },
                            reported);
    EXPECT_EQ(result, RESULT_USER_CANCELED);
    // half of the range is the step; 5 of its 10 blocks are a quarter
    EXPECT_EQ(barAtBlock5, 25);
    // the click came in while block 6 was reported, and that report already answered 40
    EXPECT_EQ(reported, reportedAtClick + 1);
    EXPECT_EQ(int(page.GetProgress(page.GetBarId())), 30);
    EXPECT_EQ(handle->CanContinue(), 0);
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_EQ(NotifyCBFX(dialog->GetDispatcher(), CBFX_POSITION, 10.0), RESULT_USER_CANCELED);
    EXPECT_EQ(int(page.GetProgress(page.GetBarId())), 30);

    // the levels the operation left open while cancelled are where they were
    handle->ResetCancel();
    EXPECT_EQ(handle->CanContinue(), 1);
    EXPECT_EQ(NotifyCBFX(dialog->GetDispatcher(), CBFX_POSITION, 8.0), RESULT_SUCCESS);
    EXPECT_EQ(int(page.GetProgress(page.GetBarId())), 40);
    EXPECT_TRUE(IsWindowEnabled(owner.m_window));

    handle.reset();
    EXPECT_FALSE(IsWindow(window));
}

// The status line follows the operation's text at most every 500 ms, and at once at 100
// percent; it stands 3 units above the bar and as wide, and the bar lies across the content's full width just
// above the button row. Without Cancel the button is there but disabled.
TEST(ProgressDlg, StatusLineAndLayout)
{
    CTestProductUI service;
    std::unique_ptr<IProgressDlg> handle(service.m_ui.CreateProgressDlg(L"Encrypting the files.", 0));
    auto* dialog = dynamic_cast<CProgressDlg*>(handle.get());
    ASSERT_NE(dialog, nullptr);
    CProgressDlg::CPage& page = dialog->GetPage();
    page.SetClock(FakeClock);
    HWND window = dialog->GetHandle();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDCANCEL)));

    ICBFX* sink = dialog->GetDispatcher();
    const struct {
        DWORD now;
        int percent;   // -1: no position report
        const wchar_t* text;
        const wchar_t* shown;
    } rows[] = {
        // the first text shows even when the clock stands below the interval
        {100, 0, L"a.txt", L"a.txt"},
        {300, -1, L"b.txt", L"a.txt"},
        {599, -1, L"c.txt", L"a.txt"},
        {600, -1, L"d.txt", L"d.txt"},
        {700, 100, L"e.txt", L"e.txt"},
        {701, -1, L"f.txt", L"f.txt"},
    };
    EXPECT_EQ(NotifyCBFX(sink, CBFX_BEGIN_RANGE, 100.0), RESULT_SUCCESS);
    for (const auto& row : rows) {
        SCOPED_TRACE(row.now);
        g_now = row.now;
        if (row.percent >= 0) {
            EXPECT_EQ(NotifyCBFX(sink, CBFX_POSITION, double(row.percent)), RESULT_SUCCESS);
        }
        EXPECT_EQ(ReportLine(sink, CBFX_STATUS_TEXT, row.text), RESULT_SUCCESS);
        EXPECT_EQ(std::wstring(page.GetControlText(page.GetStatusId())), row.shown);
    }

    RECT client, bar, status, message;
    GetClientRect(window, &client);
    UnscaleRectByDialogBaseUnits(window, client);
    CDlgRect::FromWindow(page.GetControlWindow(page.GetBarId()), bar);
    CDlgRect::FromWindow(page.GetControlWindow(page.GetStatusId()), status);
    CDlgRect::FromWindow(page.GetControlWindow(page.GetMainLabelId()), message);
    const int slack = 2;
    EXPECT_NEAR(bar.bottom, client.bottom - 43, slack);
    EXPECT_NEAR(bar.left, 10, slack);
    EXPECT_NEAR(bar.right, client.right - 10, slack);
    EXPECT_NEAR(status.bottom, bar.top - 3, slack);
    EXPECT_NEAR(status.left, bar.left, 1);
    EXPECT_NEAR(status.right, bar.right, 1);
    EXPECT_LT(message.bottom, status.top);
}

// A wizard page that works embeds the same dispatcher: its report moves its bar, and the
// host's Cancel ends the page and answers the operation with 40.
TEST(ProgressDlg, WorkingWizardPage)
{
    class CWorkPage : public CTaskProgressImpl<CWorkPage, CTaskDefault<CWorkPage>> {};
    CTestProductUI service;
    CWorkPage page;
    page.SetExtraText(L"Formatting the safe.");
    int bar = -1;
    CModalDriver driver({[&](HWND dialog) {
        EXPECT_EQ(NotifyCBFX(&page.GetDispatcher(), CBFX_BEGIN_RANGE, 200.0), RESULT_SUCCESS);
        EXPECT_EQ(NotifyCBFX(&page.GetDispatcher(), CBFX_POSITION, 100.0), RESULT_SUCCESS);
        bar = int(page.GetProgress(page.GetBarId()));
        SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    }});
    EXPECT_EQ(service.m_ui.RunCommonDlg(&page, COMMONDLG_BUTTONS_OKCANCEL, COMMONDLG_ICON_NONE,
                                        COMMONDLG_LAYOUT_ICON_RIGHT, L"", 0, RESULT_SUCCESS),
              RESULT_USER_CANCELED);
    EXPECT_EQ(bar, 50);
    EXPECT_EQ(NotifyCBFX(&page.GetDispatcher(), CBFX_POSITION, 150.0), RESULT_USER_CANCELED);
}
