// The server-list update run against the stand-in agent installed where the product looks for
// the real one: when it runs, what it asks the agent and that it ends with the new list placed.
#include "features/securesurfing/display/ServerListUpdate.h"
#include "core/testing/TestPaths.h"
#include "features/securesurfing/testing/AgentLog.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/testing/TestPeerProcess.h"
#include "core/testing/TestRegistryKey.h"
#include "features/securesurfing/agent/SecureSurfingEngine.h"
#include "features/securesurfing/display/ServerPlaces.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::SecureSurfing;
using namespace Velmorak::SecureSurfingEngine;

using namespace Velmorak::SecureSurfing::Testing;

namespace {

class ServerListUpdateRun : public testing::Test {
protected:
    void SetUp() override
    {
        m_folder = Native(GetAgentFolder());
        CreateDirectoryW(m_folder.c_str(), nullptr);
        DeleteRunFiles();
        const std::wstring source = Native(TStrW(TestPaths::Build(L"standins/surfagent/").c_str()));
        for (const wchar_t* name : {L"vopagent.exe", L"vopsetup.dll"})
            ASSERT_TRUE(CopyFileW((source + name).c_str(), (m_folder + name).c_str(), FALSE));
        m_engine.SetRegistryPath(m_key.Path());
    }
    void TearDown() override
    {
        // commands not waited for may still be running from the program file
        EXPECT_TRUE(PumpUntil([&] {
            DeleteFileW((m_folder + L"vopagent.exe").c_str());
            return GetFileAttributesW((m_folder + L"vopagent.exe").c_str()) == INVALID_FILE_ATTRIBUTES;
        }));
        DeleteRunFiles();
        DeleteFileW((m_folder + L"vopsetup.dll").c_str());
        RemoveDirectoryW(m_folder.c_str());
    }
    void DeleteRunFiles()
    {
        for (const wchar_t* name : {L"arguments.log", L"switches.ini"})
            DeleteFileW((m_folder + name).c_str());
    }
    std::string Log() { return ReadAll(m_folder + L"arguments.log"); }

    std::wstring m_folder;
    CTestRegistryKey m_key;
    CSecureSurfingEngine m_engine{L"service.example"};
};

} // namespace

TEST_F(ServerListUpdateRun, RunsWhenDueAndPlacesTheNewList)
{
    const TStrW http = m_key.Sub(L"SecureSurfing/Proxy/HTTP");
    const DWORD now = DWORD(time(nullptr));
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Timestamps"), L"LastUpdate", now - 300), 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, http, L"UpdateRequired", 1), 0);
    CServerListUpdate update;
    int placed = 0;
    const auto place = [&](int add) { placed += add ? 1 : 100; };
    // five minutes after the last one, marked or not: nothing happens
    EXPECT_EQ(update.Run(m_engine, nullptr, 0, place), 0);
    EXPECT_EQ(placed, 0);
    EXPECT_EQ(Log(), "");

    // forced, it runs: the agent's update goes on past the first pause, and is asked about
    std::ofstream((m_folder + L"switches.ini").c_str(), std::ios::binary) << "[update]\r\ndelay=4500\r\n";
    EXPECT_EQ(update.Run(m_engine, nullptr, 1, place), 1);
    EXPECT_EQ(placed, 1);
    EXPECT_FALSE(update.IsBusy());
    EXPECT_EQ(m_engine.IsUpdateRequired(L"HTTP"), 0);
    EXPECT_LE(DWORD(time(nullptr)) - m_engine.GetLastUpdate(), 30u);
    CSecureSurfingEngineConfig& config = m_engine.GetConfig();
    EXPECT_EQ(GetServerCount(config), 8);   // the agent's new list is there when it is placed
    ASSERT_TRUE(PumpUntil([&] { return CountCommand(Log(), "updatestop") == 1; }));
    const std::string log = Log();
    EXPECT_EQ(CountCommand(log, "update"), 1u);
    // the update ran about 1.5 s past the pause: a few questions, not one per pass of a loop
    const size_t questions = CountCommand(log, "isupdaterunning");
    EXPECT_GE(questions, 1u);
    EXPECT_LE(questions, 10u);
}
