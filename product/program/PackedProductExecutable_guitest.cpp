// Tests of the program's start: the application object, the run step's modes and
// single-instance guards, the feature processes and their command lines, installation and the
// autostart entries. Every case runs the real program (product_runner.exe, a copy named after a
// product of its own) in several processes and reads what they did from their event log.
#include "core/base/Result.h"
#include "core/testing/TestPatience.h"
#include "core/testing/TestRegistryKey.h"
#include "product/config/ConfigDlg.h"
#include "product/framework/Autostart.h"
#include "product/framework/SingleInstance.h"
#include "product/program/PackedProductExecutable.h"
#include "product/testing/RunnerFolder.h"
#include <gtest/gtest.h>
#include <cwchar>
#include <set>
#include <vector>

using namespace Velmorak;

namespace {

std::string Narrow(const TStrW& text)
{
    return std::string(TStrA(text).GetBuffer());
}

std::wstring ReadString(HKEY root, const TStrW& path, const wchar_t* name)
{
    wchar_t value[1024] = {};
    DWORD size = sizeof(value);
    if (RegGetValueW(root, path, name, RRF_RT_REG_SZ, nullptr, value, &size) != ERROR_SUCCESS)
        return L"<none>";
    return value;
}

DWORD ReadNumber(const TStrW& path, const wchar_t* name)
{
    DWORD value = 0, size = sizeof(value);
    if (RegGetValueW(HKEY_CURRENT_USER, TStrW(path).Replace(L'/', L'\\'), name, RRF_RT_REG_DWORD, nullptr, &value,
                     &size) != ERROR_SUCCESS)
        return 0xFFFFFFFF;
    return value;
}

bool CompanionRegistered(const std::wstring& name)
{
    DWORD value = 0, size = sizeof(value);
    return RegGetValueW(HKEY_CURRENT_USER, L"Software\\Velmorak\\StandIns\\Companions", name.c_str(), RRF_RT_REG_DWORD,
                        nullptr, &value, &size) == ERROR_SUCCESS;
}

std::set<DWORD> ResidentProcesses(const CRunnerFolder& folder)
{
    std::set<DWORD> processes;
    for (const CRunnerEvent& event : folder.Events("init", "Suite 5"))
        processes.insert(event.process);
    return processes;
}

// A profile listed under ProfileList whose hive is not loaded, for the life of the object.
class CUnloadedProfile {
public:
    CUnloadedProfile()
    {
        m_id.Format(L"S-1-5-21-1-2-3-%lu", static_cast<unsigned long>(GetCurrentProcessId()));
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kProfileList + (L"\\" + m_id), 0, nullptr, 0, KEY_WRITE, nullptr,
                            &key, nullptr) == ERROR_SUCCESS)
            RegCloseKey(key);
    }
    ~CUnloadedProfile() { RegDeleteKeyW(HKEY_LOCAL_MACHINE, kProfileList + (L"\\" + m_id)); }
    const TStrW& Id() const { return m_id; }

private:
    static constexpr const wchar_t* kProfileList = L"SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\ProfileList";
    TStrW m_id;
};

// Asks the agent to quit, as the tray's quit item does; its run ends with 0.
void QuitAgent(const CRunnerFolder& folder, const CRunnerProcess& agent)
{
    RequestProductQuit(folder);
    ASSERT_TRUE(agent.Ended());
    EXPECT_EQ(agent.ExitCode(), 1u);
}

// Closes a feature's main window; its process ends with the run's result.
void CloseFeature(const CRunnerFolder& folder, const wchar_t* feature)
{
    if (HWND window = folder.FeatureWindow(feature))
        PostMessageW(window, WM_CLOSE, 0, 0);
}

} // namespace

TEST(ProgramStart, ExitCodeFollowsTheRunResult)
{
    // 1 means success; a missing description used to leave the run calling into no product
    const struct { const char* name; bool description; bool channel; const wchar_t* arguments; const char* result;
                   DWORD exitCode; } rows[] = {
        // a program copied without its archives says so and names the folder it searched
        {"no description", false, true, L"-startfeature Safe", "840", EXIT_RESOURCES_MISSING},
        {"no channel", true, false, L"-startfeature Safe", "820", 0},
        {"configuration run", true, true, L"-config -startfeature Safe", "0", 1},
        {"boot start beside an agent that is not resident yet", true, true, L"-boot", "", 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CRunnerFolder folder(row.description, row.channel);
        ASSERT_TRUE(folder.Written());
        if (!*row.result) {
            // the agent object is held by a process that is no resident agent (still starting):
            // the boot start ends at once with 0 and starts nothing
            CSingleInstance agent(MakeAgentSingletonName(folder.Id()));
            ASSERT_TRUE(agent.TryClaim());
            CRunnerProcess program(folder, row.arguments);
            ASSERT_TRUE(program.Ended());
            EXPECT_EQ(program.ExitCode(), row.exitCode);
            EXPECT_EQ(folder.Results(program.Id()), std::vector<std::string>{"0"});
            EXPECT_TRUE(folder.Events("show").empty());
            continue;
        }
        CRunnerProcess program(folder, row.arguments);
        if (!row.channel) {
            // the user is told that the installation lacks its channel, and closes the message
            std::vector<std::wstring> texts;
            ASSERT_TRUE(program.AnswerDialog(IDOK, texts));
            EXPECT_FALSE(texts.empty());
        }
        if (!row.description) {
            std::vector<std::wstring> texts;
            ASSERT_TRUE(program.AnswerDialog(IDOK, texts));
            std::wstring all;
            for (const std::wstring& text : texts)
                all += text + L"\n";
            EXPECT_NE(all.find(L".res"), std::wstring::npos) << Narrow(TStrW(all.c_str()));
            EXPECT_NE(all.find(std::wstring(folder.SystemPath(L"").GetBuffer())), std::wstring::npos)
                << Narrow(TStrW(all.c_str()));
        }
        if (wcsstr(row.arguments, L"-config")) {
            // the configuration dialog opens instead of the feature; the user cancels it
            HWND dialog = program.WaitForDialog();
            ASSERT_NE(dialog, nullptr);
            EXPECT_NE(GetDlgItem(dialog, CConfigDlg::TREE_ID), nullptr);
            PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDCANCEL)));
        }
        ASSERT_TRUE(program.Ended());
        EXPECT_EQ(program.ExitCode(), row.exitCode);
        EXPECT_EQ(folder.Results(program.Id()), std::vector<std::string>{row.result});
        EXPECT_TRUE(folder.Events("show").empty());
    }
}

TEST(ProgramStart, TheAgentOpensAFeatureWithItsOwnQuotedCommandLine)
{
    // channel lower case, language upper case, the program quoted; a value with a blank stays
    // one argument (it used to reach the feature process as the switch "-install")
    const struct { const wchar_t* arguments; const char* expected; } rows[] = {
        {L"-agent -startfeature Safe -channel Beta -language de", "-startfeature Safe -channel beta -language DE"},
        {L"-agent -startfeature Safe -channel \"X -install\" -language de",
         "-startfeature Safe -channel \"x -install\" -language DE"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.expected);
        CRunnerFolder folder;
        ASSERT_TRUE(folder.Written());
        CRunnerProcess agent(folder, row.arguments);
        ASSERT_TRUE(folder.WaitForEvents("show", "Safe"));
        const CRunnerEvent shown = folder.Events("show", "Safe")[0];
        EXPECT_NE(shown.process, agent.Id());
        EXPECT_EQ(shown.detail, "Safe \"" + Narrow(folder.Program()) + "\" " + row.expected);
        CRunnerProcess feature(shown.process);
        ASSERT_TRUE(feature.Started());
        // the agent started only the feature it was given, and runs resident
        EXPECT_EQ(ResidentProcesses(folder), std::set<DWORD>{agent.Id()});
        EXPECT_TRUE(folder.Events("show", "Suite").empty());
        EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kRunOnceKey, folder.Id()), L"<none>");

        CloseFeature(folder, L"Safe");
        ASSERT_TRUE(feature.Ended());
        EXPECT_EQ(feature.ExitCode(), 1u);   // its run returned 0
        EXPECT_EQ(folder.Results(feature.Id()), std::vector<std::string>{"0"});
        QuitAgent(folder, agent);
    }
}

TEST(ResidentAgent, EndsOnItsTimerOnceTheLastFeatureProcessHasGone)
{
    CRunnerFolder folder;
    ASSERT_TRUE(folder.Written());
    // the main feature keeps the agent while its file is there
    ASSERT_TRUE(folder.PutFile(L"Suite.stay"));
    CRunnerProcess agent(folder, L"");
    ASSERT_TRUE(folder.WaitForEvents("show", "Suite"));
    CRunnerProcess feature(folder.Events("show", "Suite")[0].process);
    // four ticks (one a second) after the feature process showed give the quit check (every 3 s)
    // time to see it, and after it has gone to see none; counted from the agent's start, they
    // had passed while a loaded machine was still starting the feature process, which then went
    // before any check saw it, and the agent rightly stayed
    ASSERT_TRUE(folder.WaitForEvents("tick", "Suite", folder.Events("tick").size() + 4));
    CloseFeature(folder, L"Suite");
    ASSERT_TRUE(feature.Ended());
    ASSERT_TRUE(folder.WaitForEvents("tick", "Suite", folder.Events("tick").size() + 4));
    EXPECT_EQ(agent.ExitCode(), DWORD(STILL_ACTIVE));
    ASSERT_TRUE(folder.RemoveFile(L"Suite.stay"));
    ASSERT_TRUE(agent.Ended());
    EXPECT_EQ(agent.ExitCode(), 1u);
    EXPECT_EQ(folder.Results(agent.Id()), std::vector<std::string>{"0"});
}

// Wine fails the agent's GetMessage on a WM_COPYDATA it cannot take, and any process may send
// one: a loop that took the failure for a quit ended the agent, with its tray icon and form fill.
TEST(ResidentAgent, KeepsAnsweringAfterAMessageItCannotTake)
{
    CRunnerFolder folder;
    ASSERT_TRUE(folder.Written());
    CRunnerProcess agent(folder, L"-boot");
    ASSERT_TRUE(PumpUntil([&] { return ResidentProcesses(folder).size() == 1; }, 30000));
    CIPCStation station;
    ASSERT_EQ(station.Create(folder.Id()), RESULT_SUCCESS);
    HWND resident = station.FindResidentPeer();
    ASSERT_NE(resident, nullptr);
    std::vector<unsigned char> bytes(16 * 1024 * 1024, 0x5A);
    COPYDATASTRUCT data = {IPC_USER_MESSAGE, DWORD(bytes.size()), bytes.data()};
    DWORD_PTR answer = 0;
    (void)SendMessageTimeoutW(resident, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000,
                              &answer);
    // a second one, and the agent still runs and answers its channel
    (void)SendMessageTimeoutW(resident, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 10000,
                              &answer);
    // its window answers a message sent after both: it has handled them and lives on
    EXPECT_NE(SendMessageTimeoutW(resident, WM_NULL, 0, 0, SMTO_NORMAL, TestPatience(60000), &answer), 0);
    EXPECT_EQ(agent.ExitCode(), DWORD(STILL_ACTIVE));
    EXPECT_EQ(station.FindResidentPeer(), resident);
    (void)station.Close();
    QuitAgent(folder, agent);
}

TEST(SingleInstance, ASecondFeatureStartBringsTheFirstWindowForward)
{
    CRunnerFolder folder;
    ASSERT_TRUE(folder.Written());
    CRunnerProcess first(folder, L"-startfeature Suite");
    ASSERT_TRUE(folder.WaitForEvents("show", "Suite"));
    HWND window = folder.FeatureWindow(L"Suite");
    ASSERT_NE(window, nullptr);
    // a window of the test's own in front
    HWND mine = CreateWindowExW(0, L"STATIC", L"in front", WS_POPUP | WS_VISIBLE, 0, 0, 50, 50, nullptr, nullptr,
                                nullptr, nullptr);
    SetForegroundWindow(mine);
    PumpUntil([&] { return GetForegroundWindow() == mine; }, 5000);

    CRunnerProcess second(folder, L"-startfeature Suite");
    ASSERT_TRUE(second.Ended());
    EXPECT_EQ(second.ExitCode(), 1u);
    EXPECT_EQ(folder.Events("show").size(), 1u);
    EXPECT_TRUE(PumpUntil([&] { return GetForegroundWindow() == window; }, 10000));

    // an entry always runs, beside the feature's window
    CRunnerProcess entry(folder, L"-startfeature Suite -entry Backup");
    ASSERT_TRUE(entry.Ended());
    EXPECT_EQ(entry.ExitCode(), 1u);
    const std::vector<CRunnerEvent> entries = folder.Events("entry");
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].process, entry.Id());
    EXPECT_EQ(entries[0].detail, "Suite backup");
    DestroyWindow(mine);
    CloseFeature(folder, L"Suite");
    ASSERT_TRUE(first.Ended());
    EXPECT_EQ(first.ExitCode(), 1u);
}

TEST(SingleInstance, APlainStartBesideTheAgentOpensOnlyTheMainFeature)
{
    CRunnerFolder folder;
    ASSERT_TRUE(folder.Written());
    CRunnerProcess agent(folder, L"");
    // a plain start becomes the agent and opens the main feature in a process of its own
    ASSERT_TRUE(folder.WaitForEvents("show", "Suite"));
    const DWORD suite = folder.Events("show", "Suite")[0].process;
    EXPECT_NE(suite, agent.Id());
    EXPECT_EQ(ResidentProcesses(folder), std::set<DWORD>{agent.Id()});

    CRunnerProcess plain(folder, L"");
    ASSERT_TRUE(plain.Ended());
    EXPECT_EQ(plain.ExitCode(), 1u);
    // it started one process of the main feature, which found the open window and ended
    ASSERT_TRUE(folder.WaitForEvents("result", "", 2));
    size_t others = 0;
    for (const CRunnerEvent& event : folder.Events("result"))
        if (event.process != plain.Id()) {
            ++others;
            EXPECT_EQ(event.detail, "0");
        }
    EXPECT_EQ(others, 1u);
    EXPECT_EQ(folder.Events("show").size(), 1u);
    EXPECT_EQ(ResidentProcesses(folder), std::set<DWORD>{agent.Id()});

    CloseFeature(folder, L"Suite");
    QuitAgent(folder, agent);
}

TEST(SingleInstance, TwoAgentsStartedTogetherMakeOneResident)
{
    // The agent object used to be read and then set: both could see it free. The first start is
    // held after its read until the second has claimed the object, so the two always meet there.
    CRunnerFolder folder;
    ASSERT_TRUE(folder.Written());
    const std::wstring hold = L"VelmorakClaim" + std::to_wstring(GetCurrentProcessId());
    HANDLE held = CreateEventW(nullptr, TRUE, FALSE, (hold + L".held").c_str());
    HANDLE go = CreateEventW(nullptr, TRUE, FALSE, (hold + L".go").c_str());
    ASSERT_TRUE(held && go);
    SetEnvironmentVariableW(L"VELMORAK_RUNNER_HOLD_CLAIM", hold.c_str());
    CRunnerProcess first(folder, L"-boot");
    SetEnvironmentVariableW(L"VELMORAK_RUNNER_HOLD_CLAIM", nullptr);
    ASSERT_TRUE(PumpUntil([&] { return WaitForSingleObject(held, 0) == WAIT_OBJECT_0; }, 60000));
    CRunnerProcess second(folder, L"-boot");
    ASSERT_TRUE(PumpUntil([&] { return ResidentProcesses(folder).size() == 1; }, 60000));
    SetEvent(go);
    // the first finds the object claimed and the second resident: it opens the main feature
    // beside it, as a later plain start does, and ends
    ASSERT_TRUE(first.Ended());
    CloseHandle(held);
    CloseHandle(go);
    EXPECT_EQ(first.ExitCode(), 1u);
    EXPECT_EQ(folder.Results(first.Id()), std::vector<std::string>{"0"});
    EXPECT_EQ(ResidentProcesses(folder), std::set<DWORD>{second.Id()});
    ASSERT_TRUE(folder.WaitForEvents("show", "Suite"));
    // a boot start opens no feature by itself: the one window is the main feature's process
    for (const CRunnerEvent& event : folder.Events("show"))
        EXPECT_TRUE(event.process != first.Id() && event.process != second.Id());
    EXPECT_EQ(folder.Events("show").size(), 1u);
    CloseFeature(folder, L"Suite");
    RequestProductQuit(folder);
    ASSERT_TRUE(second.Ended());
    EXPECT_EQ(ResidentProcesses(folder).size(), 1u);
}

TEST(Autostart, InstallFirstResidentStartAndUninstall)
{
    CRunnerFolder folder;
    ASSERT_TRUE(folder.Written());
    const std::wstring extension = std::wstring(folder.Id().GetBuffer()) + L"se.dll";
    ASSERT_TRUE(folder.PutCompanion(L"companion.dll", extension));
    const TStrW id = folder.Id();
    const std::wstring firstBoot = L"\"" + std::wstring(folder.Program().GetBuffer()) + L"\" -firstboot";
    const std::wstring boot = L"\"" + std::wstring(folder.Program().GetBuffer()) + L"\" -boot";
    CUnloadedProfile unloaded;
    TArray<TStrW> profiles;
    EnumerateLoadedProfiles(profiles);
    ASSERT_GE(profiles.GetCount(), 1);
    for (const TStrW& profile : profiles)
        EXPECT_NE(std::wstring(profile), std::wstring(unloaded.Id()));

    {
        CRunnerProcess install(folder, L"-install");
        ASSERT_TRUE(install.Ended());
        EXPECT_EQ(install.ExitCode(), 1u);
    }
    for (const TStrW& profile : profiles) {
        SCOPED_TRACE(Narrow(profile));
        EXPECT_EQ(ReadString(HKEY_USERS, profile + L"\\" + kRunOnceKey, id), firstBoot);
        EXPECT_EQ(ReadString(HKEY_USERS, profile + L"\\" + kRunKey, id), L"<none>");
    }
    EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kRunOnceKey, id), firstBoot);
    HKEY hive = nullptr;
    EXPECT_NE(RegOpenKeyExW(HKEY_USERS, unloaded.Id(), 0, KEY_READ, &hive), ERROR_SUCCESS);
    EXPECT_TRUE(CompanionRegistered(extension));
    // the features were created to be asked, never initialised
    EXPECT_TRUE(folder.Events("init").empty());

    // the first resident start of the user: RunOnce gives way to Run, once
    {
        CRunnerProcess agent(folder, L"-firstboot");
        ASSERT_TRUE(folder.WaitForEvents("show", "Suite"));
        EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kRunOnceKey, id), L"<none>");
        EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kRunKey, id), boot);
        EXPECT_EQ(ReadNumber(folder.Configuration().Path(), L"FirstTimeInitComplete"), 1u);
        EXPECT_EQ(ReadNumber(folder.Configuration().Sub(L"EnableShellExtension"), L"Enable"), 1u);
        CloseFeature(folder, L"Suite");
        QuitAgent(folder, agent);
    }

    {
        CRunnerProcess uninstall(folder, L"-uninstall");
        ASSERT_TRUE(uninstall.Ended());
        EXPECT_EQ(uninstall.ExitCode(), 1u);
    }
    for (const TStrW& profile : profiles) {
        SCOPED_TRACE(Narrow(profile));
        EXPECT_EQ(ReadString(HKEY_USERS, profile + L"\\" + kRunOnceKey, id), L"<none>");
        EXPECT_EQ(ReadString(HKEY_USERS, profile + L"\\" + kRunKey, id), L"<none>");
    }
    EXPECT_FALSE(CompanionRegistered(extension));
}

TEST(Autostart, ACompanionWithoutExportFailsTheInstallAfterEveryStep)
{
    // the install step used to end with 0 whatever failed
    const struct { const wchar_t* standIn; const char* result; DWORD exitCode; } rows[] = {
        {L"companion_bare.dll", "50", 0},
        {L"companion_fails.dll", "1", 0},
        {nullptr, "201", 0},    // the library is missing
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.result);
        CRunnerFolder folder;
        ASSERT_TRUE(folder.Written());
        if (row.standIn) {
            ASSERT_TRUE(folder.PutCompanion(row.standIn, std::wstring(folder.Id().GetBuffer()) + L"se.dll"));
        }
        for (const wchar_t* step : {L"-install", L"-uninstall"}) {
            CRunnerProcess program(folder, step);
            ASSERT_TRUE(program.Ended());
            EXPECT_EQ(program.ExitCode(), row.exitCode);
            EXPECT_EQ(folder.Results(program.Id()), std::vector<std::string>{row.result});
            // the autostart steps ran all the same
            EXPECT_EQ(ReadString(HKEY_CURRENT_USER, kRunOnceKey, folder.Id()) != L"<none>",
                      std::wstring(step) == L"-install");
        }
    }
}
