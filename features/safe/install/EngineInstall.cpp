// Installation and removal of the engine's driver, and the questions around it.
#include "features/safe/install/EngineInstall.h"
#include "features/safe/install/DriverService.h"
#include "features/safe/interface/EngineSystem.h"
#include "features/safe/interface/ILiveEncryptionEngine.h"
#include "core/system/ProcessStart.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/system/WindowsVersion.h"
#include "product/ui/UI.h"
#include <windows.h>

namespace Velmorak {
namespace LiveEncryptionEngine {

const wchar_t kEngineRegistryPath[] = L"Software/ACLEngine";
const wchar_t kInstallCountValue[] = L"13";
const wchar_t kPostInstallValue[] = L"PostInstall";
const wchar_t kDriverServiceName[] = L"Kryvol_13_DRIVER";
const wchar_t kDriverImageName[] = L"Kryvol13.sys";

namespace {

const wchar_t kDriverDisplayName[] = L"Velmorak Live Encryption Engine 13 [Driver]";

bool IsNineX()
{
    return GetWindowsPlatform() == 0x10000;
}

bool IsNT()
{
    return GetWindowsPlatform() == 0x20000;
}

// Only a real Yes: a UI service that cannot ask answers with an error code, never with consent.
bool AnsweredYes(int answer)
{
    return answer == 1;
}

void WriteEngineValue(const wchar_t* name, DWORD value)
{
    // Without rights to HKEY_LOCAL_MACHINE the value stays; the next check finds the state as it is.
    (void)RegistryWriteDWORD(HKEY_LOCAL_MACHINE, kEngineRegistryPath, name, value);
}

// The restart question; RESULT_NEED_REBOOT when the user agreed, else RESULT_USER_CANCELED
// ("PostInstall" stays, so the question comes again).
int AskForRestart(CUI* ui)
{
    const TStrW text = ui->LoadString(L"IDS_MSG_NEEDREBOOT") + L"\n\n" + ui->LoadString(L"IDS_ASK_REBOOT");
    if (!AnsweredYes(ui->AskYesNo(text, 1, nullptr, 0)))
        return RESULT_USER_CANCELED;
    WriteEngineValue(kPostInstallValue, 0);
    return RESULT_NEED_REBOOT;
}

} // namespace

DWORD ReadEngineValue(const wchar_t* name)
{
    DWORD value = 0;
    return RegistryReadDWORD(HKEY_LOCAL_MACHINE, kEngineRegistryPath, name, value) == RESULT_SUCCESS ? value : 0;
}

void IncrementEngineInstallCount()
{
    WriteEngineValue(kInstallCountValue, ReadEngineValue(kInstallCountValue) + 1);
}

void DecrementEngineInstallCount()
{
    const DWORD count = ReadEngineValue(kInstallCountValue);
    WriteEngineValue(kInstallCountValue, count > 0 ? count - 1 : 0);
}

int InstallEngineDriverService()
{
    const TStrW image = GetWindowsSystemDir() + L"drivers/" + kDriverImageName;
    if (!IsFile(image))
        return RESULT_FILE_NOTFOUND;
    return CreateAndStartService(kDriverServiceName, kDriverDisplayName, MakeBackslashPath(image),
                                 SERVICE_KERNEL_DRIVER, SERVICE_SYSTEM_START);
}

int InstallEngineDriver(ILiveEncryptionEngine& engine, CEngineSystem& system)
{
    engine.Log(L"Velmorak::LiveEncryptionEngine::CLiveEncryptionEngineImpl::Install");
    if (engine.IsDriverReady()) {
        IncrementEngineInstallCount();
        return RESULT_SUCCESS;
    }
    int result = RESULT_ERROR;
    if (IsNineX()) {
        WriteEngineValue(kPostInstallValue, 1);
        result = RESULT_SUCCESS;
    } else if (IsNT()) {
        if (!system.IsUserAdmin()) {
            result = RESULT_ACCESSDENIED;
        } else {
            const int service = InstallEngineDriverService();
            // Install's callers know these three; the service codes all mean "not made".
            result = service == RESULT_SUCCESS || service == RESULT_FILE_NOTFOUND ? service : RESULT_ERROR;
        }
        // set on failure too: the setup program's caller tells "ran" from "never ran" by it
        WriteEngineValue(kPostInstallValue, 1);
    }
    if (result != RESULT_SUCCESS)
        return result;
    IncrementEngineInstallCount();
    engine.Log(L"Install success");
    return RESULT_SUCCESS;
}

int UninstallEngineDriver(ILiveEncryptionEngine& engine, CEngineSystem& system)
{
    engine.Log(L"Velmorak::LiveEncryptionEngine::CLiveEncryptionEngineImpl::Uninstall");
    if (!engine.IsDriverReady()) {
        WriteEngineValue(kInstallCountValue, 0);
        return RESULT_SUCCESS;
    }
    const int unmounted = engine.UnmountAll();
    if (unmounted != RESULT_SUCCESS)
        return unmounted;
    // The last installation takes the service with it, which needs the rights: asked before the
    // count moves, so a refused removal leaves everything as it was.
    const bool last = ReadEngineValue(kInstallCountValue) <= 1;
    if (last && IsNT()) {
        if (!system.IsUserAdmin())
            return RESULT_ACCESSDENIED;
        (void)DeleteNamedService(kDriverServiceName);   // one that stays does no harm with no user left
    }
    DecrementEngineInstallCount();
    engine.Log(L"Uninstall success");
    return RESULT_SUCCESS;
}

int CheckEngineInstallation(ILiveEncryptionEngine& engine, CUI* ui, int showError)
{
    const int initialised = engine.Initialize();
    if (initialised == RESULT_SUCCESS)
        return RESULT_SUCCESS;
    if (ReadEngineValue(kPostInstallValue) == 0) {
        if (initialised != RESULT_NOT_INSTALLED)
            return initialised;
    } else if (IsNineX() && !engine.IsDriverReady()) {
        // Windows 9x loads the new driver only with the next start
        return AskForRestart(ui);
    } else {
        WriteEngineValue(kPostInstallValue, 0);
    }
    if (showError)
        ui->ErrorDlg(ui->LoadString(L"IDS_Kryvol_ERR_NOTINSTALLED"), 0);
    return RESULT_NOT_INSTALLED;
}

int RunEngineSetup(ILiveEncryptionEngine& engine, CEngineSystem& system, CUI* ui, TStrW setupProgram,
                   TStrW question, TStrW adminText)
{
    const int checked = CheckEngineInstallation(engine, ui, 0);
    if (checked != RESULT_NOT_INSTALLED)
        return checked;
    if (question.IsEmpty())
        question = ui->LoadString(L"IDS_Kryvol_ASK_INSTALLENGINE");
    if (adminText.IsEmpty())
        adminText = ui->LoadString(L"IDS_Kryvol_ERR_SETUP_ADMIN_REQUIRED");
    if (!AnsweredYes(ui->AskYesNo(question, 1, nullptr, 0)))
        return RESULT_USER_CANCELED;
    if (!system.IsUserAdmin()) {
        ui->ErrorDlg(adminText, 0);
        return RESULT_ADMIN_REQUIRED;
    }
    if (!IsFile(setupProgram)) {
        ui->ErrorDlg(ui->LoadString(L"IDS_Kryvol_ERR_REDIST_NOT_FOUND"), 0);
        return RESULT_FILE_NOTFOUND;
    }
    TStrW command;
    int launched = MakeCommandLine(setupProgram, nullptr, command);
    if (launched == RESULT_SUCCESS)
        launched = system.RunAndWait(command + L" ", false);   // the setup takes no arguments
    if (launched != RESULT_SUCCESS) {
        ui->ErrorDlg(ui->LoadString(L"IDS_Kryvol_ERR_LAUNCH_REDIST"), launched);
        return launched;
    }
    if (ReadEngineValue(kPostInstallValue) == 0) {
        // the setup program ended without installing the driver
        ui->ErrorDlg(ui->LoadString(L"IDS_Kryvol_ERR_SETUP_INCOMPLETE"), 0);
        return RESULT_NOT_INSTALLED;
    }
    (void)engine.Initialize();   // after a restart the engine is found ready
    return AskForRestart(ui);
}

} // namespace LiveEncryptionEngine
} // namespace Velmorak
