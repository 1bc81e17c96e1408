// Tests of the wait dialog through the UI service: its owner, its texts and its Cancel, with
// real clicks.
#include "crypto/base/Progress.h"
#include "product/testing/TestProductUI.h"
#include "product/ui/WaitDlg.h"
#include "ui/units/DialogUnits.h"
#include "ui/units/DlgRect.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

// The owner is disabled while the dialog is open and enabled again when the handle is deleted;
// Cancel only marks the dialog, whose dispatcher goes on answering 0; a text replaces the
// message's second line; the wait bar lies just above the button row.
TEST(WaitDlg, OwnerCancelAndTexts)
{
    CTestProductUI service;
    HWND owner = CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 0, 0, 100, 60, nullptr, nullptr,
                                 nullptr, nullptr);
    service.m_ui.GetContext().m_owner = owner;
    std::unique_ptr<IWaitDlg> handle(service.m_ui.CreateWaitDlg(L"Looking for the key.\n\nInsert it now.", 1, 1));
    auto* dialog = dynamic_cast<CWaitDlg*>(handle.get());
    ASSERT_NE(dialog, nullptr);
    HWND window = dialog->GetHandle();
    EXPECT_TRUE(IsWindowVisible(window));
    EXPECT_FALSE(IsWindowEnabled(owner));

    ICBFX* sink = handle->GetDispatcher();
    EXPECT_EQ(ReportLine(sink, CBFX_STATUS_TEXT, L"Still waiting."), 0);
    std::wstring second(dialog->GetControlText(dialog->GetSecondLabelId()));
    EXPECT_EQ(second, L"Still waiting.");

    RECT client, bar;
    GetClientRect(window, &client);
    UnscaleRectByDialogBaseUnits(window, client);
    CDlgRect::FromWindow(dialog->GetControlWindow(dialog->GetWaitBarId()), bar);
    EXPECT_NEAR(bar.bottom, client.bottom - 43, 2);

    PostMessageW(GetDlgItem(window, IDCANCEL), BM_CLICK, 0, 0);
    EXPECT_EQ(NotifyCBFX(sink, CBFX_POSITION, 10.0), 0);   // its pump takes the click
    EXPECT_EQ(handle->CanContinue(), 0);
    EXPECT_EQ(NotifyCBFX(sink, CBFX_POSITION, 20.0), 0);
    EXPECT_TRUE(IsWindowVisible(window));
    handle->ResetCancel();
    EXPECT_EQ(handle->CanContinue(), 1);

    handle.reset();
    EXPECT_FALSE(IsWindow(window));
    EXPECT_TRUE(IsWindowEnabled(owner));
    DestroyWindow(owner);
}

// Without a blank line the message has no second line, and a text changes nothing; without a
// text the dialog says "Please wait...".
TEST(WaitDlg, TextWithoutSecondLine)
{
    CTestProductUI service;
    std::unique_ptr<IWaitDlg> handle(service.m_ui.CreateWaitDlg(L"", 0, 0));
    auto* dialog = dynamic_cast<CWaitDlg*>(handle.get());
    ASSERT_NE(dialog, nullptr);
    HWND window = dialog->GetHandle();
    EXPECT_FALSE(IsWindowEnabled(GetDlgItem(window, IDCANCEL)));
    EXPECT_EQ(dialog->GetWaitBarId(), -1);
    EXPECT_EQ(dialog->GetSecondLabelId(), -1);
    handle->SetText(L"Other text");
    EXPECT_EQ(std::wstring(dialog->GetControlText(dialog->GetMainLabelId())), L"Please wait...");
}
