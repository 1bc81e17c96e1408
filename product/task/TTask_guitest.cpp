// The plain page in a real host: its titles reach the host, empty ones as empty texts, and an
// extra text becomes a label of the form.
#include "product/task/TTask.h"
#include "product/testing/TestTaskDialog.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

class CPlainPage : public CTaskDefault<CPlainPage> {
};

} // namespace

TEST(TaskDefault, TitlesAndExtraText)
{
    struct Row {
        const wchar_t* title;
        const wchar_t* extra;
    } rows[] = {{L"Welcome", L"Three steps follow."}, {L"", L""}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.title)));
        CPlainPage page;
        page.SetTitleText(row.title);
        page.SetDetailTitleText(row.title);
        page.SetExtraText(row.extra);
        Testing::CTestTaskDialog host(&page);
        host.m_title = host.m_detailTitle = L"old";
        ASSERT_NE(nullptr, host.Create());
        EXPECT_EQ(row.title, host.m_title);
        EXPECT_EQ(row.title, host.m_detailTitle);
        if (*row.extra) {
            ASSERT_NE(-1, page.GetExtraTextId());
            EXPECT_STREQ(row.extra, page.GetControlText(page.GetExtraTextId()));
        } else {
            EXPECT_EQ(-1, page.GetExtraTextId());
        }
        DestroyWindow(host.GetHandle());
    }
}

namespace {

// A page with some text, then the hint to click Next.
class CClickNextPage : public CTaskDefault<CClickNextPage> {
public:
    int CreateControls() override
    {
        (void)CTaskDefault<CClickNextPage>::CreateControls();
        m_hint = AddClickNextLabel();
        return 0;
    }
    int m_hint = -1;
};

} // namespace

// The hint sits at the bottom of the page, however little the page holds above it.
TEST(TaskDefault, ClickNextHintSitsOnThePagesBottomEdge)
{
    CClickNextPage page;
    page.SetExtraText(L"One line above the hint.");
    Testing::CTestTaskDialog host(&page);
    ASSERT_NE(nullptr, host.Create());
    ASSERT_NE(page.m_hint, -1);
    EXPECT_EQ(std::wstring(page.GetControlText(page.m_hint)), std::wstring(LoadStringTableText(L"IDS_DLG_CLICKNEXT")));
    const RECT client = page.GetClientRect();
    const RECT hint = page.GetControlRect(page.m_hint);
    const RECT extra = page.GetControlRect(page.GetExtraTextId());
    // control rectangles pass through dialog units: a pixel of rounding
    EXPECT_NEAR(hint.bottom, client.bottom, 1);
    EXPECT_GT(hint.bottom - hint.top, 0) << "the label keeps its height";
    EXPECT_GT(hint.top, extra.bottom + 20) << "moved down, not placed below the text above it";
    DestroyWindow(host.GetHandle());
}
