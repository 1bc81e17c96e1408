// Tests of the agent client's registry operations: the first-run initialisation and repair, the
// lists, the block counts.
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include "core/registry/Registry.h"
#include "core/testing/TestRegistryKey.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::SecureSurfingEngine;

namespace {

DWORD ReadNumber(const CTestRegistryKey& key, const wchar_t* subKey, const wchar_t* name)
{
    DWORD value = 0xdead;
    return RegistryReadDWORD(HKEY_CURRENT_USER, key.Sub(subKey), name, value) == 0 ? value : 0xdead;
}

TStrW ReadText(const CTestRegistryKey& key, const wchar_t* subKey, const wchar_t* name)
{
    TStrW text(L"<missing>");
    (void)RegistryReadString(HKEY_CURRENT_USER, key.Sub(subKey), name, text);
    return text;
}

template <class T, class A, class V>
bool Holds(const TArray<T, A>& items, const V& value)
{
    for (const auto& item : items)
        if (item == value)
            return true;
    return false;
}

} // namespace

TEST(SurfAgentRegistry, InitializeWritesFirstTimeDefaultsOnce)
{
    CTestRegistryKey key;
    CSecureSurfingEngine engine(L"service.example");
    engine.SetRegistryPath(key.Path());
    ASSERT_EQ(engine.InitializeDefaults(), 0);
    EXPECT_EQ(ReadNumber(key, L"SecureSurfing", L"FirstTimeInitComplete"), 1u);
    EXPECT_EQ(ReadNumber(key, L"SecureSurfing/Proxy/FTP", L"Active"), 1u);
    EXPECT_EQ(ReadNumber(key, L"SecureSurfing/Proxy/HTTP", L"RouletteSpeed"), 1u);
    EXPECT_STREQ(ReadText(key, L"SecureSurfing/Proxy", L"UpdateURL").GetBuffer(),
                 L"http://service.example/?area=vop&command=vopupdate&version=4");
    EXPECT_STREQ(ReadText(key, L"SecureSurfing/Proxy", L"HTTPGetRemoteIPURL").GetBuffer(),
                 L"http://service.example/?area=vop&command=getremoteip");
    EXPECT_STREQ(ReadText(key, L"SecureSurfing/Proxy/HTTP", L"AuthenticityCheckURL0").GetBuffer(),
                 L"http://service.example/?area=vop&command=authenticitycheck");
    EXPECT_STREQ(ReadText(key, L"SecureSurfing", L"EventLog").GetBuffer(), engine.GetEventLogPath().GetBuffer());
    EXPECT_EQ(ReadNumber(key, L"SecureSurfing/Proxy/HTTP", L"UpdateRequiredThreshold"), 10u);

    // The user switched FTP off and chose a speed: a second start keeps both, and the values of
    // every start are written again.
    engine.SetProtocolActive(L"FTP", 0);
    engine.GetConfig().SetRouletteSpeed(L"HTTP", 7);
    engine.SetProtocolActive(L"HTTP", 0);
    ASSERT_EQ(engine.InitializeDefaults(), 0);
    EXPECT_EQ(ReadNumber(key, L"SecureSurfing", L"FirstTimeInitComplete"), 1u);
    EXPECT_EQ(engine.IsProtocolActive(L"FTP"), 0u);
    EXPECT_EQ(engine.IsProtocolActive(L"HTTP"), 1u);
    EXPECT_EQ(engine.GetConfig().GetRouletteSpeed(L"HTTP"), 7u);

    TArray<TStrW> programs;
    EXPECT_EQ(RegistryReadValues(HKEY_CURRENT_USER, key.Sub(L"SecureSurfing/ApplicationList"), &programs), 5);
    for (const wchar_t* program : {L"IEXPLORE.EXE", L"FIREFOX.EXE", L"MOZILLA.EXE", L"OPERA.EXE", L"NETSCAPE.EXE"})
        EXPECT_STREQ(ReadText(key, L"SecureSurfing/ApplicationList", program).GetBuffer(), L"") << program;
}

TEST(SurfAgentRegistry, RouletteSpeedRepair)
{
    // Only a speed of 5 that carries the mark is reset; the mark goes with it.
    const struct { DWORD speed, fixed, speedAfter, fixedAfter; } rows[] = {
        {5, 1, 1, 0}, {5, 0, 5, 0}, {6, 1, 6, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        CTestRegistryKey key;
        CSecureSurfingEngine engine(L"service.example");
        engine.SetRegistryPath(key.Path());
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, key.Sub(L"SecureSurfing"), L"FirstTimeInitComplete", 1), 0);
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, key.Sub(L"SecureSurfing/Proxy/HTTP"), L"RouletteSpeed", row.speed), 0);
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, key.Sub(L"SecureSurfing/Proxy/HTTP"), L"RouletteSpeedFixed",
                                     row.fixed), 0);
        ASSERT_EQ(engine.InitializeDefaults(), 0);
        EXPECT_EQ(ReadNumber(key, L"SecureSurfing/Proxy/HTTP", L"RouletteSpeed"), row.speedAfter);
        EXPECT_EQ(ReadNumber(key, L"SecureSurfing/Proxy/HTTP", L"RouletteSpeedFixed"), row.fixedAfter);
    }
}

TEST(SurfAgentRegistry, ListsAndCounts)
{
    CTestRegistryKey key;
    CSecureSurfingEngine engine(L"service.example");
    engine.SetRegistryPath(key.Path());

    TArray<TStrW> sites;
    sites.Add(TStrW(L"old.example"));
    EXPECT_EQ(engine.SetExcludeList(sites), 1);
    sites.RemoveAll();
    sites.Add(TStrW(L"a.example"));
    sites.Add(TStrW(L"b.example:8080"));
    EXPECT_EQ(engine.SetExcludeList(sites), 2);
    TArray<TStrW> read;
    read.Add(TStrW(L"stale"));
    ASSERT_EQ(engine.GetExcludeList(read), 2);   // the old list is gone
    EXPECT_TRUE(Holds(read, TStrW(L"a.example")));
    EXPECT_TRUE(Holds(read, TStrW(L"b.example:8080")));
    EXPECT_EQ(engine.SetExcludeList(TArray<TStrW>()), 0);
    EXPECT_EQ(engine.GetExcludeList(read), 0);
    EXPECT_EQ(read.GetCount(), 0);

    const TStrW processes = key.Sub(L"SecureSurfing/ActiveProcesses");
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, processes, L"1234", 1234), 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, processes, L"88", 88), 0);
    TArray<DWORD, DWORD> numbers;
    numbers.Add(7);
    EXPECT_EQ(engine.GetActiveProcesses(numbers), 0);
    ASSERT_EQ(numbers.GetCount(), 2);
    EXPECT_TRUE(Holds(numbers, DWORD(1234)));
    EXPECT_EQ(engine.RemoveActiveProcess(1234), 0);
    EXPECT_EQ(engine.RemoveActiveProcess(1234), 1);   // no such value any more
    EXPECT_EQ(engine.GetActiveProcesses(numbers), 0);
    EXPECT_EQ(numbers.GetCount(), 1);

    // the counts by filter index; indexes outside the nine read nothing
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, key.Sub(L"SecureSurfing/EventLog"), L"BlockCount_Cookies", 3), 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, key.Sub(L"SecureSurfing/EventLog"), L"BlockCount_Script_OnPopup", 4),
              0);
    EXPECT_EQ(engine.GetBlockCount(1), 3u);
    EXPECT_EQ(engine.GetBlockCount(8), 4u);
    EXPECT_EQ(engine.GetBlockCount(0), 0u);
    EXPECT_EQ(engine.GetBlockCount(9), 0u);
    EXPECT_EQ(engine.GetBlockCount(-1), 0u);

    engine.SetCheckInterval(30);
    engine.SetAutoCheck(1);
    engine.SetIdleToDisconnect(90);
    EXPECT_EQ(engine.GetCheckInterval(), 30u);
    EXPECT_EQ(engine.GetAutoCheck(), 1u);
    EXPECT_EQ(engine.GetIdleToDisconnect(), 90u);
    EXPECT_EQ(engine.IsUpdateRequired(L"HTTP"), 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, key.Sub(L"SecureSurfing/Proxy/HTTP"), L"UpdateRequired", 7), 0);
    EXPECT_EQ(engine.IsUpdateRequired(L"HTTP"), 1);
}

namespace {

// The agent's answers chosen by the test, its lock and unlock counted.
class CAnsweringAgent : public CSecureSurfingEngine {
public:
    CAnsweringAgent() : CSecureSurfingEngine(L"service.example") {}
    int Lock() override
    {
        m_steps += L"lock ";
        return m_lock;
    }
    int Unlock() override
    {
        m_steps += L"unlock ";
        return m_unlock;
    }
    int UpdateConfig() override
    {
        m_steps += L"updateconfig ";
        return m_update;
    }
    int m_lock = 0, m_unlock = 0, m_update = 0;
    std::wstring m_steps;
};

} // namespace

// The switch is written under the agent's lock and then announced: every failed step's result
// comes back, "on" is stored only under a held lock, and a held lock is always given back.
TEST(SurfAgentRegistry, SetActiveReportsEveryStep)
{
    const struct {
        const char* name;
        int lock, unlock, update;
        DWORD value;
        int result;
        DWORD stored;
        const wchar_t* steps;
    } rows[] = {
        {"all answer, on", 0, 0, 0, 1, 0, 1, L"lock unlock updateconfig "},
        {"all answer, off", 0, 0, 0, 0, 0, 0, L"lock unlock updateconfig "},
        {"agent not installed, on", 80, 0, 0, 1, 80, 0, L"lock "},
        {"agent not installed, off", 80, 0, 0, 0, 80, 0, L"lock "},
        {"agent program missing, on", 201, 0, 0, 1, 201, 0, L"lock "},
        {"unlock fails", 0, 1, 0, 1, 1, 1, L"lock unlock "},
        {"update fails", 0, 0, 201, 1, 201, 1, L"lock unlock updateconfig "},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestRegistryKey key;
        CAnsweringAgent agent;
        agent.SetRegistryPath(key.Path());
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, key.Sub(L"SecureSurfing/Proxy"), L"Active", 1 - row.value), 0);
        agent.m_lock = row.lock;
        agent.m_unlock = row.unlock;
        agent.m_update = row.update;
        EXPECT_EQ(agent.SetActive(row.value), row.result);
        EXPECT_EQ(agent.IsActive(), row.stored);
        EXPECT_EQ(agent.m_steps, row.steps);
    }
}

// The lock object gives a held lock back once: by Release with Unlock's answer, or at its end.
TEST(SurfAgentRegistry, SettingsLockGivesBackOnce)
{
    CAnsweringAgent agent;
    {
        CAgentSettingsLock lock(agent);
        EXPECT_EQ(lock.Result(), 0);
    }
    EXPECT_EQ(agent.m_steps, L"lock unlock ");
    agent.m_steps.clear();
    agent.m_unlock = 80;
    {
        CAgentSettingsLock lock(agent);
        EXPECT_EQ(lock.Release(), 80);
    }
    EXPECT_EQ(agent.m_steps, L"lock unlock ");
    agent.m_steps.clear();
    agent.m_lock = 80;
    {
        CAgentSettingsLock lock(agent);
        EXPECT_EQ(lock.Result(), 80);
        EXPECT_EQ(lock.Release(), 80);
    }
    EXPECT_EQ(agent.m_steps, L"lock ");
}
