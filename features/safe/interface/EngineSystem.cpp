// The real system behind the engine wrapper.
#include "features/safe/interface/EngineSystem.h"
#include "core/base/Result.h"
#include "core/system/CurrentUser.h"
#include "core/system/ProcessRun.h"
#include "core/system/WindowsVersion.h"
#include <windows.h>

namespace Velmorak {
namespace LiveEncryptionEngine {

int CEngineSystem::RunAndWait(const wchar_t* commandLine, bool hidden)
{
    CProcessRunOptions options;
    options.hidden = hidden;
    DWORD exitCode = 0;
    return RunProcessAndWait(commandLine, options, &exitCode, false);
}

bool CEngineSystem::IsUserAdmin()
{
    return Velmorak::IsUserAdmin();
}

int CEngineSystem::RestartWindows()
{
    if (!IsWindowsNT())
        return ExitWindowsEx(EWX_REBOOT, 0) ? RESULT_SUCCESS : RESULT_ERROR;
    HANDLE token = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_ADJUST_PRIVILEGES | TOKEN_QUERY, &token))
        return RESULT_ERROR;
    TOKEN_PRIVILEGES privileges = {};
    privileges.PrivilegeCount = 1;
    privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
    const bool found = LookupPrivilegeValueW(nullptr, L"SeShutdownPrivilege", &privileges.Privileges[0].Luid) != FALSE;
    // AdjustTokenPrivileges succeeds without enabling anything when the token lacks the right
    const bool enabled = found && AdjustTokenPrivileges(token, FALSE, &privileges, 0, nullptr, nullptr) &&
                         GetLastError() == ERROR_SUCCESS;
    CloseHandle(token);
    if (!enabled)
        return RESULT_ERROR;
    return ExitWindowsEx(EWX_REBOOT, 0) ? RESULT_SUCCESS : RESULT_ERROR;
}

CEngineSystem& GetDefaultEngineSystem()
{
    static CEngineSystem system;
    return system;
}

} // namespace LiveEncryptionEngine
} // namespace Velmorak
