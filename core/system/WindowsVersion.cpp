// Reading the Windows version and mapping it to the suite's version codes.
#include "core/system/WindowsVersion.h"

namespace Velmorak {

namespace {

// The code CWindowsVersionScope makes GetWindowsVersion answer; -1 for none.
int s_versionOverride = -1;

int Windows95LineCode(DWORD major, DWORD minor, wchar_t second)
{
    if (major != 4)
        return 0;
    switch (minor) {
    case 0: return WINVER_CODE_95 + (second == 0x43 ? 1 : 0);
    case 10: return WINVER_CODE_98 + (second == 0x41 ? 1 : 0);
    case 90: return WINVER_CODE_ME;
    default: return 0;
    }
}

int NtLineCode(DWORD major, DWORD minor, int suiteMask)
{
    if (major == 3)
        return WINVER_CODE_NT3;
    if (major == 4)
        return WINVER_CODE_NT4;
    if (major == 5 && minor == 0)
        return WINVER_CODE_2000;
    if (major == 5 && minor == 1) {
        if (suiteMask < 0)
            return 0;
        return (suiteMask & VER_SUITE_PERSONAL) ? WINVER_CODE_XP_HOME : WINVER_CODE_XP_PRO;
    }
    if (major == 5 && minor == 2)
        return WINVER_CODE_2003;
    // Everything newer still has to compare as "XP or later": returning 0 here would switch
    // whole branches off on every current Windows.
    if (major < 5)
        return 0;
    return 0x20000 | int(major > 0xFF ? 0xFF : major) << 8 | int(minor > 0xFF ? 0xFF : minor);
}

// RtlGetVersion reports the real version; GetVersionExW tells programs without a
// compatibility manifest that Windows 8.1 and later are 8 (6.2).
bool QueryVersion(OSVERSIONINFOEXW& info)
{
    ZeroMemory(&info, sizeof(info));
    info.dwOSVersionInfoSize = sizeof(info);
    using RtlGetVersionFunc = LONG(WINAPI*)(OSVERSIONINFOEXW*);
    HMODULE ntdll = GetModuleHandleW(L"ntdll.dll");
    auto rtlGetVersion = ntdll ? reinterpret_cast<RtlGetVersionFunc>(
                                     reinterpret_cast<void*>(GetProcAddress(ntdll, "RtlGetVersion")))
                               : nullptr;
    if (rtlGetVersion && rtlGetVersion(&info) == 0)
        return true;
    if (GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)))
        return true;
    // systems before NT 4 SP6 know only the short structure
    info.dwOSVersionInfoSize = sizeof(OSVERSIONINFOW);
    return GetVersionExW(reinterpret_cast<OSVERSIONINFOW*>(&info)) != FALSE;
}

} // namespace

int WindowsVersionCode(DWORD platform, DWORD major, DWORD minor, const wchar_t* servicePack, int suiteMask)
{
    if (platform == VER_PLATFORM_WIN32_WINDOWS) {
        wchar_t second = servicePack && servicePack[0] ? servicePack[1] : 0;
        return Windows95LineCode(major, minor, second);
    }
    if (platform == VER_PLATFORM_WIN32_NT)
        return NtLineCode(major, minor, suiteMask);
    return 0;
}

int GetWindowsVersion()
{
    if (s_versionOverride != -1)
        return s_versionOverride;
    OSVERSIONINFOEXW info;
    if (!QueryVersion(info))
        return 0;
    bool suiteKnown = info.dwOSVersionInfoSize == sizeof(OSVERSIONINFOEXW);
    return WindowsVersionCode(info.dwPlatformId, info.dwMajorVersion, info.dwMinorVersion,
                              info.szCSDVersion, suiteKnown ? info.wSuiteMask : -1);
}

bool IsWindowsXP()
{
    int code = GetWindowsVersion();
    return code == WINVER_CODE_XP_HOME || code == WINVER_CODE_XP_PRO;
}

TStrW WindowsVersionName(int code)
{
    static const struct { int code; const wchar_t* name; } names[] = {
        {WINVER_CODE_95, L"Windows 95"},          {WINVER_CODE_95_OSR2, L"Windows 95 OSR2"},
        {WINVER_CODE_98, L"Windows 98"},          {WINVER_CODE_98_SE, L"Windows 98 SE"},
        {WINVER_CODE_ME, L"Windows Me"},          {WINVER_CODE_NT3, L"Windows NT 3"},
        {WINVER_CODE_NT4, L"Windows NT 4"},       {WINVER_CODE_2000, L"Windows 2000"},
        {WINVER_CODE_XP_HOME, L"Windows XP Home"}, {WINVER_CODE_XP_PRO, L"Windows XP Professional"},
    };
    for (const auto& entry : names) {
        if (entry.code == code)
            return TStrW(entry.name);
    }
    return TStrW(L"Unknown Windows");
}

TStrW WindowsPlatformName(int code)
{
    if (code & 0x10000)
        return TStrW(L"Windows 95/98/ME");
    if (code & 0x20000)
        return TStrW(L"Windows NT/2000/XP");
    return TStrW(L"Unknown Windows Platform");
}

TStrW GetWindowsVersionString()
{
    return WindowsVersionName(GetWindowsVersion());
}

TStrW GetWindowsPlatformString()
{
    return WindowsPlatformName(GetWindowsVersion());
}

int GetWindowsPlatform()
{
    int code = GetWindowsVersion();
    return (code & 0x10000) ? 0x10000 : (code & 0x20000);
}

bool IsWindowsNT()
{
    int code = GetWindowsVersion();
    return (code & 0x20000) && !(code & 0x10000);
}

CWindowsVersionScope::CWindowsVersionScope(int code) : m_previous(s_versionOverride)
{
    s_versionOverride = code;
}

CWindowsVersionScope::~CWindowsVersionScope()
{
    s_versionOverride = m_previous;
}

} // namespace Velmorak
