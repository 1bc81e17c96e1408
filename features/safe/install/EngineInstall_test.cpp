// Installing and removing the engine's driver under Wine's service manager (a dummy driver image
// in the prefix's drivers folder, removed again with the service and the engine's values), and
// the questions around the installation, answered by a scripted UI service.
#include "features/safe/install/EngineInstall.h"
#include "features/safe/install/DriverService.h"
#include "features/safe/testing/SafeEngineTest.h"
#include "core/files/KnownFolders.h"
#include "core/registry/Registry.h"
#include "core/system/WindowsVersion.h"

namespace Velmorak {
namespace {

using namespace SafeTesting;
using namespace LiveEncryptionEngine;

const wchar_t kEngineKey[] = L"Software\\ACLEngine";

DWORD Value(const wchar_t* name)
{
    return ReadEngineValue(name);
}

void SetValue(const wchar_t* name, DWORD value)
{
    ASSERT_EQ(RegistryWriteDWORD(HKEY_LOCAL_MACHINE, kEngineRegistryPath, name, value), RESULT_SUCCESS);
}

void SetReady(bool ready)
{
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_DRIVER_VERSION", ready ? nullptr : L"0x1324");
}

// The service as the manager has it; false when there is none.
bool QueryService(QUERY_SERVICE_CONFIGW& config, std::wstring& image, std::wstring& display)
{
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    if (!manager)
        return false;
    SC_HANDLE service = OpenServiceW(manager, kDriverServiceName, SERVICE_QUERY_CONFIG);
    bool found = false;
    if (service) {
        std::vector<BYTE> buffer(8192);
        DWORD needed = 0;
        auto* data = reinterpret_cast<QUERY_SERVICE_CONFIGW*>(buffer.data());
        found = QueryServiceConfigW(service, data, DWORD(buffer.size()), &needed) != FALSE;
        if (found) {
            config = *data;
            image = data->lpBinaryPathName ? data->lpBinaryPathName : L"";
            display = data->lpDisplayName ? data->lpDisplayName : L"";
        }
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return found;
}

bool ServiceExists()
{
    QUERY_SERVICE_CONFIGW config;
    std::wstring image, display;
    return QueryService(config, image, display);
}

// The driver image in the prefix and no engine values or service before and after each case.
class EngineInstall : public CEngineTest {
protected:
    void SetUp() override
    {
        CEngineTest::SetUp();
        m_image = std::wstring(MakeBackslashPath(GetWindowsSystemDir()).GetBuffer()) + L"drivers\\Kryvol13.sys";
        ASSERT_TRUE(PutFileBytes(m_image.c_str(), "not a driver: the service manager's test image"));
        Clean();
    }
    void TearDown() override
    {
        Clean();
        DeleteFileW(m_image.c_str());
        CEngineTest::TearDown();
    }
    void Clean()
    {
        EXPECT_EQ(DeleteNamedService(kDriverServiceName), RESULT_SUCCESS);
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kEngineKey);
        SetReady(true);
    }

    std::wstring m_image;
    CScriptedUI m_ui;
};

// The road of two installations and their removal: the service comes with the first one made
// while the driver is not running, and goes with the last removal.
TEST_F(EngineInstall, InstallAndUninstall)
{
    SetReady(false);
    ASSERT_EQ(m_engine.Install(), RESULT_SUCCESS);
    QUERY_SERVICE_CONFIGW config = {};
    std::wstring image, display;
    ASSERT_TRUE(QueryService(config, image, display));
    EXPECT_EQ(config.dwServiceType, DWORD(SERVICE_KERNEL_DRIVER));
    EXPECT_EQ(config.dwStartType, DWORD(SERVICE_SYSTEM_START));
    EXPECT_EQ(config.dwErrorControl, DWORD(SERVICE_ERROR_NORMAL));
    EXPECT_EQ(display, L"Velmorak Live Encryption Engine 13 [Driver]");
    EXPECT_NE(image.find(L"drivers\\Kryvol13.sys"), std::wstring::npos) << std::string(image.begin(), image.end());
    EXPECT_EQ(Value(L"PostInstall"), 1u);
    EXPECT_EQ(Value(L"13"), 1u);

    SetReady(true);
    SetValue(L"PostInstall", 0);
    ASSERT_EQ(m_engine.Install(), RESULT_SUCCESS);
    EXPECT_EQ(Value(L"13"), 2u);
    EXPECT_EQ(Value(L"PostInstall"), 0u) << "a running driver needs no restart";

    ASSERT_EQ(m_engine.Uninstall(), RESULT_SUCCESS);
    EXPECT_EQ(Value(L"13"), 1u);
    EXPECT_TRUE(ServiceExists()) << "another installation still uses it";
    ASSERT_EQ(m_engine.Uninstall(), RESULT_SUCCESS);
    EXPECT_EQ(Value(L"13"), 0u);
    EXPECT_FALSE(ServiceExists());
}

// Install without rights or without the driver image: the code, "PostInstall" all the same,
// no count and no service.
TEST_F(EngineInstall, InstallRefused)
{
    SetReady(false);
    m_system.admin = false;
    EXPECT_EQ(m_engine.Install(), RESULT_ACCESSDENIED);
    EXPECT_EQ(Value(L"PostInstall"), 1u);
    EXPECT_EQ(Value(L"13"), 0u);
    EXPECT_FALSE(ServiceExists());

    m_system.admin = true;
    SetValue(L"PostInstall", 0);
    ASSERT_TRUE(DeleteFileW(m_image.c_str()));
    EXPECT_EQ(m_engine.Install(), RESULT_FILE_NOTFOUND);
    EXPECT_EQ(Value(L"PostInstall"), 1u);
    EXPECT_EQ(Value(L"13"), 0u);
    EXPECT_FALSE(ServiceExists());
}

// The last removal needs the rights to delete the service: without them nothing changes, so the
// removal can be repeated by someone who has them.
TEST_F(EngineInstall, UninstallChecksRightsBeforeTheCount)
{
    SetReady(false);
    ASSERT_EQ(m_engine.Install(), RESULT_SUCCESS);
    SetReady(true);
    m_system.admin = false;
    EXPECT_EQ(m_engine.Uninstall(), RESULT_ACCESSDENIED);
    EXPECT_EQ(Value(L"13"), 1u);
    EXPECT_TRUE(ServiceExists());

    // a drive that cannot be closed stops the removal before anything changes
    m_system.admin = true;
    const TStrW path = NewContainer(L"busy.kbn", L"pw");
    ASSERT_EQ(m_engine.Mount(L"Y:", path, TextPassword(L"pw"), 0), RESULT_SUCCESS);
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_UNMOUNT_RESULT", L"14");
    EXPECT_EQ(m_engine.Uninstall(), RESULT_DEVICE_INUSE);
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_UNMOUNT_RESULT", nullptr);
    EXPECT_EQ(Value(L"13"), 1u);
    EXPECT_TRUE(ServiceExists());

    ASSERT_EQ(m_engine.Uninstall(), RESULT_SUCCESS);
    EXPECT_FALSE(HasLetter(L'Y')) << "the drives are closed first";
    EXPECT_EQ(Value(L"13"), 0u);
    EXPECT_FALSE(ServiceExists());

    // without a running driver the count goes to 0 and any service stays
    SetReady(false);
    ASSERT_EQ(m_engine.Install(), RESULT_SUCCESS);
    SetValue(L"13", 3);
    EXPECT_EQ(m_engine.Uninstall(), RESULT_SUCCESS);
    EXPECT_EQ(Value(L"13"), 0u);
    EXPECT_TRUE(ServiceExists());
}

// CheckEngine: a working engine answers 0 whatever "PostInstall" says; a missing one clears it
// and says so when asked to; Windows 9x asks for the restart its new driver needs.
TEST_F(EngineInstall, CheckEngine)
{
    SetValue(L"PostInstall", 1);
    EXPECT_EQ(m_engine.CheckEngine(&m_ui, 1), RESULT_SUCCESS);
    EXPECT_EQ(Value(L"PostInstall"), 1u);
    EXPECT_TRUE(m_ui.errors.empty());

    SetReady(false);
    LiveEncryptionEngine::CLiveEncryptionEngine missing;
    EXPECT_EQ(missing.CheckEngine(&m_ui, 1), RESULT_NOT_INSTALLED);
    EXPECT_EQ(Value(L"PostInstall"), 0u);
    ASSERT_EQ(m_ui.errors.size(), 1u);
    EXPECT_EQ(m_ui.errors[0].first, L"IDS_Kryvol_ERR_NOTINSTALLED");
    EXPECT_EQ(m_ui.errors[0].second, 0);
    EXPECT_EQ(missing.CheckEngine(&m_ui, 0), RESULT_NOT_INSTALLED);
    EXPECT_EQ(m_ui.errors.size(), 1u) << "not asked to show it";

    CWindowsVersionScope nineX(WINVER_CODE_98);
    const struct { const char* name; bool yes; int result; DWORD postInstall; } rows[] = {
        {"restart now", true, RESULT_NEED_REBOOT, 0},
        {"not now: asked again next time", false, RESULT_USER_CANCELED, 1},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetValue(L"PostInstall", 1);
        m_ui.answers = {row.yes};
        m_ui.questions.clear();
        EXPECT_EQ(missing.CheckEngine(&m_ui, 1), row.result);
        EXPECT_EQ(Value(L"PostInstall"), row.postInstall);
        ASSERT_EQ(m_ui.questions.size(), 1u);
        EXPECT_EQ(m_ui.questions[0], L"IDS_MSG_NEEDREBOOT\n\nIDS_ASK_REBOOT");
    }
}

// InstallEngine: the question first, then rights, the setup program and its outcome.
TEST_F(EngineInstall, InstallEngine)
{
    SetReady(false);
    LiveEncryptionEngine::CLiveEncryptionEngine engine;
    engine.SetSystem(&m_system);
    const TStrW setup = MakeSlashPath((m_base + L"\\setup.exe").c_str());
    ASSERT_TRUE(PutFileBytes(SystemPath(setup).c_str(), "setup"));

    m_ui.answers = {false};
    EXPECT_EQ(engine.InstallEngine(&m_ui, setup, L"", L""), RESULT_USER_CANCELED);
    EXPECT_EQ(m_system.rightsChecks, 0) << "No comes before the rights";
    ASSERT_EQ(m_ui.questions.size(), 1u);
    EXPECT_EQ(m_ui.questions[0], L"IDS_Kryvol_ASK_INSTALLENGINE");

    const struct { const char* name; bool admin; const wchar_t* program; int runResult; bool setupInstalls;
                   int result; const wchar_t* error; int errorCode; } rows[] = {
        {"no rights", false, nullptr, 0, false, RESULT_ADMIN_REQUIRED, L"custom admin text", 0},
        {"no setup program", true, L"missing.exe", 0, false, RESULT_FILE_NOTFOUND, L"IDS_Kryvol_ERR_REDIST_NOT_FOUND", 0},
        {"setup does not start", true, nullptr, RESULT_ERROR, false, RESULT_ERROR, L"IDS_Kryvol_ERR_LAUNCH_REDIST", 1},
        {"setup installed nothing", true, nullptr, 0, false, RESULT_NOT_INSTALLED, L"IDS_Kryvol_ERR_SETUP_INCOMPLETE", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_ui.answers = {true};
        m_ui.errors.clear();
        m_system.admin = row.admin;
        m_system.runResult = row.runResult;
        m_system.runs.clear();
        const TStrW program = row.program ? MakeSlashPath((m_base + L"\\" + row.program).c_str()) : setup;
        EXPECT_EQ(engine.InstallEngine(&m_ui, program, L"question", L"custom admin text"), row.result);
        ASSERT_EQ(m_ui.errors.size(), 1u);
        EXPECT_EQ(m_ui.errors[0].first, row.error);
        EXPECT_EQ(m_ui.errors[0].second, row.errorCode);
    }

    // a setup program that ran Install: the restart question follows
    m_system.runResult = RESULT_SUCCESS;
    m_system.runs.clear();
    m_system.whileRunning = [] { SetValue(L"PostInstall", 1); };
    m_ui.answers = {true, true};
    m_ui.errors.clear();
    m_ui.questions.clear();
    EXPECT_EQ(engine.InstallEngine(&m_ui, setup, L"", L""), RESULT_NEED_REBOOT);
    EXPECT_TRUE(m_ui.errors.empty());
    ASSERT_EQ(m_system.runs.size(), 1u);
    EXPECT_EQ(m_system.runs[0].commandLine, L"\"" + SystemPath(setup) + L"\" ");
    EXPECT_FALSE(m_system.runs[0].hidden);
    ASSERT_EQ(m_ui.questions.size(), 2u);
    EXPECT_EQ(m_ui.questions[1], L"IDS_MSG_NEEDREBOOT\n\nIDS_ASK_REBOOT");
    EXPECT_EQ(Value(L"PostInstall"), 0u);
}

// The features' start routine: ready at once, or the restart carried out when the check asks
// for one.
TEST_F(EngineInstall, EnsureReady)
{
    LiveEncryptionEngine::CLiveEncryptionEngine ready;
    ready.SetSystem(&m_system);
    EXPECT_EQ(ready.GetEngine(), nullptr);
    EXPECT_EQ(ready.EnsureReady(&m_ui, 1), RESULT_SUCCESS);
    EXPECT_EQ(ready.GetEngine(), &ready);

    SetReady(false);
    CWindowsVersionScope nineX(WINVER_CODE_98);
    SetValue(L"PostInstall", 1);
    m_ui.answers = {true};
    LiveEncryptionEngine::CLiveEncryptionEngine restarting;
    restarting.SetSystem(&m_system);
    EXPECT_EQ(restarting.EnsureReady(&m_ui, 1), RESULT_NEED_REBOOT);
    EXPECT_EQ(m_system.restarts, 1);
}

} // namespace
} // namespace Velmorak
