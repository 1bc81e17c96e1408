// The task-page host on a real modal dialog: CancelTask ends it whatever Cancel and the page
// say, and key presses and mouse movement reach the page before the dialog base.
#include "product/task/TaskUIImpl.h"
#include "product/task/TTask.h"
#include "product/testing/TestTaskDialog.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

// A page with one button; what it does when shown is the case's.
class CTestPage : public TTask<CTestPage> {
public:
    static constexpr int BUTTON = 100;

    int CreateControls() override
    {
        AddPushButton(BUTTON, L"Go", 0);
        AddHandler(BUTTON, &CTestPage::OnButton, BN_CLICKED);
        return 0;
    }
    int OnPageShown() override
    {
        if (m_shown)
            m_shown(*this);
        return 0;
    }
    int OnDeactivate() override
    {
        m_log += "deactivate ";
        return TTask::OnDeactivate();
    }
    int OnCancel() override
    {
        m_log += "cancel ";
        return 0;
    }
    int VetoCancel() override { return 1; }
    // Only what the case sends is logged: the X server's pointer moves the mouse over the
    // dialog too.
    BOOL OnKeyDown(UINT key, UINT repeat, UINT flags) override
    {
        if (m_recording)
            m_log += "key:" + std::to_string(key) + "," + std::to_string(repeat) + "," + std::to_string(flags) + " ";
        return TRUE;
    }
    BOOL OnMouseMove(UINT keys, int x, int y) override
    {
        if (m_recording)
            m_log += "mouse:" + std::to_string(keys) + "," + std::to_string(x) + "," + std::to_string(y) + " ";
        return m_consumeMouse;
    }
    void OnIdle() override
    {
        if (m_recording)
            m_log += "idle ";
    }
    void OnButton() { CancelTask(); }

    void (*m_shown)(CTestPage&) = nullptr;
    std::string m_log;
    BOOL m_consumeMouse = FALSE;
    bool m_recording = false;
};

} // namespace

// The button's click is posted through the form, so the cancel runs from the page's own
// handler inside the modal loop, as a page's would.
TEST(TaskUIImpl, CancelTaskEndsTheModalHostEvenWithCancelDisabled)
{
    CTestPage page;
    page.m_shown = [](CTestPage& p) { p.PostControlCommand(CTestPage::BUTTON, BN_CLICKED); };
    Testing::CTestTaskDialog host(&page);
    EXPECT_EQ(IDCANCEL, host.DoModal());
    EXPECT_EQ("deactivate cancel ", page.m_log);
    // the page's handlers went with its deactivation
    EXPECT_EQ(0, page.GetControlHandlers().GetCount());
}

// Sent to the dialog while it runs: the key is the page's; a mouse move the page leaves goes
// on to the dialog base, whose idle step reaches the page again while idle forwarding is on;
// one the page consumes does not go on.
TEST(TaskUIImpl, KeysAndMouseMovesReachThePage)
{
    CTestPage page;
    page.m_shown = [](CTestPage& p) {
        HWND window = p.GetFormWindow();
        p.m_recording = true;
        SendMessageW(window, WM_KEYDOWN, VK_F5, MAKELPARAM(2, 0x3F));
        SendMessageW(window, WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(12, 34));
        p.m_consumeMouse = TRUE;
        SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(5, 6));
        // without idle forwarding the dialog's idle step keeps to itself
        static_cast<Testing::CTestTaskDialog*>(p.GetHost())->SetIdleForwarding(false);
        p.m_consumeMouse = FALSE;
        SendMessageW(window, WM_MOUSEMOVE, 0, MAKELPARAM(7, 8));
        p.m_recording = false;
        p.CancelTask();
    };
    Testing::CTestTaskDialog host(&page);
    EXPECT_EQ(IDCANCEL, host.DoModal());
    EXPECT_EQ("key:116,2,63 mouse:1,12,34 idle mouse:0,5,6 mouse:0,7,8 deactivate cancel ", page.m_log);
}
