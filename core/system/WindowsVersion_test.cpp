// Tests of the Windows version codes: the mapping as a table, and the code of the running
// system. The second run of the Version tests happens in a prefix reporting Windows 10.
#include "core/system/WindowsVersion.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cstring>

using namespace Velmorak;

TEST(WindowsVersion, CodesOfReportedVersions)
{
    const DWORD w9x = VER_PLATFORM_WIN32_WINDOWS, nt = VER_PLATFORM_WIN32_NT;
    const struct { const char* name; DWORD platform, major, minor; const wchar_t* sp; int suite, code; } rows[] = {
        {"95", w9x, 4, 0, L"", 0, 0x10032},
        {"95 OSR2", w9x, 4, 0, L" C", 0, 0x10033},
        {"98", w9x, 4, 10, L"", 0, 0x10050},
        {"98 SE", w9x, 4, 10, L" A", 0, 0x10051},
        {"Me", w9x, 4, 90, L"", 0, 0x1005A},
        {"95 line, unknown minor", w9x, 4, 20, L"", 0, 0},
        {"95 line, other major", w9x, 5, 0, L"", 0, 0},
        {"NT 3.51", nt, 3, 51, L"", 0, 0x20003},
        {"NT 4", nt, 4, 0, L"Service Pack 6", 0, 0x20004},
        {"2000", nt, 5, 0, L"", 0, 0x20005},
        {"XP Home", nt, 5, 1, L"", VER_SUITE_PERSONAL, 0x2003C},
        {"XP Professional", nt, 5, 1, L"Service Pack 3", 0, 0x2003D},
        {"XP, suite unknown", nt, 5, 1, L"", -1, 0},
        {"Server 2003 and XP x64", nt, 5, 2, L"", 0, 0x20041},
        {"Vista", nt, 6, 0, L"", 0, 0x20600},
        {"7", nt, 6, 1, L"", 0, 0x20601},
        {"8", nt, 6, 2, L"", 0, 0x20602},
        {"8.1", nt, 6, 3, L"", 0, 0x20603},
        {"10 and 11", nt, 10, 0, L"", 0, 0x20A00},
        {"Win32s", VER_PLATFORM_WIN32s, 3, 10, L"", 0, 0},
        {"null service pack", w9x, 4, 0, nullptr, 0, 0x10032},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(WindowsVersionCode(row.platform, row.major, row.minor, row.sp, row.suite), row.code);
    }
}

TEST(WindowsVersion, NewerSystemsCompareAsLaterThanXP)
{
    // callers test "code > 0x2003B" for XP or later and "code > 0x20004" for 2000 or later
    const DWORD versions[][2] = {{5, 2}, {6, 0}, {6, 1}, {6, 2}, {6, 3}, {10, 0}, {11, 0}};
    int previous = 0x2003D;
    for (const auto& v : versions) {
        int code = WindowsVersionCode(VER_PLATFORM_WIN32_NT, v[0], v[1], L"", 0);
        EXPECT_GT(code, previous) << v[0] << "." << v[1];
        EXPECT_EQ(code & 0xF0000, 0x20000);
        previous = code;
    }
}

TEST(WindowsVersion, RunningSystem)
{
    const char* winver = getenv("VELMORAK_WINVER");
    int expected;
    if (winver && strcmp(winver, "win10") == 0)
        expected = WINVER_CODE_10;
    else
        expected = sizeof(void*) == 8 ? WINVER_CODE_2003 : WINVER_CODE_XP_PRO;   // XP x64 reports 5.2
    EXPECT_EQ(GetWindowsVersion(), expected);
    EXPECT_EQ(IsWindowsXP(), expected == WINVER_CODE_XP_PRO);
}

TEST(WindowsVersion, DisplayNames)
{
    const struct { int code; const wchar_t* version; const wchar_t* platform; } rows[] = {
        {0x10032, L"Windows 95", L"Windows 95/98/ME"},
        {0x10033, L"Windows 95 OSR2", L"Windows 95/98/ME"},
        {0x10050, L"Windows 98", L"Windows 95/98/ME"},
        {0x10051, L"Windows 98 SE", L"Windows 95/98/ME"},
        {0x1005A, L"Windows Me", L"Windows 95/98/ME"},
        {0x20003, L"Windows NT 3", L"Windows NT/2000/XP"},
        {0x20004, L"Windows NT 4", L"Windows NT/2000/XP"},
        {0x20005, L"Windows 2000", L"Windows NT/2000/XP"},
        {0x2003C, L"Windows XP Home", L"Windows NT/2000/XP"},
        {0x2003D, L"Windows XP Professional", L"Windows NT/2000/XP"},
        // Server 2003 and everything newer is outside the table, but still on the NT line.
        {0x20041, L"Unknown Windows", L"Windows NT/2000/XP"},
        {0x20A00, L"Unknown Windows", L"Windows NT/2000/XP"},
        {0, L"Unknown Windows", L"Unknown Windows Platform"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << std::hex << row.code);
        EXPECT_EQ(WindowsVersionName(row.code), row.version);
        EXPECT_EQ(WindowsPlatformName(row.code), row.platform);
        CWindowsVersionScope scope(row.code);
        EXPECT_EQ(GetWindowsVersionString(), row.version);
        EXPECT_EQ(GetWindowsPlatformString(), row.platform);
        EXPECT_EQ(GetWindowsPlatform(), row.code & 0x10000 ? 0x10000 : row.code & 0x20000);
        EXPECT_EQ(IsWindowsNT(), (row.code & 0x20000) != 0);
    }
    // The scope ends with the running system's code again.
    EXPECT_NE(GetWindowsVersion(), 0);
    EXPECT_TRUE(IsWindowsNT());
}
