// Tests of event senders and handlers: attachment on both sides, fan-out and teardown.
#include "core/containers/Event.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

struct IValueHandler;
struct IValueSender : TIEventSender<IValueHandler> {};
struct IValueHandler : TIEventHandler<IValueSender> {
    virtual void OnValue(IValueSender* sender, int value) = 0;
};

struct Sender : CEventSenderImpl<IValueSender, IValueHandler> {
    void Send(int value) { FireEvent(&IValueHandler::OnValue, value); }
};

// Writes every call into a shared log as "<name>:<what>".
struct Handler : CEventHandlerImpl<IValueHandler, IValueSender> {
    Handler(const char* name, std::vector<std::string>& log) : m_name(name), m_log(log) {}
    int OnAttach(IValueSender* sender) override
    {
        m_log.push_back(m_name + ":attach");
        CEventHandlerImpl::OnAttach(sender);
        return 7;
    }
    void OnDetach(IValueSender* sender) override
    {
        m_log.push_back(m_name + ":detach");
        CEventHandlerImpl::OnDetach(sender);
        if (m_onDetach)
            m_onDetach(sender);
    }
    void OnValue(IValueSender* sender, int value) override
    {
        m_log.push_back(m_name + ":" + std::to_string(value));
        if (m_onValue)
            m_onValue(sender);
    }
    std::string m_name;
    std::vector<std::string>& m_log;
    std::function<void(IValueSender*)> m_onValue, m_onDetach;
};

} // namespace

TEST(Event, AddingTwiceKeepsOneEntryAndAttachesOnce)
{
    std::vector<std::string> log;
    Sender sender;
    Handler a("a", log), b("b", log);
    EXPECT_EQ(sender.AddHandler(&a), 7) << "the result of OnAttach";
    EXPECT_EQ(sender.AddHandler(&b), 7);
    EXPECT_EQ(sender.AddHandler(&b), 1) << "already present: its index";
    EXPECT_EQ(sender.GetHandlerCount(), 2);
    EXPECT_EQ(b.GetSenderCount(), 1);
    sender.Send(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a:attach", "b:attach", "a:3", "b:3"}));
}

TEST(Event, RemovingDetachesOnlyWhatIsAttached)
{
    std::vector<std::string> log;
    Sender sender;
    Handler a("a", log), stranger("s", log);
    sender.AddHandler(&a);
    sender.RemoveHandler(&stranger);
    sender.RemoveHandler(&a);
    sender.RemoveHandler(&a);
    EXPECT_EQ(log, (std::vector<std::string>{"a:attach", "a:detach"}));
    EXPECT_EQ(sender.GetHandlerCount(), 0);
    EXPECT_EQ(a.GetSenderCount(), 0);
}

TEST(Event, DestroyedSenderDetachesEachHandlerOnceInOrder)
{
    std::vector<std::string> log;
    Handler a("a", log), b("b", log), c("c", log);
    {
        Sender sender;
        for (Handler* h : {&a, &b, &c})
            sender.AddHandler(h);
        // a handler told first takes a later one off the list: that one is told once, not twice
        a.m_onDetach = [&](IValueSender* s) { s->RemoveHandler(&c); };
        log.clear();
    }
    EXPECT_EQ(log, (std::vector<std::string>{"a:detach", "c:detach", "b:detach"}));
    for (Handler* h : {&a, &b, &c})
        EXPECT_EQ(h->GetSenderCount(), 0);
}

TEST(Event, DestroyedHandlerLeavesNoSenderPointingAtIt)
{
    std::vector<std::string> log;
    Sender one, two;
    Handler stays("stays", log);
    {
        Handler goes("goes", log);
        one.AddHandler(&goes);
        two.AddHandler(&goes);
        two.AddHandler(&stays);
    }
    EXPECT_EQ(one.GetHandlerCount(), 0);
    EXPECT_EQ(two.GetHandlerCount(), 1);
    log.clear();
    one.Send(1);
    two.Send(2);
    EXPECT_EQ(log, (std::vector<std::string>{"stays:2"}));
}

TEST(Event, HandlerRemovingItselfDuringTheEventSkipsTheNextOne)
{
    std::vector<std::string> log;
    Sender sender;
    Handler a("a", log), b("b", log), c("c", log);
    for (Handler* h : {&a, &b, &c})
        sender.AddHandler(h);
    a.m_onValue = [&](IValueSender* s) { s->RemoveHandler(&a); };
    log.clear();
    sender.Send(1);
    EXPECT_EQ(log, (std::vector<std::string>{"a:1", "a:detach", "c:1"}));
    log.clear();
    sender.Send(2);
    EXPECT_EQ(log, (std::vector<std::string>{"b:2", "c:2"}));
}

TEST(Event, CopiedSenderIsKnownToItsHandlers)
{
    // without the attach, destroying the handler would leave the copy a dangling pointer
    std::vector<std::string> log;
    Sender original;
    auto* handler = new Handler("h", log);
    original.AddHandler(handler);
    Sender copy(original);
    EXPECT_EQ(copy.GetHandlerCount(), 1);
    EXPECT_EQ(handler->GetSenderCount(), 2);
    copy.Send(5);
    delete handler;
    EXPECT_EQ(copy.GetHandlerCount(), 0);
    EXPECT_EQ(original.GetHandlerCount(), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"h:attach", "h:attach", "h:5"}));
}
