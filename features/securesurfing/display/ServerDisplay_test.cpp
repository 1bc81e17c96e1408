// Tests of what the main dialog shows of the agent without a window: the servers' places and
// colours, the update rule and its polling wait, a cancelled update, the map refresh's threads and
// the real address that never holds the UI thread.
#include "features/securesurfing/display/MapRefresh.h"
#include "features/securesurfing/display/RealAddress.h"
#include "features/securesurfing/display/ServerListUpdate.h"
#include "features/securesurfing/display/ServerPlaces.h"
#include "core/registry/Registry.h"
#include "core/testing/TestPeerProcess.h"
#include "core/testing/TestRegistryKey.h"
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include "features/securesurfing/config/SecureSurfingEngineConfig.h"
#include "product/ui/UI.h"
#include "product/ui/WaitDlg.h"
#include <gtest/gtest.h>
#include <atomic>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::SecureSurfing;

namespace {

std::wstring W(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

// Two servers below the key's HTTP server list: one without coordinates or a second
// measurement, one with both.
void WriteServers(const CTestRegistryKey& key)
{
    const TStrW list = key.Sub(L"SecureSurfing/Proxy/HTTP/ServerList/");
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, list + L"nowhere", L"Latitude", L"0"), 0);
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, list + L"nowhere", L"Longitude", L"0"), 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, list + L"nowhere", L"Ping", 150), 0);
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, list + L"berlin", L"Latitude", L"-52.52"), 0);
    ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, list + L"berlin", L"Longitude", L"13,41"), 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, list + L"berlin", L"Ping", 150), 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, list + L"berlin", L"Ping2", 300), 0);
}

} // namespace

TEST(ServerDisplay, PlacesAndResponseTimes)
{
    EXPECT_EQ(ServerResponseTime(0, 150), 150);
    EXPECT_EQ(ServerResponseTime(300, 150), 300);
    EXPECT_EQ(ServerResponseTime(0, 0), 0);

    const struct { double latitude, longitude; int mapLatitude, mapLongitude; } positions[] = {
        {0.0, 0.0, 1000, 1000},    // no place known: off the map
        {-52.52, 13.41, -52, 13},  // whole degrees toward zero
        {0.0, -0.9, 0, 0},         // only both exactly 0 count as unknown
    };
    for (const auto& row : positions) {
        int latitude = 7, longitude = 7;
        CurrentServerPosition(row.latitude, row.longitude, latitude, longitude);
        EXPECT_EQ(latitude, row.mapLatitude) << row.latitude;
        EXPECT_EQ(longitude, row.mapLongitude) << row.longitude;
    }

    // among the servers, one at 0, 0 stays at 0, 0
    CTestRegistryKey key;
    WriteServers(key);
    CSecureSurfingEngineConfig config;
    config.SetPath(key.Path());
    EXPECT_EQ(GetServerCount(config), 2);
    TArray<CServerPlace> places;
    ReadServerPlaces(config, places);
    ASSERT_EQ(places.GetCount(), 2);
    const CServerPlace& berlin = places[0].responseTime == 300 ? places[0] : places[1];
    const CServerPlace& nowhere = places[0].responseTime == 300 ? places[1] : places[0];
    EXPECT_EQ(berlin.latitude, -52);
    EXPECT_EQ(berlin.longitude, 13);
    EXPECT_EQ(nowhere.latitude, 0);
    EXPECT_EQ(nowhere.longitude, 0);
    EXPECT_EQ(nowhere.responseTime, 150);
}

TEST(ServerDisplay, ListUpdateIsDue)
{
    const DWORD now = 2000000000;
    const struct { const char* name; DWORD lastUpdate; int required; bool due; } rows[] = {
        {"5 minutes, marked", now - 300, 1, false},
        {"a little over 10 minutes, marked", now - 700, 1, true},
        {"a little over 10 minutes, unmarked", now - 700, 0, false},
        {"25 hours, unmarked", now - 90000, 0, true},
        {"clock set back a day", now + 90000, 0, true},
        {"never", 0, 0, true},
    };
    for (const auto& row : rows)
        EXPECT_EQ(IsServerListUpdateDue(now, row.lastUpdate, row.required), row.due) << row.name;
}

namespace {

int g_timerCalls = 0;
void CALLBACK CountTimer(HWND, UINT, UINT_PTR, DWORD)
{
    ++g_timerCalls;
}

} // namespace

TEST(ServerDisplay, UpdateWaitAsksSeldomAndPumps)
{
    // Each question starts an agent process: they come at least the interval apart, and the
    // thread's messages go on being handled in between.
    std::vector<DWORD> asked;
    g_timerCalls = 0;
    const UINT_PTR timer = SetTimer(nullptr, 0, 20, CountTimer);
    EXPECT_EQ(WaitWhileRunning([&] { asked.push_back(GetTickCount()); return asked.size() < 5 ? 1 : 0; },
                               [] { return false; }),
              0);
    KillTimer(nullptr, timer);
    ASSERT_EQ(asked.size(), 5u);
    for (size_t i = 1; i < asked.size(); ++i)
        // the times are read inside the question, a little after the wait read its own: a
        // timer tick (16 ms) of slack
        EXPECT_GE(asked[i] - asked[i - 1] + 16, kUpdatePollInterval) << i;
    EXPECT_GT(g_timerCalls, 0);

    // a cancel ends the wait although the update still runs
    int questions = 0;
    EXPECT_EQ(WaitWhileRunning([&] { return ++questions, 1; }, [&] { return questions >= 2; }, 10), 1);
    EXPECT_EQ(questions, 2);
}

TEST(ServerDisplay, MapRefreshReadsOnAWorkerAndAppliesOnTheCaller)
{
    CTestRegistryKey key;
    WriteServers(key);
    std::atomic<int> applied{0};
    DWORD appliedOn = 0;
    int count = 0;
    RefreshServerPlaces(key.Path(), [&](const TArray<CServerPlace>& places) {
        ++applied;
        appliedOn = GetCurrentThreadId();
        count = places.GetCount();
    });
    // the maps are painted by the UI thread: only it may change them
    EXPECT_EQ(applied.load(), 1);
    EXPECT_EQ(appliedOn, GetCurrentThreadId());
    EXPECT_EQ(count, 2);
}

TEST(ServerDisplay, RealAddressNeverWaitsForTheAgent)
{
    HANDLE answer = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> agentStored{0};
    std::atomic<int> questions{0};
    CRealAddress address([&] { return TStrW(agentStored ? L"10.0.0.9 " : L""); },
                         [&] {
                             ++questions;
                             // an agent that takes its time, then stores what it found
                             WaitForSingleObject(answer, 10000);
                             agentStored = 1;
                             return TStrW(L" 10.0.0.9\n");
                         });
    // nothing stored: the agent is asked on the side and the empty value shows meanwhile
    EXPECT_EQ(W(address.Get()), L"");
    EXPECT_TRUE(address.IsQueryRunning());
    EXPECT_EQ(W(address.Get()), L"");
    EXPECT_TRUE(PumpUntil([&] { return questions.load() == 1; }));
    SetEvent(answer);
    EXPECT_TRUE(PumpUntil([&] { return W(address.Get()) == L"10.0.0.9"; }));
    // the stored value answers now, without another question
    EXPECT_EQ(W(address.Get()), L"10.0.0.9");
    EXPECT_FALSE(address.IsQueryRunning());
    EXPECT_EQ(questions.load(), 1);
    CloseHandle(answer);
}

namespace {

// The agent client whose update never ends by itself: its commands counted, none run.
class CEndlessUpdateEngine : public SecureSurfingEngine::CSecureSurfingEngine {
public:
    explicit CEndlessUpdateEngine(const wchar_t* root) : CSecureSurfingEngine(L"") { SetRegistryPath(root); }
    int Update() override { return ++m_updates, 0; }
    int IsUpdateRunning() override { return ++m_questions, 1; }
    int UpdateStop() override { return ++m_stops, 0; }
    int m_updates = 0, m_questions = 0, m_stops = 0;
};

// The wait dialog whose cancel button was pressed.
class CCancelledWait : public IWaitDlg {
public:
    void Show() override {}
    void Hide() override {}
    void SetText(const wchar_t*) override {}
    CCBFXProcessDispatcher* GetDispatcher() override { return nullptr; }
    int CanContinue() override { return 0; }
    void ResetCancel() override {}
};

class CCancellingUI : public CUI {
public:
    IWaitDlg* CreateWaitDlg(const wchar_t*, int cancellable, int) override
    {
        m_cancellable = cancellable;
        return new CCancelledWait;
    }
    int m_cancellable = 0;
};

} // namespace

TEST(ServerDisplay, CancelledUpdateIsStoppedAndPlaced)
{
    // the user gives up waiting: the agent is still told to stop, and the list it has is shown
    CTestRegistryKey key;
    CEndlessUpdateEngine engine(key.Path());
    CCancellingUI ui;
    CServerListUpdate update;
    std::vector<int> placed;
    EXPECT_EQ(update.Run(engine, &ui, 1, [&](int add) { placed.push_back(add); }), 1);
    EXPECT_EQ(ui.m_cancellable, 1);
    EXPECT_EQ(engine.m_updates, 1);
    EXPECT_LE(engine.m_questions, 1);
    EXPECT_EQ(engine.m_stops, 1);
    EXPECT_EQ(placed, std::vector<int>{1});
    EXPECT_FALSE(update.IsBusy());
}
