// Erase tests of the Opera traces and the registry-value wipe in a throw-away Wine prefix: a
// profile below the user's application data with saved-window files, each trace first through
// the logging executor (nothing may change), then for real.
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "features/tracecatalogue/opera/TraceOpera.h"
#include "features/tracecatalogue/testing/GroundRuns.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "tests/ground/Ground.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace Velmorak;
using namespace Velmorak::GroundRuns;

namespace {

const wchar_t kProduct[] = L"Software/GroundOpera";

std::wstring P(const wchar_t* relative)
{
    return Text(MakeSlashDirectoryPath(GetUserApplicationDataDir())) + L"Opera/Opera/profile/" + relative;
}

const char kWindows[] = "[session]\r\nwindow count=2\r\n"
                        "[1history url]\r\ncount=1\r\n1=http://secret.one/\r\n"
                        "[1history title]\r\ncount=1\r\n1=Secret\r\n"
                        "[2history url]\r\ncount=1\r\n1=http://secret.two/\r\n"
                        "[3history url]\r\ncount=1\r\n1=http://stays.three/\r\n";

struct COpera : TGroupFixture<CTraceGroupOpera> {
    COpera() : TGroupFixture(kProduct) {}
};

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(Ground::MakeFolder(Ground::Root()));
    const std::wstring appData = Text(MakeSlashDirectoryPath(GetUserApplicationDataDir()));
    for (const std::wstring& folder : {appData + L"Opera/", appData + L"Opera/Opera/", P(L""), P(L"CACHE4/"),
                                       P(L"cache4x/"), P(L"sessions/")})
        ASSERT_TRUE(Ground::MakeFolder(folder));
    for (const auto& [file, bytes] : {std::pair{L"CACHE4/a.htm", "c"}, std::pair{L"cache4x/keep.htm", "k"},
                                      std::pair{L"cookies4.dat", "c"}, std::pair{L"global.dat", "g"},
                                      std::pair{L"vlink4.dat", "v"}, std::pair{L"bookmarks.adr", "b"},
                                      std::pair{L"sessions/autosave.win", kWindows},
                                      std::pair{L"opera6.ini", "[User Prefs]\r\nHome URL=http://old.example/\r\n"}})
        ASSERT_TRUE(Ground::WriteFile(P(file), bytes));
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, L"Software\\Opera Software", L"Last CommandLine v2",
                                  L"C:\\Program Files\\Opera"));
    const std::wstring values = L"Software\\GroundOpera\\Values";
    for (const wchar_t* name : {L"", L"Active_File1", L"active_file9", L"OldActive_File", L"Other"})
        ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, values, name, L"x"));
    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    declared.Path(appData.substr(3) + L"Opera/");
    declared.Key(L"HKCU\\Software\\GroundOpera");
    ASSERT_TRUE(declared.Write());
}

TEST(GroundOpera, ProfileFromTheCommandLineValue)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    EXPECT_EQ(Text(CTraceOpera::GetOperaProfileFolder(0)), P(L""));
    COpera opera;
    EXPECT_TRUE(opera.Find(L"Opera_Cache")->IsInstalled());
    EXPECT_EQ(Text(CTraceOpera::GetOperaHomepage()), L"http://old.example/");
    // a name that climbs out of the user's folder is not joined
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, L"Software\\Opera Software", L"Last CommandLine v2",
                                  L"C:\\x\\.."));
    EXPECT_EQ(Text(CTraceOpera::GetOperaProfileFolder(1)), L"");
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, L"Software\\Opera Software", L"Last CommandLine v2",
                                  L"C:\\Program Files\\Opera"));
}

TEST(GroundOpera, TracesEraseTheProfile)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    COpera opera;
    const std::string before = Ground::ReadFile(P(L"sessions/autosave.win"));
    for (const wchar_t* id : {L"Opera_Cache", L"Opera_Cookies", L"Opera_History", L"Opera_HomepageProtector"})
        EXPECT_FALSE(DryRun(opera.Find(id)).empty()) << id;
    EXPECT_EQ(Ground::ReadFile(P(L"sessions/autosave.win")), before);
    EXPECT_TRUE(Ground::Exists(P(L"CACHE4/a.htm")));

    auto* home = static_cast<CTraceOperaHomepageProtector*>(opera.Find(L"Opera_HomepageProtector"));
    home->SetHomepage(L"http://mine.example/");
    for (const wchar_t* id : {L"Opera_Cache", L"Opera_Cookies", L"Opera_History", L"Opera_HomepageProtector"})
        EXPECT_EQ(RealRun(opera.Find(id)), 0) << id;
    for (const wchar_t* gone : {L"CACHE4/", L"cookies4.dat", L"global.dat", L"vlink4.dat"})
        EXPECT_FALSE(Ground::Exists(P(gone))) << testing::PrintToString(std::wstring(gone));
    for (const wchar_t* kept : {L"cache4x/keep.htm", L"bookmarks.adr"})
        EXPECT_TRUE(Ground::Exists(P(kept))) << testing::PrintToString(std::wstring(kept));
    const std::wstring win = P(L"sessions/autosave.win");
    // windows 1 and 2: their sections present are emptied, none is added; window 3 stays
    EXPECT_EQ(Text(GetIniString(win.c_str(), L"1history url", L"1", L"-")), L"-");
    EXPECT_EQ(Text(GetIniString(win.c_str(), L"1history url", L"count", L"-")), L"0");
    EXPECT_EQ(Text(GetIniString(win.c_str(), L"1history title", L"count", L"-")), L"0");
    EXPECT_EQ(Text(GetIniString(win.c_str(), L"2history url", L"count", L"-")), L"0");
    EXPECT_EQ(Text(GetIniString(win.c_str(), L"2history title", L"count", L"-")), L"-");
    EXPECT_EQ(Text(GetIniString(win.c_str(), L"3history url", L"1", L"-")), L"http://stays.three/");
    EXPECT_EQ(Text(GetIniString(win.c_str(), L"session", L"window count", L"-")), L"2");
    EXPECT_EQ(Text(CTraceOpera::GetOperaHomepage()), L"http://mine.example/");
}

TEST(GroundOpera, WipeRegistryValuesByPattern)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const wchar_t key[] = L"HKEY_CURRENT_USER/Software/GroundOpera/Values";
    TArray<TStrW> names;
    EXPECT_EQ(FindRegistryValues(key, L"Active_File*", names), 2);
    CTraceServant servant;
    WipeRegistryValues(&servant, key, L"Active_File*");
    names.RemoveAll();
    EXPECT_EQ(FindRegistryValues(key, L"*", names), 2);
    std::vector<std::wstring> left;
    for (const TStrW& name : names)
        left.push_back(Text(name));
    std::sort(left.begin(), left.end());
    EXPECT_EQ(left, (std::vector<std::wstring>{L"OldActive_File", L"Other"}));
    // the default value is never listed and stays
    EXPECT_EQ(Text(GetRegistryString(key, nullptr)), L"x");
    // only read access is asked for: HKEY_LOCAL_MACHINE is listed without administrator rights
    names.RemoveAll();
    EXPECT_GT(FindRegistryValues(L"HKEY_LOCAL_MACHINE/Software/Microsoft/Windows NT/CurrentVersion", L"*", names), 0);
}
