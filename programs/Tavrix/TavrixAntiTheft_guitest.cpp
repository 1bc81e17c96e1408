// The program's installation of the anti-theft service: "Tavrix -install" without TheftSrv.exe
// in the system folder fails and makes no service; with it, it installs and starts the service,
// tells it the report target and switches reporting on, also over a running service;
// "-uninstall" stops and removes it, also when it is gone already.
#include "core/registry/Registry.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/testing/TestPatience.h"
#include "features/antitheft/engine/AntiTheftEngine.h"
#include "product/testing/RunnerFolder.h"
#include "programs/Tavrix/TavrixTestProgram.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::AntiTheftEngine;

namespace {

const wchar_t kServiceConfigKey[] = L"SOFTWARE/Velmorak/AntiTheft/8/Configuration";

std::wstring SystemProgram()
{
    return std::wstring(MakeBackslashPath(GetWindowsSystemDir()).GetBuffer()) + kServiceProgram;
}

// The program's run with the switch: its exit code (1 success, 0 failure), or 99 when it did
// not end.
DWORD RunTavrix(const wchar_t* arguments)
{
    CRunnerProcess program(TavrixProgram(), arguments);
    if (!program.Started() || !program.Ended(TestPatience(120000)))
        return 99;
    return program.ExitCode();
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
        DeleteFileW(SystemProgram().c_str());
        (void)DeleteConfigKeyTree(HKEY_LOCAL_MACHINE, kServiceConfigKey);
    }
};

TEST_F(TavrixAntiTheftInstall, InstallAndUninstall)
{
    CAntiTheftEngine engine;
    EXPECT_EQ(RunTavrix(L"-install"), 0u) << "no program, no service";
    EXPECT_FALSE(engine.IsServiceInstalled());

    const std::wstring service = TestPaths::Build(L"theftsrv/TheftSrv.exe");
    ASSERT_TRUE(CopyFileW(service.c_str(), SystemProgram().c_str(), FALSE)) << GetLastError();
    EXPECT_EQ(RunTavrix(L"-install"), 1u);
    EXPECT_TRUE(engine.IsServiceInstalled());
    EXPECT_TRUE(engine.IsServiceRunning());
    EXPECT_TRUE(engine.IsActive());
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

} // namespace
