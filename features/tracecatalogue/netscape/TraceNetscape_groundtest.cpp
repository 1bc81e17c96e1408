// Erase tests of the Netscape traces in a throw-away Wine prefix: the user's "Netscape" folder
// with its NSB profiles, Mozilla's default profiles and a program folder with its components.
// Each trace runs first through the logging executor (nothing may change), then for real, and
// the folders are compared before and after.
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "features/tracecatalogue/mozilla/TraceMozilla.h"
#include "features/tracecatalogue/netscape/TraceNetscape.h"
#include "features/tracecatalogue/testing/GroundRuns.h"
#include "tests/ground/Ground.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace Velmorak;
using namespace Velmorak::GroundRuns;

namespace {

const wchar_t kProduct[] = L"Software/GroundNetscape";
const wchar_t kNetscapeKey[] = L"Software\\Netscape\\Netscape";
const wchar_t kNetscape6Key[] = L"Software\\Netscape\\Netscape 6";
const wchar_t kMainKey[] = L"Software\\Netscape\\Netscape\\7.2 (en)\\Main";
const std::wstring kProgram = L"C:/ground/Netscape/";

std::wstring AppData()
{
    return Text(MakeSlashDirectoryPath(GetUserApplicationDataDir()));
}

// Below the user's application data.
std::wstring A(const wchar_t* relative)
{
    return AppData() + relative;
}

const wchar_t kNsb[] = L"Netscape/NSB/Profiles/u1/";
const wchar_t kDefault[] = L"Mozilla/Profiles/default/d1.slt/";
const wchar_t kClassic[] = L"Netscape/Users/classic/";

std::wstring Nsb(const wchar_t* name)
{
    return A(kNsb) + name;
}
std::wstring Default(const wchar_t* name)
{
    return A(kDefault) + name;
}
std::wstring Classic(const wchar_t* name)
{
    return A(kClassic) + name;
}

const char kCookieHeader[] = "# Netscape HTTP Cookie File\r\n# This is a generated file!  Do not edit.\r\n\r\n";

std::string Cookie(const char* domain)
{
    return std::string(domain) + "\tTRUE\t/\tFALSE\t1900000000\tid\t42\r\n";
}

const std::string kCookiesBefore = kCookieHeader + Cookie(".www.keep.com") + Cookie("other.net") + Cookie("keep.com");
const std::string kCookiesAfter = kCookieHeader + Cookie(".www.keep.com") + Cookie("keep.com");

// Two "browser.cache" keys, a history key, comments and a byte of a single-byte code page.
const std::string kNsbPrefs = "# Netscape User Preferences\r\n"
                              "/* user_pref(\"browser.cache.disk.capacity\", 1); */\r\n"
                              "user_pref(\"browser.cache.disk.capacity\", 50000);\r\n"
                              "user_pref(\"app.name\", \"M\xFC\x6Cler ; )\");\n"
                              "user_pref(\"Browser.Cache.Memory.Enable\", true);\r\n"
                              "user_pref(\"browser.history_expire_days\", 9);\r\n"
                              "user_pref(\"browser.history.last_page_visited\", \"http://secret.example/\");\r\n"
                              "user_pref(\"Browser.Startup.Homepage\", \"http://nsb.example/\");\r\n";
const std::string kClassicPrefs = "user_pref(\"BROWSER.STARTUP.HOMEPAGE\", \"http://classic.example/\");\n"
                                  "user_pref(\"x\", 1);\n";

struct CNetscape : TGroupFixture<CTraceGroupNetscape> {
    CNetscape() : TGroupFixture(kProduct) {}
};

Ground::CSnapshot Take()
{
    Ground::CSnapshot snapshot;
    Ground::AddFolder(snapshot, A(L"Netscape/"));
    Ground::AddFolder(snapshot, A(L"Mozilla/"));
    Ground::AddFolder(snapshot, kProgram);
    return snapshot;
}

// The trace dry, then for real: the places the real run changed (below the application data
// without its prefix). A dry run that changed anything fails the test.
std::vector<std::wstring> Changes(CTrace* trace, std::vector<std::wstring>* lines = nullptr)
{
    const Ground::CSnapshot before = Take();
    const std::vector<std::wstring> dry = DryRun(trace);
    if (lines)
        *lines = dry;
    EXPECT_EQ(Ground::Differences(before, Take()), std::vector<std::wstring>()) << "a dry run changes nothing";
    EXPECT_EQ(RealRun(trace), 0);
    std::vector<std::wstring> changed = Ground::Differences(before, Take());
    for (std::wstring& path : changed)
        if (path.compare(0, AppData().size(), AppData()) == 0)
            path.erase(0, AppData().size());
    std::sort(changed.begin(), changed.end());
    return changed;
}

bool Mentions(const std::vector<std::wstring>& lines, const wchar_t* part)
{
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::wstring& line) { return line.find(part) != std::wstring::npos; });
}

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_FALSE(AppData().empty());
    ASSERT_TRUE(Ground::MakeFolder(Ground::Root()));
    for (const wchar_t* folder :
         {L"Netscape/", L"Netscape/NSB/", L"Netscape/NSB/Profiles/", kNsb, L"Netscape/NSB/Profiles/u1/Cache/",
          L"Netscape/Users/", kClassic, L"Netscape/Users/classic/Cache/", L"Mozilla/", L"Mozilla/Profiles/",
          L"Mozilla/Profiles/default/", kDefault, L"Mozilla/Profiles/default/d1.slt/Cache/"})
        ASSERT_TRUE(Ground::MakeFolder(A(folder))) << folder;
    for (const std::wstring& folder : {kProgram, kProgram + L"components/", kProgram + L"components/sub/",
                                       kProgram + L"components/Netscape/", kProgram + L"components/Netscape/Gecko1.4/"})
        ASSERT_TRUE(Ground::MakeFolder(folder));
    const struct {
        std::wstring path;
        std::string bytes;
    } files[] = {
        {Nsb(L"cookies.txt"), kCookiesBefore},
        {Default(L"cookies.txt"), kCookiesBefore},
        {Classic(L"cookies.txt"), kCookiesBefore},
        {Nsb(L"prefs.js"), kNsbPrefs},
        {Classic(L"prefs.js"), kClassicPrefs},
        {Default(L"prefs.js"), kClassicPrefs}, // Mozilla's: the capitalised key is not its start page
        {Nsb(L"Cache/_CACHE_001_"), "C"},
        {Classic(L"Cache/_CACHE_001_"), "C"},
        {Default(L"Cache/_CACHE_001_"), "C"},
        {Nsb(L"history.dat"), "H"},
        {Nsb(L"search.rdf"), "S"},
        {Classic(L"history.dat"), "H"},
        {Classic(L"localstore.rdf"), "L"},
        {Default(L"history.mab"), "H"},
        {Nsb(L"downloads.rdf"), "D"},
        {Default(L"downloads.rdf"), "D"},
        {Nsb(L"signons.txt"), "S"},
        {Default(L"signons1.txt"), "S"},
        {Nsb(L"key3.db"), "K"},
        {Nsb(L"bookmarks.html"), "B"},
        {Nsb(L"session.tmp"), "T"},
        {kProgram + L"netscp.exe", ""},
        {kProgram + L"components/compreg.dat", "R"},
        {kProgram + L"components/sub/compreg.dat", "R"},
        {kProgram + L"components/Netscape/Gecko1.4/x.tmp", "T"},
        {kProgram + L"components/Netscape/Gecko1.4/x.dat", "K"},
    };
    for (const auto& file : files)
        ASSERT_TRUE(Ground::WriteFile(file.path, file.bytes)) << testing::PrintToString(file.path);
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kMainKey, L"PathToExe", L"C:\\ground\\Netscape\\netscp.exe"));

    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    declared.Path(AppData().substr(3) + L"Netscape/");
    declared.Path(AppData().substr(3) + L"Mozilla/");
    declared.Key(L"HKCU\\Software\\GroundNetscape");
    declared.Key(L"HKLM\\Software\\Netscape");
    ASSERT_TRUE(declared.Write());
}

TEST(GroundNetscape, InstalledByVersionThenByProgramKeys)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CNetscape netscape;
    CTrace* trace = netscape.Find(L"Netscape_Cache");
    ASSERT_NE(trace, nullptr);
    // the program key alone would count as installed
    const struct {
        const wchar_t* current;    // of "Netscape", null: no value
        const wchar_t* netscape6;  // of "Netscape 6", null: no value
        BOOL installed;
    } rows[] = {
        {L"7.2 (en)", nullptr, TRUE},
        {L"5.0 (en)", nullptr, FALSE},     // too old, whatever the program key says
        {nullptr, L"6.2.3 (de)", TRUE},
        {nullptr, L"5.0", FALSE},
        {L"unknown", L"5.0", TRUE},        // an unparsable version: "Netscape 6" is not read, the keys decide
        {L"100.0", L"7.0", FALSE},
    };
    for (const auto& row : rows) {
        RegDeleteKeyW(HKEY_LOCAL_MACHINE, kNetscape6Key);
        HKEY key = nullptr;
        ASSERT_EQ(RegCreateKeyW(HKEY_LOCAL_MACHINE, kNetscapeKey, &key), ERROR_SUCCESS);
        RegDeleteValueW(key, L"CurrentVersion");
        RegCloseKey(key);
        if (row.current) {
            ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kNetscapeKey, L"CurrentVersion", row.current));
        }
        if (row.netscape6) {
            ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kNetscape6Key, L"CurrentVersion", row.netscape6));
        }
        EXPECT_EQ(trace->IsInstalled(), row.installed)
            << testing::PrintToString(std::wstring(row.current ? row.current : L"-")) << " "
            << testing::PrintToString(std::wstring(row.netscape6 ? row.netscape6 : L"-"));
    }
    // without any version the program keys decide
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kNetscape6Key);
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kNetscapeKey, L"CurrentVersion", L""));
    EXPECT_TRUE(trace->IsInstalled());
    EXPECT_EQ(Text(CTraceNetscape::GetNetscapeProgramFolder()), kProgram);
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kNetscapeKey, L"CurrentVersion", L"7.2 (en)"));
}

TEST(GroundNetscape, CookiesKeepWhitelistedLinesInEveryProfile)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CNetscape netscape;
    auto* trace = static_cast<CTraceNetscapeCookies*>(netscape.Find(L"Netscape_Cookies"));
    ASSERT_NE(trace, nullptr);
    trace->SetWhiteList(TArray<TStrW>(TStrW(L"keep.com"), TStrW(L"unused.org")));
    EXPECT_EQ(CountSteps(trace), 3); // one per file: the NSB file is reached twice but counted once
    const std::vector<std::wstring> changed = Changes(trace);
    EXPECT_EQ(changed, (std::vector<std::wstring>{std::wstring(kDefault) + L"cookies.txt",
                                                  std::wstring(kNsb) + L"cookies.txt",
                                                  std::wstring(kClassic) + L"cookies.txt"}));
    // neither the NSB nor the default profiles lose a whitelisted cookie
    for (const std::wstring& file : {Nsb(L"cookies.txt"), Default(L"cookies.txt"), Classic(L"cookies.txt")})
        EXPECT_EQ(Ground::ReadFile(file), kCookiesAfter) << testing::PrintToString(file);
}

TEST(GroundNetscape, HistoryTakesOnePrefsPairPerPatternAndRun)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CNetscape netscape;
    CTrace* trace = netscape.Find(L"Netscape_History");
    ASSERT_NE(trace, nullptr);
    std::vector<std::wstring> lines;
    std::vector<std::wstring> changed = Changes(trace, &lines);
    EXPECT_TRUE(Mentions(lines, L"u1/prefs.js")) << testing::PrintToString(lines);
    EXPECT_EQ(changed, (std::vector<std::wstring>{
                           std::wstring(kDefault) + L"history.mab", std::wstring(kNsb) + L"history.dat",
                           std::wstring(kNsb) + L"prefs.js", std::wstring(kNsb) + L"search.rdf",
                           std::wstring(kClassic) + L"history.dat", std::wstring(kClassic) + L"localstore.rdf"}));
    // the first run takes the last page and the first pair of each pattern; the second run the
    // second "browser.cache" pair; every other byte stays
    std::string expected = kNsbPrefs;
    for (const char* line : {"user_pref(\"browser.cache.disk.capacity\", 50000);\r\n",
                             "user_pref(\"browser.history_expire_days\", 9);\r\n",
                             "user_pref(\"browser.history.last_page_visited\", \"http://secret.example/\");\r\n"})
        expected.erase(expected.find(line), strlen(line));
    EXPECT_EQ(Ground::ReadFile(Nsb(L"prefs.js")), expected);
    EXPECT_EQ(RealRun(trace), 0);
    const char second[] = "user_pref(\"Browser.Cache.Memory.Enable\", true);\r\n";
    expected.erase(expected.find(second), strlen(second));
    EXPECT_EQ(Ground::ReadFile(Nsb(L"prefs.js")), expected);
    EXPECT_EQ(Ground::ReadFile(Classic(L"prefs.js")), kClassicPrefs);
}

TEST(GroundNetscape, HomepageProtectorFindsCapitalisedKeys)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CNetscape netscape;
    auto* trace = static_cast<CTraceNetscapeHomepageProtector*>(netscape.Find(L"Netscape_HomepageProtector"));
    ASSERT_NE(trace, nullptr);
    // the walk lists "NSB/" before "Users/": the later file wins
    EXPECT_EQ(Text(trace->GetBrowserHomepage()), L"http://classic.example/");
    CTraceMozillaHomepageProtector mozilla;
    EXPECT_EQ(Text(mozilla.GetBrowserHomepage()), L"") << "Mozilla's keys compare with their case";

    trace->SetHomepage(L"http://home.example/");
    const std::vector<std::wstring> changed = Changes(trace);
    EXPECT_EQ(changed, (std::vector<std::wstring>{std::wstring(kNsb) + L"prefs.js", std::wstring(kClassic) + L"prefs.js"}));
    std::string expected = kClassicPrefs;
    expected.replace(expected.find("http://classic.example/"), strlen("http://classic.example/"), "http://home.example/");
    EXPECT_EQ(Ground::ReadFile(Classic(L"prefs.js")), expected);
    EXPECT_EQ(Ground::ReadFile(Default(L"prefs.js")), kClassicPrefs);
}

TEST(GroundNetscape, CacheDownloadsPasswordsAndTemp)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CNetscape netscape;
    const struct {
        const wchar_t* id;
        std::vector<std::wstring> changed;
    } rows[] = {
        {L"Netscape_Cache",
         {std::wstring(kDefault) + L"Cache/", std::wstring(kDefault) + L"Cache/_CACHE_001_",
          std::wstring(kNsb) + L"Cache/", std::wstring(kNsb) + L"Cache/_CACHE_001_",
          std::wstring(kClassic) + L"Cache/", std::wstring(kClassic) + L"Cache/_CACHE_001_"}},
        {L"Netscape_MRUDownload", {std::wstring(kDefault) + L"downloads.rdf", std::wstring(kNsb) + L"downloads.rdf"}},
        {L"Netscape_SavedPasswords", {std::wstring(kDefault) + L"signons1.txt", std::wstring(kNsb) + L"signons.txt"}},
        {L"Netscape_Temp",
         {std::wstring(kNsb) + L"session.tmp", kProgram + L"components/Netscape/Gecko1.4/x.tmp",
          kProgram + L"components/compreg.dat"}},
    };
    for (const auto& row : rows) {
        CTrace* trace = netscape.Find(row.id);
        ASSERT_NE(trace, nullptr) << row.id;
        std::vector<std::wstring> expected = row.changed;
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(Changes(trace), expected) << row.id;
    }
}

TEST(GroundNetscape, TempWithoutProgramFolderSkipsItsSteps)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CNetscape netscape;
    ASSERT_TRUE(Ground::WriteFile(Nsb(L"again.tmp"), "T"));
    ASSERT_TRUE(Ground::WriteFile(kProgram + L"components/compreg.dat", "R"));
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kMainKey);
    EXPECT_EQ(Text(CTraceNetscape::GetNetscapeProgramFolder()), L"");
    CTrace* trace = netscape.Find(L"Netscape_Temp");
    std::vector<std::wstring> lines;
    EXPECT_EQ(Changes(trace, &lines), (std::vector<std::wstring>{std::wstring(kNsb) + L"again.tmp"}));
    EXPECT_FALSE(Mentions(lines, L"compreg.dat")) << testing::PrintToString(lines);
}
