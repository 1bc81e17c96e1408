// Tests of the device-change window: WM_DEVICECHANGE sent to it as Windows sends it reaches the
// device-change handlers and the token handlers in the order and with the pause they rely on.
#include "ui/devicechange/DeviceChangeWnd.h"
#include <dbt.h>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

struct CCall {
    std::string m_what;
    LPARAM m_record;
    DWORD m_tick;
};

std::vector<CCall> g_calls;

class CDeviceLog : public CDeviceChangeWndEventHandler {
public:
    void OnDeviceArrival(IDeviceChangeWnd*, LPARAM record) override { g_calls.push_back({"arrival", record, GetTickCount()}); }
    void OnDeviceRemoved(IDeviceChangeWnd*, LPARAM record) override { g_calls.push_back({"removed", record, GetTickCount()}); }
};

class CTokenLog : public CTokenEventHandler {
public:
    explicit CTokenLog(const char* name) : m_name(name) {}
    void OnTokenInserted(ITokenEventSender*) override { g_calls.push_back({m_name + " inserted", 0, GetTickCount()}); }
    void OnTokenRemoved(ITokenEventSender*) override { g_calls.push_back({m_name + " removed", 0, GetTickCount()}); }

private:
    std::string m_name;
};

std::vector<std::string> Names()
{
    std::vector<std::string> names;
    for (const CCall& call : g_calls)
        names.push_back(call.m_what);
    return names;
}

class DeviceChangeWndTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_calls.clear();
        ASSERT_TRUE(m_window.CreateDeviceChangeWindow());
        m_window.DeviceEvents()->AddHandler(&m_devices);
        m_window.TokenEvents()->AddHandler(&m_first);
        m_window.TokenEvents()->AddHandler(&m_second);
    }

    // As Windows does: a message sent to the top-level window (found by its title and by this
    // process, since other test programs may have theirs open).
    LRESULT Send(WPARAM event, DEV_BROADCAST_HDR* record)
    {
        HWND window = nullptr;
        DWORD process = 0;
        do {
            window = FindWindowExW(nullptr, window, nullptr, L"Velmorak.DeviceChangeWnd");
            GetWindowThreadProcessId(window, &process);
        } while (window && process != GetCurrentProcessId());
        EXPECT_EQ(window, m_window.GetHandle());
        return SendMessageW(window, WM_DEVICECHANGE, event, reinterpret_cast<LPARAM>(record));
    }

    CDeviceChangeWnd m_window;
    CDeviceLog m_devices;
    CTokenLog m_first{"first"};
    CTokenLog m_second{"second"};
};

} // namespace

TEST_F(DeviceChangeWndTest, IsAHiddenPopupWithTheTitleItIsFoundBy)
{
    HWND window = m_window.GetHandle();
    EXPECT_FALSE(IsWindowVisible(window));
    EXPECT_EQ(GetParent(window), nullptr);
    EXPECT_EQ(DWORD(GetWindowLongW(window, GWL_STYLE)) & (WS_POPUP | WS_BORDER | WS_SYSMENU),
              DWORD(WS_POPUP | WS_BORDER | WS_SYSMENU));
    wchar_t title[64] = {};
    GetWindowTextW(window, title, 64);
    EXPECT_STREQ(title, L"Velmorak.DeviceChangeWnd");
}

// The new drive gets its second before anyone looks: device handlers first, then token handlers,
// each list in registration order; the system's record reaches the device handlers unchanged.
TEST_F(DeviceChangeWndTest, ArrivalPausesThenTellsDeviceHandlersThenTokenHandlers)
{
    DEV_BROADCAST_VOLUME volume = {sizeof(volume), DBT_DEVTYP_VOLUME, 0, 1u << 4, 0};
    DWORD sent = GetTickCount();
    EXPECT_EQ(Send(DBT_DEVICEARRIVAL, reinterpret_cast<DEV_BROADCAST_HDR*>(&volume)), TRUE);
    EXPECT_EQ(Names(), (std::vector<std::string>{"arrival", "first inserted", "second inserted"}));
    ASSERT_EQ(g_calls.size(), 3u);
    EXPECT_EQ(g_calls[0].m_record, reinterpret_cast<LPARAM>(&volume));
    // a lower bound only: a loaded machine makes the pause longer, never shorter
    EXPECT_GE(g_calls[0].m_tick - sent, DEVICECHANGE_ARRIVAL_PAUSE - 20);
}

// Removal comes the other way round and at once: the token handlers may stop using the device
// before anything else looks at the record.
TEST_F(DeviceChangeWndTest, RemovalTellsTokenHandlersFirstThenDeviceHandlers)
{
    DEV_BROADCAST_VOLUME volume = {sizeof(volume), DBT_DEVTYP_VOLUME, 0, 1u << 4, 0};
    EXPECT_EQ(Send(DBT_DEVICEREMOVECOMPLETE, reinterpret_cast<DEV_BROADCAST_HDR*>(&volume)), TRUE);
    EXPECT_EQ(Names(), (std::vector<std::string>{"first removed", "second removed", "removed"}));
    EXPECT_EQ(g_calls.back().m_record, reinterpret_cast<LPARAM>(&volume));
}

TEST_F(DeviceChangeWndTest, OtherEventsReachNobodyAndAreAnsweredTrue)
{
    for (WPARAM event : {WPARAM(DBT_DEVNODES_CHANGED), WPARAM(DBT_QUERYCHANGECONFIG), WPARAM(DBT_DEVICEQUERYREMOVE)}) {
        EXPECT_EQ(Send(event, nullptr), TRUE);
    }
    EXPECT_TRUE(g_calls.empty());
}

// The sender refuses duplicates: a listener registered twice hears each event once, and one
// removal takes it off for good.
TEST_F(DeviceChangeWndTest, AHandlerAddedTwiceIsCalledOnce)
{
    m_window.TokenEvents()->AddHandler(&m_first);
    m_window.DeviceEvents()->AddHandler(&m_devices);
    Send(DBT_DEVICEREMOVECOMPLETE, nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"first removed", "second removed", "removed"}));
    g_calls.clear();
    m_window.TokenEvents()->RemoveHandler(&m_first);
    Send(DBT_DEVICEREMOVECOMPLETE, nullptr);
    EXPECT_EQ(Names(), (std::vector<std::string>{"second removed", "removed"}));
}

// A listener that outlives the window is detached, and one that goes first leaves the lists.
TEST(DeviceChangeWnd, ListenersAndWindowMayGoInEitherOrder)
{
    CTokenLog outliving("outliving");
    HWND handle = nullptr;
    {
        CDeviceChangeWnd window;
        ASSERT_TRUE(window.CreateDeviceChangeWindow());
        handle = window.GetHandle();
        window.TokenEvents()->AddHandler(&outliving);
        {
            CTokenLog shortLived("short");
            window.TokenEvents()->AddHandler(&shortLived);
            EXPECT_EQ(window.TokenSender::GetHandlerCount(), 2);
        }
        EXPECT_EQ(window.TokenSender::GetHandlerCount(), 1);
        EXPECT_EQ(outliving.GetSenderCount(), 1);
    }
    EXPECT_EQ(outliving.GetSenderCount(), 0);
    EXPECT_FALSE(IsWindow(handle));
}
