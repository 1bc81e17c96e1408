// The one restart routine of the programs.
#include "core/system/Restart.h"
#include "core/system/KernelHandle.h"
#include "core/base/Result.h"
#include "core/system/WindowsVersion.h"
#include <atomic>

namespace Velmorak {

namespace {

std::atomic<ExitWindowsFunction> g_exitWindows{nullptr};

using LookupPrivilegeValueFn = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, PLUID);
using OpenProcessTokenFn = BOOL(WINAPI*)(HANDLE, DWORD, PHANDLE);
using AdjustTokenPrivilegesFn = BOOL(WINAPI*)(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD);

template <class F>
F Resolve(HMODULE module, const char* name)
{
    return reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name)));
}

} // namespace

int EnablePrivilege(const wchar_t* name)
{
    const DWORD version = GetWindowsVersion();
    if ((version & 0x10000) || !(version & 0x20000))
        return RESULT_SUCCESS;   // the 9x family has no privileges to enable
    HMODULE advapi = LoadLibraryW(L"ADVAPI32.DLL");
    if (!advapi)
        return RESULT_DLL_LOAD_FAILED;
    auto lookup = Resolve<LookupPrivilegeValueFn>(advapi, "LookupPrivilegeValueW");
    auto open = Resolve<OpenProcessTokenFn>(advapi, "OpenProcessToken");
    auto adjust = Resolve<AdjustTokenPrivilegesFn>(advapi, "AdjustTokenPrivileges");
    int result = RESULT_DLL_FUNCTION_LOAD_FAILED;
    if (lookup && open && adjust) {
        result = RESULT_ERROR;
        TOKEN_PRIVILEGES privileges = {};
        HANDLE opened = nullptr;
        if (lookup(nullptr, name, &privileges.Privileges[0].Luid) &&
            open(GetCurrentProcess(), TOKEN_ALL_ACCESS, &opened)) {
            const CKernelHandle token(opened);
            privileges.PrivilegeCount = 1;
            privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            // the adjustment also succeeds when the token lacks the privilege and nothing changed
            SetLastError(ERROR_SUCCESS);
            if (adjust(token.Get(), FALSE, &privileges, 0, nullptr, nullptr) && GetLastError() == ERROR_SUCCESS)
                result = RESULT_SUCCESS;
        }
    }
    FreeLibrary(advapi);
    return result;
}

int RestartWindows()
{
    if (int privilege = EnablePrivilege(L"SeShutdownPrivilege"))
        return privilege;
    const ExitWindowsFunction replaced = g_exitWindows.load();
    const BOOL accepted = replaced ? replaced(EWX_REBOOT, 0) : ExitWindowsEx(EWX_REBOOT, 0);
    return accepted ? RESULT_SUCCESS : RESULT_ERROR;
}

ExitWindowsFunction SetExitWindowsFunction(ExitWindowsFunction function)
{
    return g_exitWindows.exchange(function);
}

} // namespace Velmorak
