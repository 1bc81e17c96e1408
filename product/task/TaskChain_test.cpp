// Task chains: links seen by a host, moves through nested chains, the last page's OnNext,
// relinking while shown, and the events of a chain.
#include "product/task/TaskChain.h"
#include "product/task/TTask.h"
#include "product/testing/TestTaskHost.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

// A page that writes its name and the move asked of it to a shared log and answers the moves
// as told.
class CLoggingPage : public TTask<CLoggingPage> {
public:
    CLoggingPage(const char* name, std::string& log) : m_name(name), m_log(log) {}
    int CreateControls() override { return 0; }
    int OnNext() override { return Log("next", m_refuseNext); }
    int OnBack() override { return Log("back", m_refuseBack); }
    int OnCancel() override { return Log("cancel", 0); }
    int OnActivate() override { return Log("activate", 0); }
    int OnDeactivate() override { return Log("deactivate", TTask::OnDeactivate()); }

    const char* m_name;
    int m_refuseNext = 0;
    int m_refuseBack = 0;

private:
    int Log(const char* what, int result)
    {
        m_log += std::string(m_name) + "." + what + " ";
        return result;
    }
    std::string& m_log;
};

// A chain of the pages given, in order.
class CListChain : public CTaskChain {
public:
    CListChain(std::initializer_list<ITask*> pages)
    {
        for (ITask* page : pages)
            AddTask(page);
    }
};

// The innermost current page.
ITask* Leaf(ITask* task)
{
    while (auto* chain = dynamic_cast<CTaskChain*>(task))
        task = chain->GetCurrentTask();
    return task;
}

const char* LeafName(ITask* task)
{
    auto* page = dynamic_cast<CLoggingPage*>(Leaf(task));
    return page ? page->m_name : "?";
}

} // namespace

TEST(TaskChain, OnePageChainHasNowhereToGo)
{
    std::string log;
    CLoggingPage page("a", log);
    CListChain chain{&page};
    EXPECT_EQ(nullptr, chain.GetNextTask());
    EXPECT_EQ(nullptr, chain.GetPreviousTask());
    EXPECT_EQ(&page, chain.GetCurrentTask());
    EXPECT_EQ(0, chain.OnBack());
    // going back from the first page does not ask it
    EXPECT_EQ("", log);
}

// A host sees the outer chain only: the chain answers for itself while any page is left on
// that side, and the inner chain is walked page by page before the outer link leads on.
TEST(TaskChain, NestedChainIsWalkedPageByPage)
{
    std::string log;
    CLoggingPage a("a", log), b("b", log), c("c", log), d("d", log);
    CListChain inner{&b, &c};
    CListChain outer{&a, &inner, &d};
    Testing::CTestTaskHost host;
    outer.SetHost(&host);
    outer.SetForm(&host);

    const char* forward[] = {"a", "b", "c", "d"};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(forward[i]);
        EXPECT_STREQ(forward[i], LeafName(&outer));
        EXPECT_EQ(i < 3 ? &outer : nullptr, outer.GetNextTask());
        EXPECT_EQ(i > 0 ? &outer : nullptr, outer.GetPreviousTask());
        ASSERT_EQ(0, outer.OnActivate());
        EXPECT_EQ(&host, static_cast<ITaskUI*>(Leaf(&outer)->GetHost()));
        if (i < 3) {
            ASSERT_EQ(0, outer.OnNext());
        }
    }
    EXPECT_EQ("a.activate a.next b.activate b.next c.activate c.next d.activate ", log);
    const char* backward[] = {"c", "b", "a"};
    for (const char* name : backward) {
        ASSERT_EQ(0, outer.OnBack());
        EXPECT_STREQ(name, LeafName(&outer));
    }
}

TEST(TaskChain, RefusedNextKeepsThePage)
{
    std::string log;
    CLoggingPage a("a", log), b("b", log);
    CListChain chain{&a, &b};
    a.m_refuseNext = 7;
    EXPECT_EQ(7, chain.OnNext());
    EXPECT_EQ(&a, chain.GetCurrentTask());
    a.m_refuseNext = 0;
    b.m_refuseBack = 3;
    ASSERT_EQ(0, chain.OnNext());
    EXPECT_EQ(3, chain.OnBack());
    EXPECT_EQ(&b, chain.GetCurrentTask());
}

// The finishing page validates in OnNext: its answer is the chain's, also through an outer
// chain that leaves the inner one through its own link.
TEST(TaskChain, LastPageIsAskedOnNext)
{
    struct Row {
        const char* name;
        int answer;
    } rows[] = {{"accepts", 0}, {"refuses", 5}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        std::string log;
        CLoggingPage a("a", log), b("b", log), c("c", log);
        CListChain inner{&a, &b};
        CListChain outer{&inner, &c};
        b.m_refuseNext = row.answer;
        c.m_refuseNext = row.answer;
        ASSERT_EQ(0, outer.OnNext());
        EXPECT_EQ(row.answer, outer.OnNext());
        EXPECT_STREQ(row.answer ? "b" : "c", LeafName(&outer));
        if (!row.answer) {
            EXPECT_EQ(nullptr, outer.GetNextTask());
            EXPECT_EQ(0, outer.OnNext());
        } else {
            EXPECT_EQ(5, outer.OnNext());
        }
        EXPECT_EQ(row.answer ? "a.next b.next b.next " : "a.next b.next c.next ", log);
    }
}

TEST(TaskChain, LinksIgnoreTheChainItselfAndRefreshTheShownHost)
{
    std::string log;
    CLoggingPage a("a", log), b("b", log), other("other", log);
    CListChain chain{&a};
    CListChain follower{&b};
    chain.SetNextTask(&chain);
    chain.SetPreviousTask(&chain);
    EXPECT_EQ(nullptr, chain.GetNextTask());
    EXPECT_EQ(nullptr, chain.GetPreviousTask());

    Testing::CTestTaskHost host;
    chain.SetHost(&host);
    chain.SetForm(&host);
    ASSERT_EQ(0, chain.OnActivate());
    // a page that branches while shown
    a.SetNextTask(&other);
    EXPECT_EQ(1, host.m_updates);
    EXPECT_EQ(&a, other.GetPreviousTask());
    EXPECT_EQ(&chain, chain.GetNextTask());
    a.SetNextTask(nullptr);
    chain.SetNextTask(&follower);
    EXPECT_EQ(3, host.m_updates);
    EXPECT_EQ(&follower, chain.GetNextTask());
    EXPECT_EQ(&chain, follower.GetPreviousTask());
}

namespace {

class CEventLog : public CEventHandlerImpl<ITaskChainEventHandler, ITaskChainEventSender> {
public:
    void OnMovedBack(ITaskChainEventSender*, ITask* page) override { Add("back", page); }
    void OnMovedForward(ITaskChainEventSender*, ITask* page) override { Add("forward", page); }
    void OnCancelling(ITaskChainEventSender*, ITask* page) override { Add("cancelling", page); }
    void OnBeforePageShown(ITaskChainEventSender*, ITask* page) override { Add("before", page); }
    void OnAfterPageShown(ITaskChainEventSender*, ITask* page) override { Add("after", page); }

    std::string m_log;

private:
    void Add(const char* what, ITask* page) { m_log += std::string(what) + ":" + LeafName(page) + " "; }
};

} // namespace

TEST(TaskChain, EventsNameThePageConcerned)
{
    std::string log;
    CLoggingPage a("a", log), b("b", log);
    CEventLog events;
    {
        CListChain chain{&a, &b};
        chain.AddHandler(&events);
        (void)chain.OnPageShown();
        ASSERT_EQ(0, chain.OnNext());
        ASSERT_EQ(0, chain.OnBack());
        (void)chain.OnCancel();
        EXPECT_EQ(1, events.GetSenderCount());
    }
    EXPECT_EQ("before:a after:a forward:a back:b cancelling:a ", events.m_log);
    // the chain's end detached the handler
    EXPECT_EQ(0, events.GetSenderCount());
}

TEST(TaskChain, MarkerIsAlwaysSkipped)
{
    CTaskMarker marker;
    CListChain chain{&marker};
    EXPECT_NE(0, chain.IsSkipped());
    EXPECT_EQ(TASK_STYLE_INTERIOR, chain.GetTaskStyle());
}
