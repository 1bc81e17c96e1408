// Tests of the popup through the UI service: created hidden, it slides in and out on its
// owner's word and goes with its handle.
#include "product/testing/TestProductUI.h"
#include "product/ui/PopupDlg.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

// A message page that tells when it is deleted.
class CWatchedPage : public CTaskCommonMessage {
public:
    CWatchedPage(const wchar_t* text, bool& deleted) : CTaskCommonMessage(text), m_deleted(deleted) {}
    ~CWatchedPage() override { m_deleted = true; }

private:
    bool& m_deleted;
};

} // namespace

// The window exists hidden, without caption or frame; AnimateShow shows and activates it,
// AnimateHide hides it; deleting the handle ends the window and leaves the caller's page.
TEST(PopupDlg, SlidesInAndOutAndLeavesTheCallersPage)
{
    CTestProductUI service;
    bool deleted = false;
    {
        CWatchedPage page(L"The safe was closed.", deleted);
        std::unique_ptr<IPopupDlg> popup(service.m_ui.ShowPopup(&page));
        auto* dialog = dynamic_cast<CPopupDlg*>(popup.get());
        ASSERT_NE(dialog, nullptr);
        HWND window = dialog->GetHandle();
        ASSERT_TRUE(IsWindow(window));
        EXPECT_FALSE(IsWindowVisible(window));
        LONG style = GetWindowLongW(window, GWL_STYLE);
        EXPECT_EQ(style & (WS_CAPTION | WS_THICKFRAME | WS_DLGFRAME), 0);
        EXPECT_EQ(std::wstring(page.GetControlText(page.GetMainLabelId())), L"The safe was closed.");
        EXPECT_EQ(GetDlgItem(window, IDOK), nullptr);

        popup->AnimateShow(50);
        EXPECT_TRUE(IsWindowVisible(window));
        EXPECT_EQ(GetActiveWindow(), window);
        popup->AnimateHide(50);
        EXPECT_FALSE(IsWindowVisible(window));
        popup->Show();
        EXPECT_TRUE(IsWindowVisible(window));

        popup.reset();
        EXPECT_FALSE(IsWindow(window));
        EXPECT_FALSE(deleted);
    }
    EXPECT_TRUE(deleted);

    // a popup of a message owns its page; deleting the handle ends both
    std::unique_ptr<IPopupDlg> message(service.m_ui.ShowPopupMessage(L"Saved."));
    HWND window = dynamic_cast<CPopupDlg*>(message.get())->GetHandle();
    EXPECT_TRUE(IsWindow(window));
    message.reset();
    EXPECT_FALSE(IsWindow(window));
}
