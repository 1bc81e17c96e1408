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
