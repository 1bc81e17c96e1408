// Erase tests of the Mozilla traces in a throw-away Wine prefix: profiles below the user's
// "Mozilla" application folder, each trace first through the logging executor (nothing may
// change), then for real.
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "features/tracecatalogue/mozilla/TraceMozilla.h"
#include "features/tracecatalogue/testing/GroundErase.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "tests/ground/Ground.h"
#include <gtest/gtest.h>
#include <algorithm>

using namespace Velmorak;
using namespace Velmorak::GroundRuns;

namespace {

const wchar_t kProduct[] = L"Software/GroundMozilla";
const wchar_t kGre[] = L"Software\\mozilla.org\\GRE";

std::wstring AppData()
{
    return Text(MakeSlashDirectoryPath(GetUserApplicationDataDir()));
}

std::wstring M(const wchar_t* relative)
{
    return AppData() + L"Mozilla/" + relative;
}

const char kCookieHeader[] = "# Netscape HTTP Cookie File\r\n# This is a generated file!  Do not edit.\r\n\r\n";

std::string Cookie(const char* domain, const char* ending = "\r\n")
{
    return std::string(domain) + "\tTRUE\t/\tFALSE\t1900000000\tid\t42" + ending;
}

const std::string kCookiesBefore = kCookieHeader + Cookie(".www.x.com") + Cookie(".x.com") + "# a note\r\n" +
                                   Cookie("other.net") + Cookie("sub.x.com") + Cookie("www.x.com", "");
const std::string kCookiesAfter = kCookieHeader + Cookie(".www.x.com") + Cookie(".x.com") + "# a note\r\n" +
                                  Cookie("www.x.com", "");

// UTF-8 text, a user agent holding ';' and ')', comments and the two keys the traces edit.
const std::string kPrefsBefore = "# Mozilla User Preferences\r\n"
                                 "/* keep: user_pref(\"x\", 1); */\r\n"
                                 "user_pref(\"general.useragent.override\", \"Moz/5.0 (W; U; de) G/1\");\r\n"
                                 "user_pref(\"browser.history.last_page_visited\", \"http://secret.example/\");\r\n"
                                 "user_pref(\"browser.startup.homepage\", \"http://start.example/\");\r\n"
                                 "user_pref(\"mail.identity.fullname\", \"J\xC3\xBCrgen \xE2\x82\xAC\");\r\n"
                                 // a line some tool wrote in Latin-1: no UTF-8, kept byte for byte
                                 "user_pref(\"legacy.name\", \"caf\xE9\");\r\n";
const std::string kPrefsOther = "user_pref(\"browser.startup.homepage\", \"http://later.example/\");\n";
const std::string kPrefsWithout = "user_pref(\"a\", \"b\");\n";

struct CMozilla : TGroupFixture<CTraceGroupMozilla> {
    CMozilla() : TGroupFixture(kProduct) {}
};

bool Contains(const std::vector<std::wstring>& lines, const std::wstring& part)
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
    for (const wchar_t* folder : {L"", L"Profiles/", L"Profiles/default/", L"Profiles/default/a1.slt/",
                                  L"Profiles/default/a1.slt/Cache/", L"Profiles/default/a1.slt/Cache/sub/",
                                  L"Profiles/second/", L"Firefox/", L"Firefox/other/"})
        ASSERT_TRUE(Ground::MakeFolder(M(folder))) << folder;
    const struct {
        const wchar_t* path;
        std::string bytes;
    } files[] = {
        {L"Profiles/default/a1.slt/cookies.txt", kCookiesBefore},
        {L"Firefox/other/cookies.txt", kCookiesBefore},
        {L"Profiles/default/a1.slt/prefs.js", kPrefsBefore},
        {L"Profiles/second/prefs.js", kPrefsWithout},
        {L"Firefox/other/prefs.js", kPrefsOther},
        {L"Profiles/default/a1.slt/Cache/_CACHE_001_", "C"},
        {L"Profiles/default/a1.slt/Cache/sub/x", "C"},
        {L"Profiles/default/a1.slt/history.dat", "H"},
        {L"Profiles/default/a1.slt/downloads.rdf", "D"},
        {L"Profiles/default/a1.slt/signons.txt", "S"},
        {L"Profiles/default/a1.slt/signons2.txt", "S"},
        {L"Profiles/default/a1.slt/key3.db", "K"},
        {L"Profiles/default/a1.slt/bookmarks.html", "B"},
    };
    for (const auto& file : files)
        ASSERT_TRUE(Ground::WriteFile(M(file.path), file.bytes)) << file.path;

    Ground::CDeclaration declared;
    std::wstring below = AppData().substr(3);
    declared.Path(L"ground/");
    declared.Path(below + L"Mozilla/");
    declared.Key(L"HKCU\\Software\\GroundMozilla");
    declared.Key(L"HKLM\\Software\\mozilla.org");
    declared.Key(L"HKLM\\Software\\Mozilla");
    ASSERT_TRUE(declared.Write());
}

// Run in a Chinese locale (VELMORAK_LOCALE), the program must see the double-byte ANSI code
// page, or the run would test nothing the default one does not.
TEST(GroundMozilla, RunsInTheCodePageOfTheLocale)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    char locale[64] = {};
    if (GetEnvironmentVariableA("VELMORAK_LOCALE", locale, sizeof locale) && strncmp(locale, "zh_CN", 5) == 0) {
        EXPECT_EQ(GetACP(), 936u);
    }
}

TEST(GroundMozilla, InstalledByGreVersion)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CMozilla mozilla;
    CTrace* trace = mozilla.Find(L"Mozilla_Cache");
    ASSERT_NE(trace, nullptr);
    // a Firefox key that on its own would count as installed
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, L"Software\\Mozilla\\Mozilla FireFox\\1.0\\Main", L"PathToExe",
                                  L"C:\\none.exe"));
    const struct {
        const wchar_t* version;
        BOOL installed;
    } rows[] = {{L"1.7.5", TRUE}, {L"0.9", FALSE}, {L"100.1", FALSE}};
    for (const auto& row : rows) {
        ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kGre, L"CurrentVersion", row.version));
        EXPECT_EQ(trace->IsInstalled(), row.installed) << row.version;
    }
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, kGre);
    EXPECT_TRUE(trace->IsInstalled()); // without the GRE the Firefox key decides
}

TEST(GroundMozilla, CookiesKeepWhitelistedLinesByteForByte)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CMozilla mozilla;
    auto* trace = static_cast<CTraceMozillaCookies*>(mozilla.Find(L"Mozilla_Cookies"));
    ASSERT_NE(trace, nullptr);
    trace->SetWhiteList(TArray<TStrW>(TStrW(L"x.com"), TStrW(L"Other.net")));
    (void)DryRun(trace); // the lines are not asked here
    EXPECT_EQ(CountSteps(trace), 2); // one per cookie file
    for (const wchar_t* file : {L"Profiles/default/a1.slt/cookies.txt", L"Firefox/other/cookies.txt"})
        EXPECT_EQ(Ground::ReadFile(M(file)), kCookiesBefore) << "dry runs change nothing";

    EXPECT_EQ(RealRun(trace), 0);
    // the file outside "Profiles" is found too: the whole Mozilla folder is searched
    for (const wchar_t* file : {L"Profiles/default/a1.slt/cookies.txt", L"Firefox/other/cookies.txt"})
        EXPECT_EQ(Ground::ReadFile(M(file)), kCookiesAfter) << testing::PrintToString(std::wstring(file));
    // the erase stored the whitelist it used, numbered from 0
    TArray<TStrW> stored;
    LoadCookieWhiteList(mozilla.owner.GetConfig(), stored);
    ASSERT_EQ(stored.GetCount(), 2);
    EXPECT_EQ(Text(stored[1]), L"Other.net");
}

TEST(GroundMozilla, HistoryRemovesOnlyTheLastPageLine)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CMozilla mozilla;
    CTrace* trace = mozilla.Find(L"Mozilla_History");
    ASSERT_NE(trace, nullptr);
    const std::vector<std::wstring> lines = DryRun(trace);
    EXPECT_TRUE(Contains(lines, L"history.dat")) << testing::PrintToString(lines);
    EXPECT_TRUE(Contains(lines, L"a1.slt/prefs.js")) << testing::PrintToString(lines);
    EXPECT_FALSE(Contains(lines, L"second/prefs.js")) << "a file without the key is not saved";
    EXPECT_EQ(Ground::ReadFile(M(L"Profiles/default/a1.slt/prefs.js")), kPrefsBefore);
    EXPECT_TRUE(Ground::Exists(M(L"Profiles/default/a1.slt/history.dat")));

    EXPECT_EQ(RealRun(trace), 0);
    std::string expected = kPrefsBefore;
    const std::string line = "user_pref(\"browser.history.last_page_visited\", \"http://secret.example/\");\r\n";
    expected.erase(expected.find(line), line.size());
    EXPECT_EQ(Ground::ReadFile(M(L"Profiles/default/a1.slt/prefs.js")), expected);
    EXPECT_EQ(Ground::ReadFile(M(L"Profiles/second/prefs.js")), kPrefsWithout);
    EXPECT_FALSE(Ground::Exists(M(L"Profiles/default/a1.slt/history.dat")));
}

TEST(GroundMozilla, HomepageProtectorRestoresExistingStartPagesOnly)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CMozilla mozilla;
    auto* trace = static_cast<CTraceMozillaHomepageProtector*>(mozilla.Find(L"Mozilla_HomepageProtector"));
    ASSERT_NE(trace, nullptr);
    // the walk lists "Firefox/" before "Profiles/": the later file is the profile's
    EXPECT_EQ(Text(trace->GetBrowserHomepage()), L"http://start.example/");
    // typed by the user, with characters beyond ASCII: written as UTF-8 whatever the code page
    trace->SetHomepage(L"http://h\u00F6me.example/\u4E2D?q=\"a\\b\"");
    const std::string before = Ground::ReadFile(M(L"Profiles/default/a1.slt/prefs.js"));
    (void)DryRun(trace); // the lines are not asked here
    EXPECT_EQ(Ground::ReadFile(M(L"Profiles/default/a1.slt/prefs.js")), before);

    EXPECT_EQ(RealRun(trace), 0);
    std::string expected = before;
    const std::string old = "\"http://start.example/\"";
    expected.replace(expected.find(old), old.size(), "\"http://h\xC3\xB6me.example/\xE4\xB8\xAD?q=\\\"a\\\\b\\\"\"");
    EXPECT_EQ(Ground::ReadFile(M(L"Profiles/default/a1.slt/prefs.js")), expected);
    EXPECT_EQ(Ground::ReadFile(M(L"Profiles/second/prefs.js")), kPrefsWithout);
    EXPECT_EQ(Text(trace->GetBrowserHomepage()), L"http://h\u00F6me.example/\u4E2D?q=\"a\\b\"");
    // the one homepage of all browsers
    EXPECT_EQ(Text(ReadProtectedHomepage(mozilla.owner.GetConfig())), L"http://h\u00F6me.example/\u4E2D?q=\"a\\b\"");

    // a prefs.js the system refuses to replace fails the trace and keeps its bytes
    trace->SetHomepage(L"http://other.example/");
    {
        CHeldFile held(M(L"Profiles/default/a1.slt/prefs.js"));
        ASSERT_TRUE(held.IsHeld());
        EXPECT_NE(RealRun(trace), 0);
    }
    EXPECT_EQ(Ground::ReadFile(M(L"Profiles/default/a1.slt/prefs.js")), expected);
}

TEST(GroundMozilla, CacheDownloadsAndPasswords)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CMozilla mozilla;
    for (const wchar_t* id : {L"Mozilla_Cache", L"Mozilla_MRUDownload", L"Mozilla_SavedPasswords"}) {
        CTrace* trace = mozilla.Find(id);
        ASSERT_NE(trace, nullptr) << id;
        EXPECT_FALSE(DryRun(trace).empty()) << id;
    }
    EXPECT_TRUE(Ground::Exists(M(L"Profiles/default/a1.slt/Cache/_CACHE_001_")));
    EXPECT_TRUE(Ground::Exists(M(L"Profiles/default/a1.slt/signons.txt")));
    for (const wchar_t* id : {L"Mozilla_Cache", L"Mozilla_MRUDownload", L"Mozilla_SavedPasswords"})
        EXPECT_EQ(RealRun(mozilla.Find(id)), 0) << id;
    for (const wchar_t* gone : {L"Profiles/default/a1.slt/Cache/", L"Profiles/default/a1.slt/downloads.rdf",
                                L"Profiles/default/a1.slt/signons.txt", L"Profiles/default/a1.slt/signons2.txt"})
        EXPECT_FALSE(Ground::Exists(M(gone))) << testing::PrintToString(std::wstring(gone));
    // key3.db also holds the private keys of the user's certificates
    for (const wchar_t* kept : {L"Profiles/default/a1.slt/key3.db", L"Profiles/default/a1.slt/bookmarks.html"})
        EXPECT_TRUE(Ground::Exists(M(kept))) << testing::PrintToString(std::wstring(kept));
}
