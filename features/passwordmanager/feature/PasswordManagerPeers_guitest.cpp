// The password manager's station methods between processes: the peer program holds a database
// open, other instances ask it for its state and its password through the product station.
#include "features/passwordmanager/feature/PasswordManagerPeers.h"
#include "core/base/Result.h"
#include "core/ipc/ProductStation.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPeerProcess.h"
#include "core/testing/TestRegistryKey.h"
#include "features/passwordmanager/testing/PasswordManagerFixture.h"
#include "tests/FileContents.h"
#include <gtest/gtest.h>
#include <cstdio>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;

namespace {

const wchar_t kPeerStation[] = L"VelmorakPwmPeerTest";

// The states another instance reported, and the titles of its writes.
class CStatusRecorder : public IPasswordManagerPeerEvents {
public:
    void OnPeerStatusChanged(uint32_t status) override { m_states.push_back(status); }
    void OnPeerDatabaseChanged(const wchar_t* title) override { m_written.push_back(title ? title : L""); }
    std::vector<uint32_t> m_states;
    std::vector<std::wstring> m_written;
};

TStrW Quoted(const TStrW& text) { return TStrW(L"\"") + text + L"\""; }

// What an "ask" instance of the peer program learned: "<status>\t<password>".
std::string Ask(const TStrW& key, const TStrW& database, const CTestFolder& folder)
{
    const TStrW result = folder / L"answer.txt";
    DeleteFileW(result);
    CPeerProcess asking(L"pwm_feature_peer.exe", TStrW(L"ask ") + kPeerStation + L" " + Quoted(key) + L" " +
                                                     Quoted(database) + L" " + Quoted(result));
    EXPECT_TRUE(asking.Started());
    EXPECT_TRUE(asking.Ended(30000));
    EXPECT_EQ(asking.ExitCode(), 0u);
    return FileBytes(result);
}

} // namespace

// The peer holds the database A open and told this program so. An instance keyed on A learns state 1 and the password;
// one keyed on B learns nothing; this test program, keyed on A but another program, learns the
// state and never the password; once the peer is gone, A reads closed again.
TEST(PasswordManagerPeers, OnlyTheSameFileAndProgramAreAnswered)
{
    ASSERT_EQ(GetProductStation().Create(kPeerStation), RESULT_SUCCESS);
    CTestFolder folder;
    CTestRegistryKey key;
    const TStrW databaseA = folder / L"a.zub";
    const TStrW databaseB = folder / L"b.zub";
    SetEnvironmentVariableW(L"PWM_PEER_PASSWORD", L"Tr0ub4dor&3");
    // this program listens on A from the start: the holder's open is reported to it
    CTestHost host;
    CPasswordManager manager(host);
    manager.GetConfigItems().m_strDatabaseFile.WriteUser(databaseA);
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);
    CPasswordManagerPeers peers(manager, GetProductStation(), program);
    CStatusRecorder recorder;
    peers.SetEvents(&recorder);
    peers.Register();
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, L"VelmorakPwmPeerReady");
    CPeerProcess holder(L"pwm_feature_peer.exe", TStrW(L"hold ") + kPeerStation + L" " + Quoted(key.Sub(L"Holder")) + L" " +
                                                      Quoted(databaseA) + L" VelmorakPwmPeerReady");
    ASSERT_TRUE(holder.Started());
    ASSERT_TRUE(PumpUntil([&] { return WaitForSingleObject(ready, 0) == WAIT_OBJECT_0; }, 60000));
    EXPECT_TRUE(PumpUntil([&] { return !recorder.m_states.empty() && recorder.m_states.back() == 1; }))
        << "the holder reports busy, then open";

    struct Row {
        const char* name;
        const TStrW* database;
        std::string expected;
    } rows[] = {
        {"same file", &databaseA, "1\tTr0ub4dor&3"},
        {"other file", &databaseB, "0\t"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(Ask(key.Sub(L"Asker"), *row.database, folder), row.expected);
    }

    EXPECT_EQ(peers.QueryStatus(), 1u);
    EXPECT_TRUE(peers.QueryPassword().IsEmpty()) << "another program never learns the password";

    holder.Kill();
    EXPECT_EQ(peers.QueryStatus(), 0u);
    EXPECT_EQ(Ask(key.Sub(L"Asker"), databaseA, folder), "0\t");
    CloseHandle(ready);
    (void)GetProductStation().Close();
}

// Every write of the database file goes to the other instances as DatabaseChanged with the last
// changed title, so that a window that shows the records reads them again: the window's Write
// and Close as much as the form fill's store.
TEST(PasswordManagerPeers, WriteAndCloseTellTheOtherInstances)
{
    ASSERT_EQ(GetProductStation().Create(kPeerStation), RESULT_SUCCESS);
    CIPCStation elsewhere;  // another instance's station
    ASSERT_EQ(elsewhere.Create(kPeerStation), RESULT_SUCCESS);
    CTestFolder folder;
    const TStrW database = folder / L"a.zub";
    wchar_t program[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, program, MAX_PATH);

    CTestHost host;
    CTestManager manager(host);
    manager.GetConfigItems().m_strDatabaseFile.WriteUser(database);
    CPasswordManagerPeers peers(manager, GetProductStation(), program);
    peers.Register();
    CTestHost otherHost;
    CPasswordManager other(otherHost);
    other.GetConfigItems().m_strDatabaseFile.WriteUser(database);
    CPasswordManagerPeers listener(other, elsewhere, program);
    CStatusRecorder recorder;
    listener.SetEvents(&recorder);
    listener.Register();

    CScriptedUI ui;
    CPassword password = Typed(L"Tr0ub4dor&3");
    ASSERT_EQ(manager.Open(ui, password, 1), RESULT_SUCCESS);
    EXPECT_TRUE(recorder.m_written.empty()) << "opening writes nothing";
    manager.SetLastChangedTitle(L"Bank");
    ASSERT_EQ(manager.Write(ui), RESULT_SUCCESS);
    EXPECT_TRUE(PumpUntil([&] { return recorder.m_written.size() == 1; }));
    manager.SetLastChangedTitle(L"Mail");
    ASSERT_EQ(manager.Close(ui, 1), RESULT_SUCCESS);
    EXPECT_TRUE(PumpUntil([&] { return recorder.m_written.size() == 2; }));
    EXPECT_EQ(recorder.m_written, (std::vector<std::wstring>{L"Bank", L"Mail"}));

    listener.Unregister();
    peers.Unregister();
    (void)elsewhere.Close();
    (void)GetProductStation().Close();
}
