// Pages from dialog descriptions: the head's title, detail title and style are the page's,
// and the body's controls run the page's actions.
#include "product/task/XMLTask.h"
#include "product/testing/TestTaskDialog.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

class CDescribedPage : public CXMLTaskImpl<CDescribedPage> {
public:
    explicit CDescribedPage(const wchar_t* head) : m_xml(L"<dialog><head>")
    {
        m_xml += head;
        m_xml += L"</head><body><button name=\"Go\" onclick=\"Go\">Go</button></body></dialog>";
        RegisterAction(L"Go", &CDescribedPage::Go);
    }
    // The description is the text, not a named resource.
    TStrW GetDialogName() override { return TStrW(); }
    TStrW GetDialogXml() override { return m_xml; }
    void Go() { ++m_clicks; }

    int m_clicks = 0;

private:
    TStrW m_xml;
};

} // namespace

TEST(XMLTask, HeadGivesTitlesAndStyle)
{
    struct Row {
        const wchar_t* head;
        int pageStyle;
        int style;
        const wchar_t* title;
        const wchar_t* detail;
    } rows[] = {
        {L"<wizardtitle>Pick a drive</wizardtitle><wizarddetailtitle>One of yours</wizarddetailtitle>"
         L"<taskstyle value=\"cover\"/>",
         TASK_STYLE_INTERIOR, TASK_STYLE_COVER, L"Pick a drive", L"One of yours"},
        {L"<taskstyle value=\"thankyou\"/>", TASK_STYLE_INTERIOR, TASK_STYLE_THANKYOU, L"", L""},
        {L"<taskstyle value=\"none\"/>", TASK_STYLE_COVER, TASK_STYLE_NONE, L"", L""},
        // an unknown name leaves the page class's style
        {L"<taskstyle value=\"Cover\"/>", TASK_STYLE_CUSTOM, TASK_STYLE_CUSTOM, L"", L""},
        {L"", TASK_STYLE_THANKYOU, TASK_STYLE_THANKYOU, L"", L""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.head)));
        CDescribedPage page(row.head);
        page.SetTaskStyle(row.pageStyle);
        Testing::CTestTaskDialog host(&page);
        ASSERT_NE(nullptr, host.Create());
        EXPECT_EQ(row.style, page.GetTaskStyle());
        EXPECT_EQ(row.title, host.m_title);
        EXPECT_EQ(row.detail, host.m_detailTitle);
        int go = page.GetControlId(L"Go", true);
        ASSERT_TRUE(page.HasControl(go));
        SendMessageW(page.GetControlWindow(go), BM_CLICK, 0, 0);
        EXPECT_EQ(1, page.m_clicks);
        DestroyWindow(host.GetHandle());
    }
}
