// Shutting Windows down.
#include "features/shredder/wizards/ShredderSystem.h"
#include <windows.h>

namespace Velmorak::Shredder {

namespace {

using LookupFn = BOOL(WINAPI*)(LPCWSTR, LPCWSTR, PLUID);
using OpenTokenFn = BOOL(WINAPI*)(HANDLE, DWORD, PHANDLE);
using AdjustFn = BOOL(WINAPI*)(HANDLE, BOOL, PTOKEN_PRIVILEGES, DWORD, PTOKEN_PRIVILEGES, PDWORD);

int EnablePrivilege(const wchar_t* name)
{
    OSVERSIONINFOW version = {};
    version.dwOSVersionInfoSize = sizeof(version);
    if (GetVersionExW(&version) && version.dwPlatformId != VER_PLATFORM_WIN32_NT)
        return 0; // the 95 line has no privileges
    HMODULE advapi = LoadLibraryW(L"advapi32.dll");
    if (!advapi)
        return 20;
    auto lookup = reinterpret_cast<LookupFn>(reinterpret_cast<void*>(GetProcAddress(advapi, "LookupPrivilegeValueW")));
    auto open = reinterpret_cast<OpenTokenFn>(reinterpret_cast<void*>(GetProcAddress(advapi, "OpenProcessToken")));
    auto adjust = reinterpret_cast<AdjustFn>(reinterpret_cast<void*>(GetProcAddress(advapi, "AdjustTokenPrivileges")));
    int result = 21;
    if (lookup && open && adjust) {
        result = 1;
        TOKEN_PRIVILEGES privileges = {};
        HANDLE token = nullptr;
        if (lookup(nullptr, name, &privileges.Privileges[0].Luid) &&
            open(GetCurrentProcess(), TOKEN_ALL_ACCESS, &token)) {
            privileges.PrivilegeCount = 1;
            privileges.Privileges[0].Attributes = SE_PRIVILEGE_ENABLED;
            if (adjust(token, FALSE, &privileges, 0, nullptr, nullptr) && GetLastError() == ERROR_SUCCESS)
                result = 0;
            CloseHandle(token);
        }
    }
    FreeLibrary(advapi);
    return result;
}

int ShutdownForReal()
{
    const int privilege = EnablePrivilege(L"SeShutdownPrivilege");
    if (privilege != 0)
        return privilege;
    return ExitWindowsEx(EWX_SHUTDOWN, 0) == TRUE ? 0 : 1;
}

ShutdownFunction s_shutdown = ShutdownForReal;

} // namespace

int ShutdownWindows()
{
    return s_shutdown();
}

ShutdownFunction SetShutdownFunction(ShutdownFunction function)
{
    ShutdownFunction previous = s_shutdown;
    s_shutdown = function ? function : ShutdownForReal;
    return previous;
}

} // namespace Velmorak::Shredder
