// Task pages: which registered handlers an event runs, the event a handler sees while
// dispatches nest, and the cancel question.
#include "product/task/TTask.h"
#include "product/testing/TestTaskHost.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

// Each handler logs its name and the event it was called for.
class CHandlerPage : public TTask<CHandlerPage> {
public:
    int CreateControls() override { return 0; }
    void Any() { Log("any"); }
    void Clicked() { Log("clicked"); }
    void Other() { Log("other"); }
    // Dispatches a value event from inside a control event.
    void Outer()
    {
        Log("outer");
        DispatchControlEventValue(2, 5, 99);
        Log("outer-after");
    }
    void Inner() { Log("inner"); }

    std::string m_log;

private:
    void Log(const char* name)
    {
        m_log += std::string(name) + "(" + std::to_string(GetCurrentControlId()) + "," +
                 std::to_string(GetCurrentCode()) + "," + std::to_string(GetCurrentValue()) + ") ";
    }
};

} // namespace

// An "any code" entry runs for every code of its control, and a specific registration made
// after it keeps an entry of its own rather than joining it.
TEST(TTask, HandlersRunForTheirControlAndCode)
{
    CHandlerPage page;
    page.AddHandler(10, &CHandlerPage::Any, 0xFFFF);
    page.AddHandler(10, &CHandlerPage::Clicked, BN_CLICKED);
    page.AddHandler(10, &CHandlerPage::Clicked, BN_CLICKED);
    page.AddHandler(11, &CHandlerPage::Other, BN_CLICKED);
    page.AddValueHandler(20, &CHandlerPage::Any);
    page.AddValueHandler(20, &CHandlerPage::Clicked, int(NM_CLICK));
    struct Row {
        const char* name;
        bool value;
        int id;
        int code;
        const char* log;
    } rows[] = {
        {"click", false, 10, BN_CLICKED, "any(10,0,0) clicked(10,0,0) "},
        {"other code", false, 10, EN_CHANGE, "any(10,768,0) "},
        {"code 0xFFFF", false, 10, 0xFFFF, "any(10,65535,0) "},
        {"second control", false, 11, BN_CLICKED, "other(11,0,0) "},
        {"second control, other code", false, 11, 5, ""},
        {"unknown control", false, 12, BN_CLICKED, ""},
        {"value click", true, 20, int(NM_CLICK), "any(20,-2,7) clicked(20,-2,7) "},
        {"value other code", true, 20, 0x10000, "any(20,65536,7) "},
        {"value code that is a command's", true, 10, BN_CLICKED, ""},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        page.m_log.clear();
        if (row.value)
            page.DispatchControlEventValue(row.id, row.code, 7);
        else
            page.DispatchControlEvent(row.id, WORD(row.code));
        EXPECT_EQ(row.log, page.m_log);
    }
    // the host destroys the controls after deactivation; their handlers go with them
    EXPECT_EQ(0, page.OnDeactivate());
    page.m_log.clear();
    page.DispatchControlEvent(10, BN_CLICKED);
    page.DispatchControlEventValue(20, int(NM_CLICK), 7);
    EXPECT_EQ("", page.m_log);
}

TEST(TTask, NestedDispatchRestoresTheOuterEvent)
{
    CHandlerPage page;
    page.AddHandler(1, &CHandlerPage::Outer, 1);
    page.AddValueHandler(2, &CHandlerPage::Inner, 5);
    page.DispatchControlEvent(1, 1);
    EXPECT_EQ("outer(1,1,0) inner(2,5,99) outer-after(1,1,0) ", page.m_log);
    EXPECT_EQ(-1, page.GetCurrentControlId());
    EXPECT_EQ(0, page.GetCurrentCode());
    EXPECT_EQ(0, page.GetCurrentValue());
}

TEST(TTask, DefaultsAndLinks)
{
    CHandlerPage page, next;
    Testing::CTestTaskHost host;
    EXPECT_EQ(TASK_STYLE_INTERIOR, page.GetTaskStyle());
    EXPECT_STREQ(L"INDEX", page.GetHelpTopic());
    EXPECT_EQ(0, page.VetoCancel());
    EXPECT_EQ(0, page.IsSkipped());
    // linking before any host shows the page refreshes nothing
    page.SetNextTask(&next);
    EXPECT_EQ(&page, next.GetPreviousTask());
    page.SetHost(&host);
    page.SetNextTask(nullptr);
    EXPECT_EQ(1, host.m_updates);
    EXPECT_EQ(nullptr, page.GetNextTask());
}

namespace {

// Answers the yes/no question as told and keeps what it was asked.
class CAnsweringUI : public CUI {
public:
    int AskYesNo(const wchar_t* text, int yesIsDefault, const wchar_t*, int) override
    {
        m_asked = text ? text : L"";
        m_yesIsDefault = yesIsDefault;
        return m_yes;
    }
    int m_yes = 0;
    int m_yesIsDefault = -1;
    std::wstring m_asked;
};

class CWorkingPage : public TTask<CWorkingPage> {
public:
    int CreateControls() override { return 0; }
    int VetoCancel() override { return ConfirmCancel(); }
};

class CAskingPage : public CWorkingPage {
public:
    TStrW GetCancelQuestion() override { return TStrW(L"Stop copying?"); }
};

} // namespace

TEST(TTask, ConfirmCancelVetoesUnlessTheUserSaysYes)
{
    CAnsweringUI ui;
    Testing::CTestTaskHost host(&ui);
    CWorkingPage page;
    page.SetHost(&host);
    ui.m_yes = 1;
    EXPECT_EQ(0, page.VetoCancel());
    EXPECT_EQ(std::wstring(LoadStringTableText(L"IDS_DLG_WIZARD_REALLYQUIT")), ui.m_asked);
    EXPECT_EQ(0, ui.m_yesIsDefault);
    ui.m_yes = 0;
    EXPECT_EQ(1, page.VetoCancel());

    CAskingPage asking;
    asking.SetHost(&host);
    EXPECT_EQ(1, asking.VetoCancel());
    EXPECT_EQ(L"Stop copying?", ui.m_asked);
}
