// Tests of the control-event handler maps: registration, the choice of entry, and the event
// context seen by handlers, also when events nest.
#include "ui/form/ControlHandler.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// Stands for the form base: it only needs to report events through the two virtuals.
class CEventSource {
public:
    virtual ~CEventSource() {}
    virtual void OnControlEvent(int id, WORD code) {}
    virtual void OnControlEventEx(int id, int code, NMHDR* record) {}
};

class CHandlers : public CControlHandlerImpl<CHandlers, CEventSource> {
public:
    std::vector<std::string> m_calls;
    bool m_nest = false;

    void OnAny() { m_calls.push_back("any"); }
    void OnSpecific() { m_calls.push_back("specific"); }
    void OnOther() { m_calls.push_back("other"); }
    void OnOuterClick()
    {
        m_calls.push_back("outer " + std::to_string(GetCurrentControlId()) + "/" + std::to_string(GetCurrentCommandCode()));
        if (m_nest)
            OnControlEvent(7, 0x300);
        m_calls.push_back("outer again " + std::to_string(GetCurrentControlId()) + "/" +
                          std::to_string(GetCurrentCommandCode()));
    }
    void OnInner()
    {
        m_calls.push_back("inner " + std::to_string(GetCurrentControlId()) + "/" + std::to_string(GetCurrentCommandCode()));
    }
    void OnOuterNotify()
    {
        NMHDR inner = {};
        inner.code = UINT(-3);
        NMHDR* before = GetCurrentEventRecord();
        OnControlEventEx(9, -3, &inner);
        m_calls.push_back(GetCurrentEventRecord() == before && GetCurrentNotifyCode() == -101 ? "record restored"
                                                                                               : "record lost");
    }
    void OnInnerNotify()
    {
        m_calls.push_back("inner notify " + std::to_string(GetCurrentNotifyCode()));
    }
    std::string Take()
    {
        std::string all;
        for (const auto& call : m_calls)
            all += (all.empty() ? "" : ",") + call;
        m_calls.clear();
        return all;
    }
};

} // namespace

TEST(ControlHandler, SameHandlerTwiceFiresOnce)
{
    CHandlers h;
    h.AddHandler(1, &CHandlers::OnSpecific, 0);
    h.AddHandler(1, &CHandlers::OnSpecific, 0);
    h.AddHandler(1, &CHandlers::OnOther, 0);
    h.OnControlEvent(1, 0);
    EXPECT_EQ("specific,other", h.Take());
    EXPECT_EQ(1, h.GetCommandHandlers().GetCount());
}

// Which handlers run depends on the entries, never on how they were merged at registration:
// the handlers for every code run for every code, those for one code only for it, after them.
TEST(ControlHandler, EveryCodeHandlersRunFirstAndForEveryCode)
{
    struct {
        const char* name;
        bool anyFirst;
        bool specificIsAny;  // the handler for the one code is the every-code handler itself
        const char* onCode;
        const char* onOtherCode;
    } rows[] = {
        // registered for every code first: the specific handler gets an entry of its own
        // instead of joining the every-code entry and firing for every code
        {"any-code registration first", true, false, "any,specific", "any"},
        {"specific registration first", false, false, "any,specific", "any"},
        {"one handler for every code and for one", true, true, "any", "any"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CHandlers h;
        auto specific = row.specificIsAny ? &CHandlers::OnAny : &CHandlers::OnSpecific;
        if (row.anyFirst) {
            h.AddHandler(4, &CHandlers::OnAny, CONTROL_EVENT_ANY);
            h.AddHandler(4, specific, 0x300);
        } else {
            h.AddHandler(4, specific, 0x300);
            h.AddHandler(4, &CHandlers::OnAny, CONTROL_EVENT_ANY);
        }
        EXPECT_EQ(2, h.GetCommandHandlers().GetCount());
        h.OnControlEvent(4, 0x300);
        EXPECT_EQ(row.onCode, h.Take());
        h.OnControlEvent(4, 0x100);
        EXPECT_EQ(row.onOtherCode, h.Take());
        h.OnControlEvent(5, 0x300);
        EXPECT_EQ("", h.Take()) << "another control";

        // the notification table alike, with its 32-bit codes
        h.AddNotifyHandler(4, &CHandlers::OnAny, CONTROL_EVENT_ANY);
        h.AddNotifyHandler(4, specific, -101);
        h.OnControlEventEx(4, -101, nullptr);
        EXPECT_EQ(row.onCode, h.Take());
        h.OnControlEventEx(4, -2, nullptr);
        EXPECT_EQ(row.onOtherCode, h.Take());
    }
}

TEST(ControlHandler, RemovingAllForgetsEveryRegistration)
{
    CHandlers h;
    h.AddHandler(1, &CHandlers::OnSpecific, 0);
    h.AddNotifyHandler(1, &CHandlers::OnOther, CONTROL_EVENT_ANY);
    h.RemoveAllHandlers();
    h.OnControlEvent(1, 0);
    h.OnControlEventEx(1, -2, nullptr);
    EXPECT_EQ("", h.Take());
    EXPECT_EQ(0, h.GetCommandHandlers().GetCount() + h.GetNotifyHandlers().GetCount());
}

TEST(ControlHandler, NotificationCodesAreThirtyTwoBits)
{
    CHandlers h;
    h.AddNotifyHandler(3, &CHandlers::OnSpecific, -155);
    h.AddNotifyHandler(3, &CHandlers::OnOther, 0x1000);
    h.OnControlEventEx(3, -155, nullptr);
    EXPECT_EQ("specific", h.Take());
    // -155 and 0xFF65 agree in their low 16 bits only
    h.OnControlEventEx(3, 0xFF65, nullptr);
    EXPECT_EQ("", h.Take());
    h.OnControlEventEx(3, 0x1000, nullptr);
    EXPECT_EQ("other", h.Take());
    // the maps are separate: a command with the same id runs nothing
    h.OnControlEvent(3, 0x1000);
    EXPECT_EQ("", h.Take());
}

TEST(ControlHandler, NestedEventsRestoreTheOuterContext)
{
    CHandlers h;
    h.m_nest = true;
    h.AddHandler(2, &CHandlers::OnOuterClick, 0);
    h.AddHandler(7, &CHandlers::OnInner, 0x300);
    h.OnControlEvent(2, 0);
    EXPECT_EQ("outer 2/0,inner 7/768,outer again 2/0", h.Take());
    EXPECT_EQ(-1, h.GetCurrentControlId());

    NMHDR outer = {};
    h.AddNotifyHandler(8, &CHandlers::OnOuterNotify, -101);
    h.AddNotifyHandler(9, &CHandlers::OnInnerNotify, -3);
    h.OnControlEventEx(8, -101, &outer);
    EXPECT_EQ("inner notify -3,record restored", h.Take());
    EXPECT_EQ(nullptr, h.GetCurrentEventRecord());
}

TEST(ControlHandler, HandlerMayRegisterDuringDispatch)
{
    struct CGrowing : CControlHandlerImpl<CGrowing, CEventSource> {
        int m_calls = 0;
        void OnClick()
        {
            ++m_calls;
            // enough new entries to move the entry list
            for (int id = 100; id < 140; ++id)
                AddHandler(id, &CGrowing::OnClick, 0);
        }
    } h;
    h.AddHandler(1, &CGrowing::OnClick, 0);
    h.OnControlEvent(1, 0);
    EXPECT_EQ(1, h.m_calls);
    EXPECT_EQ(41, h.GetCommandHandlers().GetCount());
}
