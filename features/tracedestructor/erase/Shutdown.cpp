// Shutting Windows down.
#include "features/tracedestructor/erase/Shutdown.h"
#include "core/base/Result.h"
#include "core/system/WindowsVersion.h"
#include <windows.h>
#include <atomic>

namespace Velmorak {

namespace {

std::atomic<ShutdownFunction> g_shutdown{&ShutdownWindows};

using LookupPrivilegeValueFn = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, PLUID);
using OpenProcessTokenFn = BOOL(WINAPI*)(HANDLE, DWORD, PHANDLE);
using AdjustTokenPrivilegesFn = BOOL(WINAPI*)(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD);

} // namespace

int EnablePrivilege(const wchar_t* privilege)
{
    if (GetWindowsVersion() & 0x10000) // the 9x family knows no privileges
        return RESULT_SUCCESS;
    HMODULE advapi = LoadLibraryW(L"ADVAPI32.DLL");
    if (!advapi)
        return 20;
    auto lookup = reinterpret_cast<LookupPrivilegeValueFn>(
        reinterpret_cast<void*>(GetProcAddress(advapi, "LookupPrivilegeValueW")));
    auto open = reinterpret_cast<OpenProcessTokenFn>(reinterpret_cast<void*>(GetProcAddress(advapi, "OpenProcessToken")));
    auto adjust = reinterpret_cast<AdjustTokenPrivilegesFn>(
        reinterpret_cast<void*>(GetProcAddress(advapi, "AdjustTokenPrivileges")));
    int result = 21;
    if (lookup && open && adjust) {
        result = RESULT_ERROR;
        TOKEN_PRIVILEGES privileges = {};
        HANDLE token = nullptr;
        if (lookup(nullptr, privilege, &privileges.Privileges[0].Luid) &&
            open(GetCurrentProcess(), TOKEN_ALL_ACCESS, &token)) {
            privileges.PrivilegeCount = 1;
            privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            // AdjustTokenPrivileges succeeds also when it assigned nothing; that is a failure
            if (adjust(token, FALSE, &privileges, 0, nullptr, nullptr) && GetLastError() == ERROR_SUCCESS)
                result = RESULT_SUCCESS;
        }
        if (token)
            CloseHandle(token);
    }
    FreeLibrary(advapi);
    return result;
}

int ShutdownWindows()
{
    if (EnablePrivilege(L"SeShutdownPrivilege") != RESULT_SUCCESS)
        return RESULT_ERROR;
    return ExitWindowsEx(EWX_SHUTDOWN, 0) ? RESULT_SUCCESS : RESULT_ERROR;
}

ShutdownFunction SetShutdownFunction(ShutdownFunction function)
{
    return g_shutdown.exchange(function ? function : &ShutdownWindows);
}

int CallShutdown()
{
    return g_shutdown.load()();
}

} // namespace Velmorak
