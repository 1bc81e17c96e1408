// The cookie-file filter, the prefs.js line editor, the version parser and the shared cookie
// whitelist in the registry.
#include "features/tracecatalogue/browsers/BrowserTraces.h"
#include "core/registry/Config.h"
#include "core/testing/TestRegistryKey.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

const char kHeader[] = "# Netscape HTTP Cookie File\r\n# This is a generated file!  Do not edit.\r\n\r\n";

std::string Cookie(const char* domain, const char* ending = "\r\n")
{
    return std::string(domain) + "\tTRUE\t/\tFALSE\t1900000000\tid\t42" + ending;
}

} // namespace

TEST(BrowserCookieFile, KeepsWhitelistedLinesByteForByte)
{
    const TArray<TStrW> whitelist(TStrW(L"x.com"), TStrW(L"Keep.org"));
    const struct {
        const char* why;
        std::string input;
        std::string expected;
    } rows[] = {
        {"'.www.' and 'www.' normalise to the whitelisted domain, others go",
         kHeader + Cookie(".www.x.com") + Cookie("www.x.com") + Cookie("other.net") + Cookie("x.com"),
         kHeader + Cookie(".www.x.com") + Cookie("www.x.com") + Cookie("x.com")},
        {"a subdomain is another domain", kHeader + Cookie(".sub.x.com"), kHeader},
        {"the whitelist compares as stored: a capital matches nothing", kHeader + Cookie("keep.org"), kHeader},
        {"a line without TAB decides only about itself",
         kHeader + Cookie("x.com") + "# a comment\r\n" + Cookie("other.net") + Cookie("x.com"),
         kHeader + Cookie("x.com") + "# a comment\r\n" + Cookie("x.com")},
        {"a last line without a line feed stays", kHeader + Cookie("other.net") + Cookie("x.com", ""),
         kHeader + Cookie("x.com", "")},
        {"LF endings", "# h\n\n" + Cookie("x.com", "\n") + Cookie("y.com", "\n"), "# h\n\n" + Cookie("x.com", "\n")},
        {"without an empty line nothing changes", "# h\r\n" + Cookie("y.com"), "# h\r\n" + Cookie("y.com")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        EXPECT_EQ(FilterCookieFile(row.input, whitelist), row.expected);
    }
}

TEST(BrowserCookieFile, NormalisesDomains)
{
    for (const auto& [input, expected] : {std::pair{L".www.X.com", L"x.com"}, std::pair{L"www.", L"www."},
                                          std::pair{L".", L"."}, std::pair{L"wwwx.com", L"wwwx.com"}})
        EXPECT_STREQ(NormalizeCookieDomain(input).GetBuffer(), expected) << input;
}

TEST(BrowserVersions, ParseVersion)
{
    const struct {
        const wchar_t* text;
        int ok, major, minor;
    } rows[] = {{L"7.54u1", 1, 7, 54}, {L".5", 0, 0, 0}, {L"x.1", 1, 0, 1}, {L"1.7.5", 1, 1, 7},
                {L"100.1", 1, 100, 1}, {L"0.9", 1, 0, 9},   {L"", 0, 0, 0}};
    for (const auto& row : rows) {
        int major = -1, minor = -1;
        EXPECT_EQ(ParseVersion(row.text, &major, &minor), row.ok) << row.text;
        EXPECT_EQ(major, row.major) << row.text;
        EXPECT_EQ(minor, row.minor) << row.text;
    }
}

TEST(BrowserPrefsJs, EditsOnlyTheKeysLine)
{
    const std::wstring before = L"# Mozilla User Preferences\r\n"
                                L"// user_pref(\"browser.startup.homepage\", \"commented\");\r\n"
                                L"user_pref(\"general.useragent.override\", \"Moz/5.0 (X; a;b) x\");\r\n"
                                L"user_pref(\"browser.history.last_page_visited\", \"http://secret/\");\r\n"
                                L"user_pref(\"browser.startup.homepage\", \"http://old/\");\r\n"
                                L"user_pref(\"text\", \"\x00E4\x00F6\x20AC\");\r\n"
                                L"user_pref(\"n\", 5);";
    CPrefsJsText prefs(before);
    std::wstring value;
    ASSERT_TRUE(prefs.GetValue(L"general.useragent.override", &value));
    EXPECT_EQ(value, L"Moz/5.0 (X; a;b) x");
    ASSERT_TRUE(prefs.GetValue(L"n", &value));
    EXPECT_EQ(value, L"5");
    EXPECT_FALSE(prefs.GetValue(L"absent", &value));

    ASSERT_TRUE(prefs.Remove(L"browser.history.last_page_visited"));
    ASSERT_TRUE(prefs.SetValue(L"browser.startup.homepage", L"http://a/\"b\\c"));
    EXPECT_FALSE(prefs.SetValue(L"absent", L"x"));
    ASSERT_TRUE(prefs.GetValue(L"browser.startup.homepage", &value));
    EXPECT_EQ(value, L"http://a/\"b\\c");

    std::wstring expected = before;
    const std::wstring history = L"user_pref(\"browser.history.last_page_visited\", \"http://secret/\");\r\n";
    expected.erase(expected.find(history), history.size());
    const std::wstring oldHome = L"\"http://old/\"";
    expected.replace(expected.find(oldHome), oldHome.size(), L"\"http://a/\\\"b\\\\c\"");
    EXPECT_EQ(prefs.GetText(), expected);
}

TEST(BrowserCookieWhiteList, RewritesValuesBeforeDroppingTheTail)
{
    CTestRegistryKey key;
    CConfig config(key.Path());
    TArray<TStrW> list;
    list.Add(TStrW(L"a.com"));
    list.Add(TStrW(L"b.com"));
    list.Add(TStrW(L"c.com"));
    EXPECT_EQ(SaveCookieWhiteList(config, list), 3);
    list.RemoveAt(0);
    EXPECT_EQ(SaveCookieWhiteList(config, list), 2);
    TArray<TStrW> read;
    LoadCookieWhiteList(config, read);
    ASSERT_EQ(read.GetCount(), 2);
    EXPECT_STREQ(read[0].GetBuffer(), L"b.com");
    EXPECT_STREQ(read[1].GetBuffer(), L"c.com");
    EXPECT_TRUE(config.ReadString(HKEY_CURRENT_USER, L"CookieWhiteList", L"2").IsEmpty());
}
