// Erase tests of the AOL and T-Online traces in a throw-away Wine prefix: AOL program folders
// named with and without their version, AOL's history files in both "Organize" folders, and the
// T-Online version from the registry or from the browser settings file.
#include "core/files/Path.h"
#include "features/tracecatalogue/aol/TraceAOL.h"
#include "features/tracecatalogue/testing/GroundRuns.h"
#include "tests/ground/Ground.h"
#include <gtest/gtest.h>
#include <shlobj.h>
#include <algorithm>

using namespace Velmorak;
using namespace Velmorak::GroundRuns;

namespace {

const wchar_t kProduct[] = L"Software/GroundAOL";
const wchar_t kAOLKey[] = L"SOFTWARE\\America Online\\America Online\\CurrentVersion";
const wchar_t kAppPaths[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\aol.exe";
const wchar_t kBrowserKey[] = L"Software\\TOnline\\T-Online_Software_5\\Browser";
const wchar_t kVersionsKey[] = L"SOFTWARE\\TOnline\\T-Online_Software_5\\Versionen";
const wchar_t kBaseKey[] = L"SOFTWARE\\TOnline\\T-Online_Software_5\\Basis-Software";
const wchar_t kCopasKey[] = L"SOFTWARE\\T-Online\\Copas";

std::wstring CommonOrganize()
{
    return ShellFolder(CSIDL_COMMON_APPDATA) + L"AOL/C_AOL 9.0/Organize/";
}

const std::wstring kAOL9 = L"C:/ground/AOL 9.0/";
const std::wstring kAOLOther = L"C:/ground/aolapp/";
const std::wstring kAOL6 = L"C:/ground/AOL 6.0/";
const std::wstring kTOnline = L"C:/ground/T-Online/";

template <class GROUP>
struct CGroup : TGroupFixture<GROUP> {
    CGroup() : TGroupFixture<GROUP>(kProduct) {}
};

void SetAppPath(const std::wstring& folder)
{
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kAOLKey, L"AppPath", Ground::Backslash(folder).c_str()));
}

void DeleteValue(const wchar_t* key, const wchar_t* name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key, 0, KEY_SET_VALUE, &handle) == ERROR_SUCCESS) {
        RegDeleteValueW(handle, name);
        RegCloseKey(handle);
    }
}

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(Ground::MakeFolder(Ground::Root()));
    const std::wstring common = ShellFolder(CSIDL_COMMON_APPDATA);
    ASSERT_FALSE(common.empty());
    for (const std::wstring& folder :
         {common + L"AOL/", common + L"AOL/C_AOL 9.0/", CommonOrganize(), kAOL9, kAOL9 + L"Organize/", kAOLOther,
          kAOL6, kTOnline, kTOnline + L"T-Online_Software_5/", kTOnline + L"browser/"})
        ASSERT_TRUE(Ground::MakeFolder(folder)) << testing::PrintToString(folder);
    // the name of the folder tells 9.0: its version.inf is not read
    ASSERT_TRUE(Ground::WriteFile(kAOL9 + L"version.inf", "[Application Information]\r\nVersion=5.0\r\n"));
    ASSERT_TRUE(Ground::WriteFile(kAOLOther + L"version.inf", "[Application Information]\r\nVersion=8.1\r\n"));
    for (const std::wstring& organize : {CommonOrganize(), kAOL9 + L"Organize/"})
        for (const wchar_t* name : {L"main.aut", L"mail.arl", L"ph.ph", L"ph.ph.old", L"main.aut.bak", L"notes.txt"})
            ASSERT_TRUE(Ground::WriteFile(organize + name, "x")) << testing::PrintToString(organize + name);
    ASSERT_TRUE(Ground::WriteFile(kAOL9 + L"top.aut", "x")); // outside "Organize": stays

    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    declared.Path(common.substr(3) + L"AOL/");
    for (int csidl : {CSIDL_COOKIES, CSIDL_INTERNET_CACHE, CSIDL_HISTORY})
        declared.Path(ShellFolder(csidl).substr(3));
    declared.Key(L"HKCU\\Software\\Microsoft\\Internet Explorer");
    declared.Key(L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    declared.Key(L"HKCU\\Software\\GroundAOL");
    declared.Key(L"HKLM\\SOFTWARE\\America Online");
    declared.Key(L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\aol.exe");
    declared.Key(L"HKLM\\Software\\TOnline");
    declared.Key(L"HKLM\\SOFTWARE\\T-Online");
    ASSERT_TRUE(declared.Write());
}

TEST(GroundAOL, VersionFromFolderNameOrVersionFile)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupAOL> aol;
    auto* trace = static_cast<CTraceAOL*>(aol.Find(L"AOL_History"));
    ASSERT_NE(trace, nullptr);
    const struct {
        std::wstring folder;
        int major, minor;
        BOOL installed;
    } rows[] = {
        {kAOL9, 9, 0, TRUE},
        {kAOLOther, 8, 1, TRUE},
        {kAOL6, 6, 0, FALSE}, // too old to count without aol.exe
    };
    for (const auto& row : rows) {
        SetAppPath(row.folder);
        int major = -1, minor = -1;
        EXPECT_NE(trace->GetVersion(&major, &minor), 0) << testing::PrintToString(row.folder);
        EXPECT_EQ(major, row.major) << testing::PrintToString(row.folder);
        EXPECT_EQ(minor, row.minor) << testing::PrintToString(row.folder);
        EXPECT_EQ(trace->IsInstalled(), row.installed) << testing::PrintToString(row.folder);
    }
    // aol.exe found: installed whatever the version
    ASSERT_TRUE(Ground::WriteFile(kAOL6 + L"aol.exe", ""));
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kAppPaths, nullptr, L"C:\\ground\\AOL 6.0\\aol.exe"));
    EXPECT_TRUE(trace->IsInstalled());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kAppPaths);
    SetAppPath(kAOL9);
}

TEST(GroundAOL, HistoryErasesOnlyItsFilesInBothOrganizeFolders)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupAOL> aol;
    CTrace* trace = aol.Find(L"AOL_History");
    ASSERT_NE(trace, nullptr);
    const auto take = [] {
        Ground::CSnapshot snapshot;
        Ground::AddFolder(snapshot, CommonOrganize());
        Ground::AddFolder(snapshot, kAOL9);
        return snapshot;
    };
    const Ground::CSnapshot before = take();
    EXPECT_FALSE(DryRun(trace).empty());
    EXPECT_EQ(Ground::Differences(before, take()), std::vector<std::wstring>()) << "a dry run changes nothing";
    // Wine's URL-history object is a stub whose clear fails: the trace says so, and the AOL
    // files go either way
    EXPECT_EQ(RealRun(trace), RESULT_ERROR);
    std::vector<std::wstring> changed = Ground::Differences(before, take());
    std::sort(changed.begin(), changed.end());
    std::vector<std::wstring> expected;
    for (const std::wstring& organize : {CommonOrganize(), kAOL9 + L"Organize/"})
        for (const wchar_t* name : {L"mail.arl", L"main.aut", L"ph.ph"})
            expected.push_back(organize + name);
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(changed, expected);
}

TEST(GroundTOnline, BrowserVersionFromRegistryOrSettingsFile)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupTOnline> tonline;
    CTrace* trace = tonline.Find(L"TOnline_Cache");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(CTraceTOnline::GetBrowserVersion(), 0u);
    EXPECT_FALSE(trace->IsInstalled());

    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kBrowserKey, L"InstVersion", L"3.0"));
    EXPECT_EQ(CTraceTOnline::GetBrowserVersion(), 0x00030000u);
    EXPECT_TRUE(trace->IsInstalled());
    DeleteValue(kBrowserKey, L"InstVersion");
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kVersionsKey, L"Browser", L"4.2"));
    EXPECT_EQ(CTraceTOnline::GetBrowserVersion(), 0x00040002u);
    DeleteValue(kVersionsKey, L"Browser");

    // the settings lie in "browser/" of the folder named "T-Online", above the registered one
    const struct {
        const wchar_t* key;
        const char* browser4;
        DWORD version;
    } rows[] = {
        {kBaseKey, "0502", 0x00050002u},
        {kBaseKey, "\"0502\"", 0x00050002u},
        {kCopasKey, "0610", 0x0006000Au},
    };
    for (const auto& row : rows) {
        for (const wchar_t* key : {kBaseKey, kCopasKey})
            DeleteValue(key, L"InstDir");
        ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, row.key, L"InstDir", L"C:\\ground\\T-Online\\T-Online_Software_5\\"));
        ASSERT_TRUE(Ground::WriteFile(kTOnline + L"browser/browtolv.ini",
                                      std::string("[Groups]\r\nBrowser4=") + row.browser4 + "\r\n"));
        EXPECT_EQ(Text(CTraceTOnline::GetTOnlineFolder()), kTOnline);
        EXPECT_EQ(CTraceTOnline::GetBrowserVersion(), row.version) << row.browser4;
    }
    EXPECT_TRUE(trace->IsInstalled());
}
