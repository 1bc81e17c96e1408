// The Windows version as one code that callers compare: 0x1xxxx the 95 line, 0x2xxxx the NT
// line, ascending within a line.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

enum : int {
    WINVER_CODE_95 = 0x10032,
    WINVER_CODE_95_OSR2 = 0x10033,
    WINVER_CODE_98 = 0x10050,
    WINVER_CODE_98_SE = 0x10051,
    WINVER_CODE_ME = 0x1005A,
    WINVER_CODE_NT3 = 0x20003,
    WINVER_CODE_NT4 = 0x20004,
    WINVER_CODE_2000 = 0x20005,
    WINVER_CODE_XP_HOME = 0x2003C,
    WINVER_CODE_XP_PRO = 0x2003D,
    WINVER_CODE_2003 = 0x20041,
    // NT versions after 5.2 are 0x20000 | major << 8 | minor: Vista 0x20600, 7 0x20601,
    // 8 0x20602, 8.1 0x20603, 10 and 11 0x20A00, all above the listed codes.
    WINVER_CODE_VISTA = 0x20600,
    WINVER_CODE_10 = 0x20A00,
};

// The code of a reported version: platform and version numbers as in OSVERSIONINFO, the
// service-pack text (its second character tells OSR2 and SE apart), the suite mask (only
// consulted for 5.1; a negative mask means it could not be read). 0 for what none fits.
[[nodiscard]] int WindowsVersionCode(DWORD platform, DWORD major, DWORD minor, const wchar_t* servicePack, int suiteMask);
// The code of the running system; 0 when it cannot be read.
[[nodiscard]] int GetWindowsVersion();
// Windows XP Home or Professional (not the 64-bit edition, which reports 5.2).
bool IsWindowsXP();

// Display names of a code: the version ("Windows 98 SE"; "Unknown Windows" for every code not
// in the suite's table, among them Server 2003 and everything newer) and its line ("Windows
// 95/98/ME", "Windows NT/2000/XP", "Unknown Windows Platform").
TStrW WindowsVersionName(int code);
TStrW WindowsPlatformName(int code);
// The same for the running system.
TStrW GetWindowsVersionString();
TStrW GetWindowsPlatformString();
// 0x10000 on the 95 line, 0x20000 on the NT line, else 0.
[[nodiscard]] int GetWindowsPlatform();
bool IsWindowsNT();

// Makes GetWindowsVersion answer the given code while it lives, so that the branches for
// systems no test prefix runs (the 95 line above all) are reached through the same code path.
// Process-wide; tests only, one at a time.
class CWindowsVersionScope {
public:
    explicit CWindowsVersionScope(int code);
    ~CWindowsVersionScope();
    CWindowsVersionScope(const CWindowsVersionScope&) = delete;
    CWindowsVersionScope& operator=(const CWindowsVersionScope&) = delete;

private:
    int m_previous;
};

} // namespace Velmorak
