// Handlers with a parameter on a page in a real host, reached by real clicks; the page's titles
// put on the header again.
#include "product/task/TaskParamHandlers.h"
#include "product/task/TTask.h"
#include "product/testing/TestTaskDialog.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

// Two check boxes share one handler, which learns from its parameter which one was clicked.
class CParamPage : public TTaskParamHandlers<CParamPage, CTaskDefault<CParamPage>> {
public:
    int CreateControls() override
    {
        int result = CTaskDefault<CParamPage>::CreateControls();
        for (int& id : m_boxes) {
            id = AllocateControlId();
            AddCheckBox(id, L"box", FALSE);
        }
        // registered twice: still one call per click
        AddHandlerWithParam(m_boxes[0], BN_CLICKED, &CParamPage::Toggled, 1);
        AddHandlerWithParam(m_boxes[0], BN_CLICKED, &CParamPage::Toggled, 1);
        AddHandlerWithParam(m_boxes[1], TASK_EVENT_ANY, &CParamPage::Toggled, 2);
        // the same handler with another parameter is a call of its own
        AddHandlerWithParam(m_boxes[1], BN_CLICKED, &CParamPage::Toggled, 3);
        return result;
    }
    void Toggled(LPARAM param) { m_log += std::to_string(param) + " "; }

    int m_boxes[2] = {};
    std::string m_log;
};

void Click(CParamPage& page, int id)
{
    SendMessageW(page.GetControlWindow(id), BM_CLICK, 0, 0);
    MSG msg;
    while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
        DispatchMessageW(&msg);
}

} // namespace

TEST(TaskParamHandlers, OneCallPerRegistrationAndClick)
{
    CParamPage page;
    page.SetTitleText(L"Update");
    page.SetDetailTitleText(L"Choose");
    Testing::CTestTaskDialog host(&page);
    ASSERT_NE(nullptr, host.Create());
    Click(page, page.m_boxes[0]);
    EXPECT_EQ("1 ", page.m_log);
    page.m_log.clear();
    Click(page, page.m_boxes[1]);
    EXPECT_EQ("2 3 ", page.m_log);

    // the header shows other texts meanwhile; the page's come back
    host.SetTaskTitle(L"other");
    host.SetTaskDetailTitle(L"other");
    page.ApplyHeaderTexts();
    EXPECT_EQ(L"Update", host.m_title);
    EXPECT_EQ(L"Choose", host.m_detailTitle);

    // the controls go with the page, and their handlers with them
    EXPECT_EQ(0, page.OnDeactivate());
    page.m_log.clear();
    page.DispatchControlEvent(page.m_boxes[0], BN_CLICKED);
    EXPECT_EQ("", page.m_log);
    DestroyWindow(host.GetHandle());
}
