// Erase tests of the Winamp and QuickTime Player traces in a throw-away Wine prefix: Winamp's
// folder named by its registry value with its INI files, play list and media library files,
// QuickTime's folders named below HKEY_LOCAL_MACHINE, with sentinels beside them. Every trace
// runs first through the logging executor (its lines compared in full), then for real.
#include "core/base/Result.h"
#include "features/tracecatalogue/mediaplayers/TraceMediaPlayers.h"
#include "features/tracecatalogue/opera/TraceOpera.h"
#include "features/tracecatalogue/testing/GroundErase.h"
#include "tests/ground/Ground.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::GroundRuns;

namespace {

const wchar_t kProduct[] = L"Software/GroundMediaPlayers";
const std::wstring kWinamp = L"C:/ground/Winamp/";
const std::wstring kMainIni = kWinamp + L"winamp.ini";
const std::wstring kLibraryIni = kWinamp + L"Plugins/gen_ml.ini";
const std::wstring kQuickTime = L"SOFTWARE\\Apple Computer, Inc.\\QuickTime";

std::wstring G(const wchar_t* relative)
{
    return Ground::Root() + relative;
}

void PutWinampFolder(const wchar_t* folder)
{
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, L"Software\\Winamp", nullptr, folder));
}

std::string MainIni()
{
    std::string text = "[Winamp]\r\ncwd=C:\\music\r\nlast_shortdesc=Radio\r\nlast_shorturl=http://radio.example/\r\n";
    for (int i = 1; i <= 17; ++i)
        text += "RecentURLMB" + std::to_string(i) + "=http://mb" + std::to_string(i) + ".example/\r\n";
    for (int i = 1; i <= 16; ++i)
        text += "RecentURL" + std::to_string(i) + "=http://url" + std::to_string(i) + ".example/\r\n";
    return text + "skin=Classic\r\n[Other]\r\ncwd=kept\r\n";
}

std::wstring Ini(const std::wstring& file, const wchar_t* section, const std::wstring& key)
{
    return Text(GetIniString(file.c_str(), section, key.c_str(), L"-"));
}

Ground::CSnapshot Take()
{
    Ground::CSnapshot snapshot;
    Ground::AddFolder(snapshot, Ground::Root());
    return snapshot;
}

template <class GROUP>
struct CGroup : TGroupFixture<GROUP> {
    CGroup() : TGroupFixture<GROUP>(kProduct) {}
};

std::vector<std::wstring> IniLines(const std::wstring& file, const wchar_t* section,
                                   const std::vector<std::wstring>& keys)
{
    std::vector<std::wstring> lines;
    for (const std::wstring& key : keys)
        lines.push_back(IniLine(file, section, key));
    return lines;
}

std::vector<std::wstring> Numbered(const wchar_t* prefix, int last)
{
    std::vector<std::wstring> names;
    for (int i = 1; i <= last; ++i)
        names.push_back(prefix + std::to_wstring(i));
    return names;
}

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    for (const wchar_t* folder : {L"", L"Winamp/", L"Winamp/Plugins/", L"Winamp/Plugins/ml/",
                                  L"Winamp/Plugins/ml/sub/", L"QuickTime/", L"QTPrefs/", L"apps/"})
        ASSERT_TRUE(Ground::MakeFolder(G(folder))) << folder;
    ASSERT_TRUE(Ground::WriteFile(G(L"Winamp/winamp.exe"), ""));
    ASSERT_TRUE(Ground::WriteFile(G(L"QuickTime/QuickTimePlayer.exe"), ""));
    ASSERT_TRUE(Ground::WriteFile(kMainIni, MainIni()));
    ASSERT_TRUE(Ground::WriteFile(kLibraryIni, "[gen_ml_config]\r\nquery5_name=Recent\r\n"
                                               "scandirlist=C:\\music;C:\\private\r\nkept=1\r\n"));
    for (const wchar_t* file : {L"Winamp/winamp.m3u", L"Winamp/Plugins/ml/main.dat", L"Winamp/Plugins/ml/main.idx",
                                L"Winamp/Plugins/ml/recent.dat", L"Winamp/Plugins/ml/sub/recent.idx",
                                L"Winamp/Plugins/ml/other.dat", L"QTPrefs/QuickTimeFavorites.qtr",
                                L"QTPrefs/other.qtr", L"sentinel.txt"})
        ASSERT_TRUE(Ground::WriteFile(G(file), "M")) << file;
    PutWinampFolder(L"C:\\ground\\Winamp");
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kQuickTime, L"InstallDir", L"C:\\ground\\QuickTime"));
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kQuickTime + L"\\LocalUserPreferences", L"FolderPath",
                                  L"C:\\ground\\QTPrefs"));
    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    declared.Key(L"HKCU\\Software\\GroundMediaPlayers");
    declared.Key(L"HKCU\\Software\\Winamp");
    declared.Key(L"HKLM\\Software\\Apple Computer, Inc.");
    ASSERT_TRUE(declared.Write());
}

TEST(GroundWinamp, InstalledWhenItsFolderIsRegistered)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupWinamp> group;
    CTrace* trace = group.Find(L"Winamp_Playlist");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(Text(GetWinampFolder()), L"C:/ground/Winamp");
    EXPECT_TRUE(trace->IsInstalled());
    // a relative folder would put the INI files into the Windows folder
    PutWinampFolder(L"Winamp");
    EXPECT_FALSE(trace->IsInstalled());
    ASSERT_EQ(RegDeleteKeyW(HKEY_CURRENT_USER, L"Software\\Winamp"), ERROR_SUCCESS);
    EXPECT_FALSE(trace->IsInstalled());
    EXPECT_EQ(DryRun(trace), std::vector<std::wstring>());
    PutWinampFolder(L"C:\\ground\\Winamp");
}

TEST(GroundWinamp, PlaylistErasesTheListTheLibraryFilesAndEmptiesCwd)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupWinamp> group;
    CErased run = DryThenReal(group.Find(L"Winamp_Playlist"), Take);
    const std::wstring ml = kWinamp + L"Plugins/ml/";
    EXPECT_EQ(run.lines, (std::vector<std::wstring>{FileLine(kWinamp + L"winamp.m3u"), IniLine(kMainIni, L"Winamp", L"cwd"),
                                                    FileLine(ml + L"main.dat"), FileLine(ml + L"main.idx"),
                                                    FileLine(ml + L"recent.dat"), FileLine(ml + L"sub/recent.idx")}));
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.changed, Sorted({kWinamp + L"winamp.m3u", kMainIni, ml + L"main.dat", ml + L"main.idx",
                                   ml + L"recent.dat", ml + L"sub/recent.idx"}));
    EXPECT_EQ(Ini(kMainIni, L"Winamp", L"cwd"), L"-"); // present and empty
    EXPECT_EQ(Ini(kMainIni, L"Other", L"cwd"), L"kept");
    EXPECT_TRUE(Ground::Exists(ml + L"other.dat"));
    EXPECT_TRUE(Ground::Exists(ml + L"sub/"));

    // without a play list: the missing file is reported, the other steps still run
    CTraceServant servant;
    EXPECT_EQ(group.Find(L"Winamp_Playlist")->EraseTrace(&servant), 0);
    EXPECT_NE(std::string::npos, Ground::ReadFile(kMainIni).find("cwd=\r\n"));
}

TEST(GroundWinamp, LastVisitedEmptiesEighteenValuesAndHistorySixteen)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(Ground::WriteFile(kMainIni, MainIni()));
    CGroup<CTraceGroupWinamp> group;
    std::vector<std::wstring> visited = {L"last_shortdesc", L"last_shorturl"};
    for (const std::wstring& name : Numbered(L"RecentURLMB", 16))
        visited.push_back(name);
    CErased lastVisited = DryThenReal(group.Find(L"Winamp_LastVisited"), Take);
    EXPECT_EQ(lastVisited.lines, IniLines(kMainIni, L"Winamp", visited));
    EXPECT_EQ(lastVisited.result, 0);
    EXPECT_EQ(lastVisited.changed, (std::vector<std::wstring>{kMainIni}));
    for (const std::wstring& name : visited)
        EXPECT_EQ(Ini(kMainIni, L"Winamp", name), L"-") << testing::PrintToString(name);
    EXPECT_EQ(Ini(kMainIni, L"Winamp", L"RecentURLMB17"), L"http://mb17.example/");
    EXPECT_EQ(Ini(kMainIni, L"Winamp", L"RecentURL1"), L"http://url1.example/");

    ASSERT_TRUE(Ground::WriteFile(kMainIni, MainIni()));
    CErased history = DryThenReal(group.Find(L"Winamp_History"), Take);
    EXPECT_EQ(history.lines, IniLines(kMainIni, L"Winamp", Numbered(L"RecentURL", 16)));
    EXPECT_EQ(history.changed, (std::vector<std::wstring>{kMainIni}));
    for (const std::wstring& name : Numbered(L"RecentURL", 16))
        EXPECT_EQ(Ini(kMainIni, L"Winamp", name), L"-") << testing::PrintToString(name);
    EXPECT_EQ(Ini(kMainIni, L"Winamp", L"RecentURLMB1"), L"http://mb1.example/");
    EXPECT_EQ(Ini(kMainIni, L"Winamp", L"last_shorturl"), L"http://radio.example/");
    EXPECT_EQ(Ini(kMainIni, L"Winamp", L"skin"), L"Classic");
}

TEST(GroundWinamp, LastScannedFolderEmptiesTheLibrarySettings)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupWinamp> group;
    CErased run = DryThenReal(group.Find(L"Winamp_LastScannedFolder"), Take);
    EXPECT_EQ(run.lines, IniLines(kLibraryIni, L"gen_ml_config", {L"query5_name", L"scandirlist"}));
    EXPECT_EQ(run.changed, (std::vector<std::wstring>{kLibraryIni}));
    EXPECT_EQ(Ini(kLibraryIni, L"gen_ml_config", L"query5_name"), L"-");
    EXPECT_EQ(Ini(kLibraryIni, L"gen_ml_config", L"scandirlist"), L"-");
    EXPECT_EQ(Ini(kLibraryIni, L"gen_ml_config", L"kept"), L"1");
}

TEST(GroundWinamp, AFolderEndingInASeparatorIsFolded)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(Ground::WriteFile(kMainIni, MainIni()));
    PutWinampFolder(L"C:\\ground\\Winamp\\");
    CGroup<CTraceGroupWinamp> group;
    CErased run = DryThenReal(group.Find(L"Winamp_History"), Take);
    ASSERT_EQ(run.lines.size(), 16u);
    EXPECT_EQ(run.lines[0], IniLine(L"C:/ground/Winamp//winamp.ini", L"Winamp", L"RecentURL1"));
    EXPECT_EQ(run.changed, (std::vector<std::wstring>{kMainIni}));
    EXPECT_EQ(Ini(kMainIni, L"Winamp", L"RecentURL16"), L"-");
    PutWinampFolder(L"C:\\ground\\Winamp");
}

TEST(GroundQuickTimePlayer, FoundThroughInstallDirAndItsFavouritesErased)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupQuickTimePlayer> group;
    CTrace* trace = group.Find(L"QuickTimePlayer_MRU");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(Text(trace->GetApplicationPath()), L"C:/ground/QuickTime/quicktimeplayer.exe");
    EXPECT_TRUE(trace->IsInstalled());
    CErased run = DryThenReal(trace, Take);
    EXPECT_EQ(run.lines, (std::vector<std::wstring>{FileLine(G(L"QTPrefs/QuickTimeFavorites.qtr"))}));
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.changed, (std::vector<std::wstring>{G(L"QTPrefs/QuickTimeFavorites.qtr")}));
    EXPECT_TRUE(Ground::Exists(G(L"QTPrefs/other.qtr")));

    // a favourites folder that does not exist, or a relative one: nothing to do
    for (const wchar_t* folder : {L"C:\\ground\\NoSuchFolder", L"QTPrefs"}) {
        ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kQuickTime + L"\\LocalUserPreferences", L"FolderPath", folder));
        ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\ground"));
        EXPECT_EQ(DryRun(trace), std::vector<std::wstring>()) << testing::PrintToString(std::wstring(folder));
        ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    }
    // without the program file in InstallDir: the path names no file, not installed
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kQuickTime, L"InstallDir", L"C:\\ground\\apps"));
    EXPECT_EQ(Text(trace->GetApplicationPath()), L"C:/ground/apps/quicktimeplayer.exe");
    EXPECT_FALSE(trace->IsInstalled());
}
