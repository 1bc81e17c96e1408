// The stub's view of the system and its registry access, through the real Win32 calls.
#include "sfx/common/SfxRegistry.h"
#include "sfx/common/SfxSystem.h"
#include "sfx/testing/SfxTesting.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <shlwapi.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::Sfx;

TEST(SfxSystem, WindowsVersions)
{
    // The service text's second character marks the second editions of 95 and 98.
    const struct {
        DWORD platform, major, minor;
        const char* service;
        WORD suite;
        unsigned long version;
    } rows[] = {
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, " A ", 0, 0x10032},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 0, " C ", 0, 0x10033},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, "", 0, 0x10050},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 10, " A ", 0, 0x10051},
        {VER_PLATFORM_WIN32_WINDOWS, 4, 90, " ", 0, 0x1005A},
        {VER_PLATFORM_WIN32_NT, 3, 51, "", 0, 0x20003},
        {VER_PLATFORM_WIN32_NT, 4, 0, "Service Pack 6", 0, 0x20004},
        {VER_PLATFORM_WIN32_NT, 5, 0, "", 0, 0x20005},
        {VER_PLATFORM_WIN32_NT, 5, 1, "", VER_SUITE_PERSONAL, 0x2003C},
        {VER_PLATFORM_WIN32_NT, 5, 1, "Service Pack 3", 0, 0x2003D},
        {VER_PLATFORM_WIN32_NT, 5, 2, "", 0, 0},   // Server 2003 and XP x64
        {VER_PLATFORM_WIN32_NT, 10, 0, "", 0, 0},
        {VER_PLATFORM_WIN32s, 3, 10, "", 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << row.major << "." << row.minor << " '" << row.service << "'");
        OSVERSIONINFOEXA info = {};
        info.dwPlatformId = row.platform;
        info.dwMajorVersion = row.major;
        info.dwMinorVersion = row.minor;
        lstrcpynA(info.szCSDVersion, row.service, sizeof(info.szCSDVersion));
        info.wSuiteMask = row.suite;
        EXPECT_EQ(WindowsVersionOf(info), row.version);
    }
    // the prefixes of the suite report the NT line
    EXPECT_FALSE(IsWindows9x());
    EXPECT_FALSE(IsWindowsNT4());
}

TEST(SfxSystem, FoldersPathsAndLibraries)
{
    CSfxScratch scratch;
    const CSfxString module = GetModulePath();
    EXPECT_TRUE(FileExists(module));
    EXPECT_STREQ(GetModuleFolder() + GetModuleName(), module);
    EXPECT_TRUE(FileExists(GetSystemDir() + "kernel32.dll"));
    const struct {
        const char* drive;
        bool real, cdrom, removable;
    } drives[] = {
        {"C:", true, false, false},
        {"C", false, false, false},
        {"C:/", false, false, false},   // a drive is a letter and ':'
        {"", false, false, false},
    };
    for (const auto& row : drives) {
        SCOPED_TRACE(row.drive);
        EXPECT_EQ(IsDriveReal(row.drive), row.real);
        EXPECT_EQ(IsDriveCDROM(row.drive), row.cdrom);
        EXPECT_EQ(IsDriveRemovable(row.drive), row.removable);
    }

    // the current folder in '/' form; a missing folder is refused and changes nothing
    const CSfxString before = GetCurrentDir();
    ASSERT_TRUE(before.EndsWith('/'));
    EXPECT_EQ(SetCurrentDir(scratch.Path()), RESULT_SUCCESS);
    EXPECT_EQ(GetCurrentDir().CompareNoCase(scratch.Path()), 0) << GetCurrentDir().c_str();
    EXPECT_EQ(SetCurrentDir(scratch.Path() + "missing/"), RESULT_DIRECTORY_NOTFOUND);
    EXPECT_EQ(GetCurrentDir().CompareNoCase(scratch.Path()), 0);
    ASSERT_EQ(SetCurrentDir(before), RESULT_SUCCESS);

    // a long name with a blank has a short form that names the same file
    const std::string longName = scratch / "a rather long folder/with a long file name.text";
    ASSERT_EQ(CreateFolder((scratch / "a rather long folder/").c_str()), RESULT_SUCCESS);
    ASSERT_TRUE(PutBytes(longName, "short"));
    const CSfxString shortPath = GetShortPath(longName.c_str());
    EXPECT_LT(shortPath.Find(' ', GetTempDir().GetLength()), 0) << shortPath.c_str();
    EXPECT_EQ(shortPath.Find('\\'), -1) << "'/' form";
    EXPECT_EQ(GetBytes(shortPath.c_str()), "short");
    const std::string missing = scratch / "not there at all.text";
    EXPECT_STREQ(GetShortPath(missing.c_str()), missing.c_str());

    // A library is loaded from its own folder, and the current folder comes back afterwards.
    CSfxLibrary library;
    EXPECT_EQ(library.LoadLibraryFrom((scratch / "none.dll").c_str()), RESULT_FILE_NOTFOUND);
    ASSERT_TRUE(PutBytes(scratch / "text.dll", "not a library"));
    EXPECT_EQ(library.LoadLibraryFrom((scratch / "text.dll").c_str()), RESULT_DLL_LOAD_FAILED);
    EXPECT_EQ(GetCurrentDir().CompareNoCase(before), 0);
    const CSfxString probe = GetModuleFolder() + "sfxprobe/sfxprobe_outer.dll";
    ASSERT_TRUE(FileExists(probe)) << probe.c_str();
    EXPECT_EQ(LoadLibraryA(ToWindowsPath(probe)), nullptr) << "its companion is found only beside it";
    ASSERT_EQ(library.LoadLibraryFrom(probe), RESULT_SUCCESS);
    EXPECT_EQ(GetCurrentDir().CompareNoCase(before), 0);
    typedef int(__cdecl * Answer)();
    const Answer answer =
        reinterpret_cast<Answer>(reinterpret_cast<void*>(GetProcAddress(library.Get(), "SfxProbeAnswer")));
    ASSERT_NE(answer, nullptr);
    EXPECT_EQ(answer(), 42 + 1);
    EXPECT_EQ(library.LoadLibraryFrom(probe), RESULT_DLL_ALREADY_LOADED);
}

TEST(SfxSystem, UrlsOpenThroughTheShell)
{
    const struct {
        const char* text;
        int result;
        const char* url;
    } rows[] = {
        {"www.example.com/page", RESULT_SUCCESS, "http://www.example.com/page"},
        {"https://example.com", RESULT_SUCCESS, "https://example.com"},
        {"HTTP://example.com", RESULT_SUCCESS, "HTTP://example.com"},
        {"mailto:someone@example.com", RESULT_SUCCESS, "mailto:someone@example.com"},
        // the shell would start what these name: a program, a document, an unknown scheme
        {"C:\\Windows\\notepad.exe", RESULT_PARAMETER_INVALID, ""},
        {"file:///C:/Windows/notepad.exe", RESULT_PARAMETER_INVALID, ""},
        {"httpx://example.com", RESULT_PARAMETER_INVALID, ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        CSfxString url("left over");
        EXPECT_EQ(MakeUrl(row.text, url), row.result);
        EXPECT_STREQ(url, row.url);
    }
    EXPECT_EQ(OpenUrl(""), RESULT_PARAMETER_INVALID);
    EXPECT_EQ(OpenFolderInExplorer("C:/no such folder here/"), RESULT_DIRECTORY_NOTFOUND);
}

TEST(SfxRegistry, ReadsStringValues)
{
    const struct {
        const char* path;
        const char* normal;
    } paths[] = {
        {"Software/Velmorak/Test/", "Software\\Velmorak\\Test"},
        {"Software\\\\Velmorak\\\\\\Test\\", "Software\\Velmorak\\Test"},
        {"Software//Velmorak", "Software\\Velmorak"},
        {"", ""},
    };
    for (const auto& row : paths) {
        SCOPED_TRACE(row.path);
        EXPECT_STREQ(NormalizeRegistryPath(row.path), row.normal);
    }

    char path[96];
    wsprintfA(path, "Software\\Velmorak\\SfxRegistryTest%lu", GetCurrentProcessId());
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(HKEY_CURRENT_USER, path, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr), ERROR_SUCCESS);
    const std::string fits(259, 'f'), tooLong(260, 'l');
    const DWORD number = 5;
    RegSetValueExA(key, "text", 0, REG_SZ, reinterpret_cast<const BYTE*>("value"), 6);
    RegSetValueExA(key, "fits", 0, REG_SZ, reinterpret_cast<const BYTE*>(fits.c_str()), DWORD(fits.size() + 1));
    RegSetValueExA(key, "long", 0, REG_SZ, reinterpret_cast<const BYTE*>(tooLong.c_str()), DWORD(tooLong.size() + 1));
    RegSetValueExA(key, "expand", 0, REG_EXPAND_SZ, reinterpret_cast<const BYTE*>("%TEMP%"), 7);
    RegSetValueExA(key, "number", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number), 4);
    RegCloseKey(key);

    // the '/' form with doubled and final separators opens the same key
    CSfxString slashes(path);
    slashes.ReplaceAll("\\", "//");
    slashes.Append("/");
    const struct {
        const char* name;
        int result;
        std::string value;
    } values[] = {
        {"text", RESULT_SUCCESS, "value"},
        {"fits", RESULT_SUCCESS, fits},
        {"long", RESULT_ERROR, ""},      // the value's buffer holds 260 bytes
        {"expand", RESULT_ERROR, ""},    // REG_SZ only
        {"number", RESULT_ERROR, ""},
        {"missing", RESULT_ERROR, ""},
    };
    for (const auto& row : values) {
        SCOPED_TRACE(row.name);
        CSfxString value("stale");
        EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, slashes, row.name, value), row.result);
        EXPECT_EQ(std::string(value.c_str()), row.value);
    }
    CSfxString value("stale");
    EXPECT_EQ(ReadRegistryString(HKEY_CURRENT_USER, "Software/Velmorak/NoSuchKeyHere", "text", value), RESULT_ERROR);
    EXPECT_STREQ(value, "");
    SHDeleteKeyA(HKEY_CURRENT_USER, path);
}
