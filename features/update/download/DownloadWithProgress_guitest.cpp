// DownloadWithProgress with the product's progress dialog: the dialog follows the worker's
// transfer, stays painted while it runs, and its Cancel stops the worker.
#include "features/update/download/DownloadWithProgress.h"
#include "core/base/Result.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPatience.h"
#include "features/update/testing/TestWebServer.h"
#include "product/testing/TestProductUI.h"
#include "product/ui/ProgressDlg.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Velmorak;

namespace {

// Passes every report on to the dialog; clicks its Cancel at the first status text, as a user
// would, and notes what the dialog showed then.
class CUserAtDialog : public ICBFX {
public:
    CUserAtDialog(CProgressDlg& dialog) : m_dialog(dialog) {}
    int Notify(int code, CBFXARG argument) override
    {
        const int answer = m_dialog.GetDispatcher()->Notify(code, argument);
        if (code == CBFX_STATUS_TEXT && !m_clicked) {
            m_clicked = true;
            m_status = argument.text;
            // the first progress comes after more than 500 ms of pumping: an invalidated
            // dialog has been painted by then
            m_painted = !GetUpdateRect(m_dialog.GetHandle(), nullptr, FALSE);
            PostMessageW(GetDlgItem(m_dialog.GetHandle(), IDCANCEL), BM_CLICK, 0, 0);
        }
        if (answer == RESULT_USER_CANCELED && !m_canceledTick)
            m_canceledTick = GetTickCount();
        return answer;
    }

    CProgressDlg& m_dialog;
    bool m_clicked = false;
    bool m_painted = false;
    std::wstring m_status;
    DWORD m_canceledTick = 0;
};

bool Exists(const TStrW& path)
{
    TStrW system(path);
    system.Replace(L'/', L'\\');
    return GetFileAttributesW(system) != INVALID_FILE_ATTRIBUTES;
}

} // namespace

TEST(DownloadWithProgress, CancelOnTheDialogStopsTheWorker)
{
    CTestFolder folder;
    CTestWebServer server(folder);
    if (server.Port() == 0)
        GTEST_SKIP() << server.Why();
    CTestProductUI service;
    std::unique_ptr<IProgressDlg> handle(service.m_ui.CreateProgressDlg(L"", 1));
    auto* dialog = dynamic_cast<CProgressDlg*>(handle.get());
    ASSERT_NE(dialog, nullptr);
    InvalidateRect(dialog->GetHandle(), nullptr, TRUE);
    CUserAtDialog user(*dialog);
    const TStrW target = folder / L"target.bin";
    // 60 bytes at 100 ms each: six seconds unless cancelled
    const int result = DownloadWithProgress(server.Url(L"http", L"/slow/60/100").c_str(), target, &user);
    const DWORD returned = GetTickCount();
    EXPECT_EQ(result, RESULT_USER_CANCELED);
    EXPECT_TRUE(user.m_clicked);
    EXPECT_TRUE(user.m_painted);
    EXPECT_EQ(user.m_status.find(L" of 60 bytes"), user.m_status.size() - 12) << user.m_status;
    ASSERT_NE(user.m_canceledTick, 0u);
    EXPECT_LT(returned - user.m_canceledTick, TestPatience(3000));
    // the worker deletes the target as its last step before it ends
    EXPECT_FALSE(Exists(target));
    EXPECT_EQ(dialog->CanContinue(), 0);
}

TEST(DownloadWithProgress, CompleteTransferWithoutDispatcherAnswer)
{
    CTestFolder folder;
    CTestWebServer server(folder);
    if (server.Port() == 0)
        GTEST_SKIP() << server.Why();
    CTestProductUI service;
    std::unique_ptr<IProgressDlg> handle(service.m_ui.CreateProgressDlg(L"", 1));
    auto* dialog = dynamic_cast<CProgressDlg*>(handle.get());
    ASSERT_NE(dialog, nullptr);
    const TStrW target = folder / L"target.bin";
    EXPECT_EQ(DownloadWithProgress(server.Url(L"http", L"/slow/8/100").c_str(), target, dialog->GetDispatcher()),
              RESULT_SUCCESS);
    EXPECT_TRUE(Exists(target));
    // the range of 8 bytes ended with the transfer
    EXPECT_FALSE(dialog->GetDispatcher()->GetModel().IsActive());
    EXPECT_EQ(DownloadWithProgress(server.Url(L"http", L"/type/text%2Fplain/10").c_str(), target, nullptr),
              RESULT_SERVER_URL_NOT_FOUND);
    EXPECT_FALSE(Exists(target));
}

namespace {

// A dispatcher whose user has cancelled: every report and every question is answered with
// RESULT_USER_CANCELED, as the wizard's page answers once the user confirmed Cancel.
class CCancelledDispatcher : public ICBFX {
public:
    int Notify(int code, CBFXARG) override
    {
        ++m_questions;
        return RESULT_USER_CANCELED;
    }
    int m_questions = 0;
};

} // namespace

// A server that names no size sends no position to answer: the user's cancel still stops the
// transfer. 600 bytes at 100 ms each would take a minute.
TEST(DownloadWithProgress, CancelStopsATransferOfUnknownSize)
{
    CTestFolder folder;
    CTestWebServer server(folder);
    if (server.Port() == 0)
        GTEST_SKIP() << server.Why();
    CCancelledDispatcher user;
    const TStrW target = folder / L"target.bin";
    EXPECT_EQ(DownloadWithProgress(server.Url(L"http", L"/trickle/600/100").c_str(), target, &user),
              RESULT_USER_CANCELED);
    EXPECT_GE(user.m_questions, 1);
    // the worker deletes the target when it sees the cancel after its next byte; on a busy
    // machine that may come after the owner stopped waiting for it
    const DWORD start = GetTickCount();
    while (Exists(target) && GetTickCount() - start < TestPatience(30000))
        Sleep(50);
    EXPECT_FALSE(Exists(target));
}
