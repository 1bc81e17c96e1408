// Bringing the engine's driver into service and out of it again: the driver service, the
// machine-wide install count, and the product side that asks the user to install the engine and
// to restart.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

class CUI;

namespace LiveEncryptionEngine {

class CEngineSystem;
class ILiveEncryptionEngine;

// HKEY_LOCAL_MACHINE; DWORD values, a missing one reads 0. Other installations of the engine use
// them too.
extern const wchar_t kEngineRegistryPath[];    // "Software/ACLEngine"
extern const wchar_t kInstallCountValue[];     // "13": how many installations use the engine
extern const wchar_t kPostInstallValue[];      // "PostInstall": installed, a restart may be due
extern const wchar_t kDriverServiceName[];     // "Kryvol_13_DRIVER"
extern const wchar_t kDriverImageName[];       // "Kryvol13.sys", in the system's drivers folder

// Install: 0 (the count rose), RESULT_ACCESSDENIED without administrator rights,
// RESULT_FILE_NOTFOUND without the driver image, RESULT_ERROR when the service could not be
// made. "PostInstall" is set on every road but the one where the driver runs already.
[[nodiscard]] int InstallEngineDriver(ILiveEncryptionEngine& engine, CEngineSystem& system);
// Uninstall: 0; RESULT_ACCESSDENIED (nothing changed) when the last installation would go
// without the rights to delete the service; or the code of the first drive that could not be
// unmounted (nothing changed).
[[nodiscard]] int UninstallEngineDriver(ILiveEncryptionEngine& engine, CEngineSystem& system);
// CheckEngine: 0 ready, RESULT_NOT_INSTALLED, RESULT_NEED_REBOOT (Windows 9x after the
// installation, the user agreed) or RESULT_USER_CANCELED.
[[nodiscard]] int CheckEngineInstallation(ILiveEncryptionEngine& engine, CUI* ui, int showError);
// InstallEngine: runs the engine's setup program after asking the user.
[[nodiscard]] int RunEngineSetup(ILiveEncryptionEngine& engine, CEngineSystem& system, CUI* ui,
                                 TStrW setupProgram, TStrW question, TStrW adminText);

void IncrementEngineInstallCount();
void DecrementEngineInstallCount();
DWORD ReadEngineValue(const wchar_t* name);
// 0, RESULT_FILE_NOTFOUND or a RESULT_SERVICE_* code (DriverService.h).
[[nodiscard]] int InstallEngineDriverService();

} // namespace LiveEncryptionEngine
} // namespace Velmorak
