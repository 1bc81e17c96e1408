// The program's installation of the anti-theft service from the program's folder, where the
// setup description puts TheftSrv.exe: "-info" names it, "-install" installs, starts and
// switches it on, and fails with a message that names the file when it is missing.
#include "core/registry/Registry.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/testing/TestPatience.h"
#include "features/antitheft/engine/AntiTheftEngine.h"
#include "core/testing/TestFolder.h"
#include "product/testing/RunnerFolder.h"
#include "programs/Tavrix/AntiTheftRuns.h"
#include "features/antitheft/testing/ServiceRecord.h"
#include "programs/Tavrix/TavrixTestProgram.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::AntiTheftEngine;
using Velmorak::TavrixTests::ProgramFolder;
using Velmorak::TavrixTests::RunTavrix;

namespace {

const wchar_t kServiceConfigKey[] = L"SOFTWARE/Velmorak/AntiTheft/8/Configuration";

// Every "K<i>" = "V<i>" pair of the section.
std::vector<std::pair<std::wstring, std::wstring>> IniMap(const std::wstring& ini, const wchar_t* section)
{
    std::vector<std::pair<std::wstring, std::wstring>> pairs;
    const UINT count = GetPrivateProfileIntW(section, L"Count", 0, ini.c_str());
    for (UINT i = 0; i < count; ++i) {
        wchar_t key[MAX_PATH] = {}, value[MAX_PATH] = {};
        GetPrivateProfileStringW(section, (L"K" + std::to_wstring(i)).c_str(), L"", key, MAX_PATH, ini.c_str());
        GetPrivateProfileStringW(section, (L"V" + std::to_wstring(i)).c_str(), L"", value, MAX_PATH, ini.c_str());
        pairs.emplace_back(key, value);
    }
    return pairs;
}

class TavrixAntiTheftInstall : public testing::Test {
protected:
    void SetUp() override { Clean(); }
    void TearDown() override
    {
        Clean();
        // the autostart entries and companion registrations of the runs
        (void)RunTavrix(L"-uninstall");
    }
    static void Clean()
    {
        CAntiTheftEngine engine;
        EXPECT_EQ(engine.UninstallService(), RESULT_SUCCESS);
        (void)DeleteConfigKeyTree(HKEY_LOCAL_MACHINE, kServiceConfigKey);
    }
};

// The setup description names the service's program for the program's folder; "-install" from
// the folder as built installs it from there, starts it, tells it the report target and switches
// reporting on, also over a running service; "-uninstall" stops and removes it, also when it is
// gone already.
TEST_F(TavrixAntiTheftInstall, InstallFromTheProgramFolder)
{
    CTestFolder folder;
    const std::wstring ini(MakeBackslashPath(folder / L"setup.ini").GetBuffer());
    ASSERT_EQ(RunTavrix((L"-info \"" + ini + L"\"").c_str()), 1u);
    const auto files = IniMap(ini, L"AdditionalFiles");
    EXPECT_NE(std::find(files.begin(), files.end(), std::make_pair(std::wstring(L"[RELEASEDIR]TheftSrv.exe"),
                                                                   std::wstring(L"[INSTALLDIR]"))),
              files.end());
    ASSERT_NE(GetFileAttributesW((ProgramFolder() + kServiceProgram).c_str()), INVALID_FILE_ATTRIBUTES)
        << "the build puts the service's program where setup does";

    CAntiTheftEngine engine;
    EXPECT_EQ(RunTavrix(L"-install"), 1u);
    EXPECT_TRUE(engine.IsServiceInstalled());
    EXPECT_TRUE(engine.IsServiceRunning());
    EXPECT_TRUE(engine.IsActive());
    const AntiTheftTesting::CServiceRecord record = AntiTheftTesting::ReadServiceRecord();
    ASSERT_TRUE(record.read);
    EXPECT_EQ(_wcsicmp(record.program.c_str(), (L"\"" + ProgramFolder() + kServiceProgram + L"\"").c_str()), 0)
        << record.program;
    TStrW target;
    ASSERT_EQ(RegistryReadString(HKEY_LOCAL_MACHINE, kServiceConfigKey, L"AntiTheftServer", target), RESULT_SUCCESS);
    const std::wstring address(target.GetBuffer());
    EXPECT_EQ(address.rfind(L"http://www.velmorak.com/?area=antitheft-sossignal&product=Tavrix&language=", 0), 0u)
        << address;
    EXPECT_NE(address.find(L"&channel=default"), std::wstring::npos) << address;

    EXPECT_EQ(RunTavrix(L"-install"), 1u) << "over the running service";
    EXPECT_TRUE(engine.IsServiceRunning());

    EXPECT_EQ(RunTavrix(L"-uninstall"), 1u);
    EXPECT_FALSE(engine.IsServiceInstalled());
    EXPECT_EQ(RunTavrix(L"-uninstall"), 1u) << "gone already";
}

// The program's run started hidden, as a setup program starts it: its exit code (99 when it did
// not end); the messages it showed meanwhile, answered, are counted.
DWORD RunHidden(const wchar_t* arguments, int& messages)
{
    std::wstring command = L"\"" + std::wstring(MakeBackslashPath(TavrixProgram()).GetBuffer()) + L"\" " + arguments;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    startup.dwFlags = STARTF_USESHOWWINDOW;
    startup.wShowWindow = SW_HIDE;
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 99;
    CloseHandle(process.hThread);
    CRunnerProcess program(process.dwProcessId);  // ends it should it hang
    CloseHandle(process.hProcess);
    messages = 0;
    const DWORD start = GetTickCount();
    while (!program.Ended(200)) {
        for (HWND message : TavrixTests::OtherDialogs(program.Id(), nullptr)) {
            ++messages;
            PostMessageW(message, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            TestWindows::PumpUntil([&] { return !IsWindow(message) || !IsWindowVisible(message); }, 5000);
        }
        if (GetTickCount() - start > TestPatience(120000))
            return 99;
    }
    return program.ExitCode();
}

// Without the service's program beside it "-install" fails, says which file it missed, and makes
// no service; started hidden, as setup starts it, it shows nothing and says so by its exit code.
TEST_F(TavrixAntiTheftInstall, InstallWithoutTheServiceProgram)
{
    const std::wstring program = ProgramFolder() + kServiceProgram, away = program + L".away";
    ASSERT_TRUE(MoveFileExW(program.c_str(), away.c_str(), MOVEFILE_REPLACE_EXISTING)) << GetLastError();
    std::wstring messages;
    const DWORD exitCode = RunTavrix(L"-install", &messages);
    int hiddenMessages = -1;
    const DWORD hiddenExitCode = RunHidden(L"-install", hiddenMessages);
    ASSERT_TRUE(MoveFileExW(away.c_str(), program.c_str(), MOVEFILE_REPLACE_EXISTING)) << GetLastError();
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(hiddenExitCode, 0u);
    EXPECT_EQ(hiddenMessages, 0) << "nobody answers a hidden run";
    std::wstring shown = messages, missing = program;
    CharLowerW(&shown[0]);
    CharLowerW(&missing[0]);
    EXPECT_NE(shown.find(missing), std::wstring::npos) << messages;
    CAntiTheftEngine engine;
    EXPECT_FALSE(engine.IsServiceInstalled());
}

} // namespace
