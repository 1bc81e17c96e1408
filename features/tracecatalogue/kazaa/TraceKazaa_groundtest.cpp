// Erase tests of the Kazaa, Kazaa Lite and RealPlayer traces in a throw-away Wine prefix: the
// installed tests by the programs' registry entries, each erase first through the logging
// executor (nothing may change), then for real on fixtures with sentinels beside them.
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "features/tracecatalogue/kazaa/TraceKazaa.h"
#include "features/tracecatalogue/testing/GroundRuns.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "tests/ground/Ground.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::GroundRuns;

namespace {

const wchar_t kProduct[] = L"Software/GroundKazaa";
const wchar_t kUninstall[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const wchar_t kKazaaKey[] = L"{F5A4F332-58EF-452B-9D04-B625E77A8A85}";
const wchar_t kLiteKey[] = L"kazaalite202_is1";
const wchar_t kLocalContent[] = L"SOFTWARE\\Kazaa\\LocalContent";
const wchar_t kRealKey[] = L"SOFTWARE\\RealNetworks\\";
const wchar_t kLists[] = L"Software\\RealNetworks\\RealPlayer\\6.0\\Preferences\\";

std::wstring G(const wchar_t* relative)
{
    return Ground::Root() + relative;
}

void PutMachine(const std::wstring& key, const wchar_t* name, const wchar_t* text)
{
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, key, name, text)) << testing::PrintToString(key);
}

void DeleteMachineValue(const std::wstring& key, const wchar_t* name)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, key.c_str(), 0, KEY_SET_VALUE, &handle) == ERROR_SUCCESS) {
        RegDeleteValueW(handle, name);
        RegCloseKey(handle);
    }
}

template <class GROUP>
struct CGroup : TGroupFixture<GROUP> {
    CGroup() : TGroupFixture<GROUP>(kProduct) {}
};

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    for (const wchar_t* folder : {L"", L"downloads/", L"downloads/sub/", L"db/", L"program/"})
        ASSERT_TRUE(Ground::MakeFolder(G(folder))) << folder;
    for (const wchar_t* file : {L"downloads/song.mp3", L"downloads/list.kpl", L"downloads/sub/x.avi",
                                L"db/Data1024.dbb", L"db/Data256.dbb", L"db/other.dbb", L"sentinel.txt"})
        ASSERT_TRUE(Ground::WriteFile(G(file), "K")) << file;
    for (const wchar_t* key : {L"MostRecentClips1", L"MostRecentClips2", L"OpenLocationClips", L"Keep"})
        ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, std::wstring(kLists) + key, L"v", L"x"));
    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    declared.Key(L"HKCU\\Software\\GroundKazaa");
    declared.Key(L"HKCU\\Software\\RealNetworks");
    declared.Key(L"HKLM\\Software\\RealNetworks");
    declared.Key(L"HKLM\\Software\\Kazaa");
    declared.Key(L"HKCU\\Software\\Kazaa");
    // the browser history the Kazaa history erases too
    for (int csidl : {CSIDL_COOKIES, CSIDL_INTERNET_CACHE, CSIDL_HISTORY})
        declared.Path(ShellFolder(csidl).substr(3));
    declared.Key(L"HKCU\\Software\\Microsoft\\Internet Explorer");
    declared.Key(L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    declared.Key(L"HKLM\\Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall");
    ASSERT_TRUE(declared.Write());
}

TEST(GroundKazaa, InstalledByDisplayNameVersion)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupKazaa> kazaa;
    CGroup<CTraceGroupKazaaLite> lite;
    ITrace* trace = kazaa.Find(L"Kazaa_SearchField");
    ITrace* liteTrace = lite.Find(L"KazaaLite_SearchField");
    ASSERT_NE(trace, nullptr);
    ASSERT_NE(liteTrace, nullptr);
    const struct {
        const wchar_t* name;
        BOOL kazaa;
        BOOL lite;
    } rows[] = {
        {L"Kazaa 3.0", TRUE, TRUE},
        {L"Kazaa Media Desktop", FALSE, FALSE},
        {L"Kazaa 2.0", TRUE, FALSE},
        {L"Kazaa Lite K++ 2.1", TRUE, TRUE},
        {L"Kazaa 1.7", FALSE, FALSE},
    };
    for (const auto& row : rows) {
        PutMachine(std::wstring(kUninstall) + kKazaaKey, L"DisplayName", row.name);
        PutMachine(std::wstring(kUninstall) + kLiteKey, L"DisplayName", row.name);
        EXPECT_EQ(trace->IsInstalled(), row.kazaa) << testing::PrintToString(std::wstring(row.name));
        EXPECT_EQ(liteTrace->IsInstalled(), row.lite) << testing::PrintToString(std::wstring(row.name));
    }
}

TEST(GroundKazaa, ProgramFolderFromExeDir)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const std::wstring cloud = L"SOFTWARE\\Kazaa\\CloudLoad";
    PutMachine(cloud, L"ExeDir", L"C:\\Programs\\Kazaa\\kazaa.exe");
    EXPECT_EQ(Text(GetKazaaProgramFolder()), L"C:\\Programs\\Kazaa");
    PutMachine(cloud, L"ExeDir", L"C:\\Programs\\Kazaa");
    EXPECT_EQ(Text(GetKazaaProgramFolder()), L"C:\\Programs\\Kazaa");
    DeleteMachineValue(cloud, L"ExeDir");
}

TEST(GroundKazaa, DownloadsKeepPlayListsThatPlayListsErase)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupKazaa> kazaa;
    ITrace* downloaded = kazaa.Find(L"Kazaa_DownloadedFiles");
    ITrace* playLists = kazaa.Find(L"Kazaa_PlayLists");
    ASSERT_NE(downloaded, nullptr);
    ASSERT_NE(playLists, nullptr);
    // no download folder at all: both skip that step, the current folder is never walked
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\ground\\downloads"));
    EXPECT_EQ(RealRun(downloaded), 0);
    EXPECT_EQ(RealRun(playLists), 0);
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    EXPECT_TRUE(Ground::Exists(G(L"downloads/song.mp3")));
    EXPECT_TRUE(Ground::Exists(G(L"downloads/list.kpl")));

    PutMachine(kLocalContent, L"DownloadDir", L"C:\\ground\\downloads");
    PutMachine(kLocalContent, L"DatabaseDir", L"C:\\ground\\db");
    (void)DryRun(downloaded); // the lines are not asked here
    EXPECT_TRUE(Ground::Exists(G(L"downloads/song.mp3"))) << "a dry run changes nothing";
    EXPECT_EQ(RealRun(downloaded), 0);
    EXPECT_FALSE(Ground::Exists(G(L"downloads/song.mp3")));
    EXPECT_FALSE(Ground::Exists(G(L"downloads/sub/")));
    EXPECT_FALSE(Ground::Exists(G(L"db/Data1024.dbb")));
    EXPECT_TRUE(Ground::Exists(G(L"downloads/list.kpl")));
    EXPECT_TRUE(Ground::Exists(G(L"db/Data256.dbb")));

    EXPECT_EQ(RealRun(playLists), 0);
    EXPECT_FALSE(Ground::Exists(G(L"downloads/list.kpl")));
    EXPECT_FALSE(Ground::Exists(G(L"db/Data256.dbb")));
    EXPECT_TRUE(Ground::Exists(G(L"db/other.dbb")));
    EXPECT_TRUE(Ground::Exists(G(L"downloads/")));
}

TEST(GroundKazaa, ADownloadFolderAtTheDriveRootIsNotWalked)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupKazaa> kazaa;
    PutMachine(kLocalContent, L"DownloadDir", L"C:\\");
    PutMachine(kLocalContent, L"DatabaseDir", L"ground");
    EXPECT_EQ(RealRun(kazaa.Find(L"Kazaa_DownloadedFiles")), 0);
    EXPECT_TRUE(Ground::Exists(G(L"sentinel.txt")));
    EXPECT_TRUE(Ground::Exists(L"C:/windows/"));
    DeleteMachineValue(kLocalContent, L"DownloadDir");
    DeleteMachineValue(kLocalContent, L"DatabaseDir");
}

// The history of the program's browser is the browser's: the trace answers what its erase
// answered. Wine's URL-history object is a stub whose clear fails; the program's own lists go
// either way, its other settings stay.
TEST(GroundKazaa, HistoryPassesOnTheBrowserHistorysAnswer)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const struct {
        const wchar_t* group;
        const wchar_t* program;
    } rows[] = {
        {L"Kazaa_History", L"Software\\Kazaa\\Kazaa Media Desktop\\"},
        {L"KazaaLite_History", L"Software\\Kazaa\\Kazaa Lite K++\\"},
    };
    CGroup<CTraceGroupKazaa> kazaa;
    CGroup<CTraceGroupKazaaLite> lite;
    for (const auto& row : rows) {
        const std::wstring program = row.program;
        for (const wchar_t* key : {L"Recent File List", L"BrowserSettings", L"Keep"})
            ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, program + key, L"v", L"x"));
        ITrace* trace = kazaa.Find(row.group);
        if (!trace)
            trace = lite.Find(row.group);
        ASSERT_NE(trace, nullptr) << testing::PrintToString(std::wstring(row.group));
        (void)DryRun(trace); // the lines are not asked here
        EXPECT_TRUE(Ground::KeyExists(HKEY_CURRENT_USER, program + L"Recent File List")) << "a dry run changes nothing";
        EXPECT_EQ(RealRun(trace), RESULT_ERROR) << testing::PrintToString(std::wstring(row.group));
        EXPECT_FALSE(Ground::KeyExists(HKEY_CURRENT_USER, program + L"Recent File List"));
        EXPECT_FALSE(Ground::KeyExists(HKEY_CURRENT_USER, program + L"BrowserSettings"));
        EXPECT_TRUE(Ground::KeyExists(HKEY_CURRENT_USER, program + L"Keep"));
    }
}

TEST(GroundRealPlayer, InstalledByBuildNumber)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    EXPECT_EQ(RealPlayerBuildNumber(L"6.0.12.1040"), 60012.0);
    EXPECT_EQ(RealPlayerBuildNumber(L"10.0.0.305"), 100000.0);
    EXPECT_EQ(RealPlayerBuildNumber(L"6.0.12"), 600.0);
    CGroup<CTraceGroupRealPlayer> real;
    ITrace* trace = real.Find(L"RealPlayer_MRU");
    ASSERT_NE(trace, nullptr);
    EXPECT_FALSE(trace->IsInstalled()) << "nothing registered";
    const struct {
        const wchar_t* version;
        const wchar_t* build;
        BOOL installed;
    } rows[] = {
        {L"6.0", L"6.0.12.1040", TRUE},
        {L"10.0", L"10.0.0.305", TRUE},
        {L"6.0", L"6.0.10.505", FALSE},
        {L"6.0", L"6.0.12", FALSE},
    };
    // only below HKEY_LOCAL_MACHINE, where the programs keep them
    for (const auto& row : rows) {
        PutMachine(std::wstring(kRealKey) + L"RealPlayer\\CurrentVersion", L"", row.version);
        const int major = _wtoi(row.version);
        const std::wstring update = std::wstring(kRealKey) + L"Update\\" + std::to_wstring(major) +
                                    L".0\\Preferences\\Components\\Player:" + std::to_wstring(major) + L".0";
        PutMachine(update, L"", row.build);
        EXPECT_EQ(trace->IsInstalled(), row.installed) << testing::PrintToString(std::wstring(row.build));
    }
}

TEST(GroundRealPlayer, MRUWipesTheClipListsBelowThe6Key)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    PutMachine(std::wstring(kRealKey) + L"RealPlayer\\CurrentVersion", L"", L"10.0");
    CGroup<CTraceGroupRealPlayer> real;
    ITrace* trace = real.Find(L"RealPlayer_MRU");
    ASSERT_NE(trace, nullptr);
    (void)DryRun(trace); // the lines are not asked here
    EXPECT_TRUE(Ground::KeyExists(HKEY_CURRENT_USER, std::wstring(kLists) + L"MostRecentClips1"));
    EXPECT_EQ(RealRun(trace), 0);
    for (const wchar_t* key : {L"MostRecentClips1", L"MostRecentClips2", L"OpenLocationClips"})
        EXPECT_FALSE(Ground::KeyExists(HKEY_CURRENT_USER, std::wstring(kLists) + key)) << key;
    EXPECT_TRUE(Ground::KeyExists(HKEY_CURRENT_USER, std::wstring(kLists) + L"Keep"));
}
