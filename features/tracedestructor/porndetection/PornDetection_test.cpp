// The rules of the adult-site scan without a cache: the word tables, which hosts count, which
// pictures qualify, and which addresses a found site or picture may open.
#include "features/tracedestructor/porndetection/PornDetection.h"
#include "core/base/Result.h"
#include "features/tracedestructor/porndetection/WordTables.h"
#include <gtest/gtest.h>
#include <cstring>
#include <string>

using namespace Velmorak;
using namespace Velmorak::PornDetection;

namespace {

std::wstring Text(const TStrW& text)
{
    return text.GetBuffer() ? std::wstring(text.GetBuffer()) : std::wstring();
}

} // namespace

TEST(PornDetectionRules, TablesHoldLowerCaseAsciiWordsOfTheirSizes)
{
    const struct {
        const char* name;
        const char* const* words;
        int count;
        size_t shortest, longest;
    } tables[] = {
        {"allowed hosts", kAllowedHosts, 19, 3, 24},
        {"keywords", kKeywords, 80, 3, 16},
        {"ignored pictures", kIgnoredPictures, 18, 2, 9},
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table.name);
        int count = 0;
        for (const char* const* word = table.words; *word; ++word, ++count) {
            const size_t length = strlen(*word);
            EXPECT_GE(length, table.shortest) << *word;
            EXPECT_LE(length, table.longest) << *word;
            for (const char* c = *word; *c; ++c)
                EXPECT_TRUE((*c >= 'a' && *c <= 'z') || (*c >= '0' && *c <= '9') || *c == '.') << *word;
        }
        EXPECT_EQ(count, table.count);
    }
}

TEST(PornDetectionRules, WhichHostsCount)
{
    const struct {
        const wchar_t* url;
        const wchar_t* host;
        bool counts;
    } rows[] = {
        {L"http://www.xxxpics.example/a/b.jpg", L"www.xxxpics.example", true},
        {L"http://pornsite.example", L"pornsite.example", true},
        {L"https://pornsite.example/a.jpg", L"", false},      // only plain http
        {L"HTTP://pornsite.example/a.jpg", L"", false},       // the scheme is case-sensitive
        {L"http://XXXPICS.example/a.jpg", L"XXXPICS.example", false}, // and so are the words
        {L"http://www.essex.example/sex.jpg", L"www.essex.example", false}, // allowed beats keyword
        {L"http://news.example/porn.jpg", L"news.example", false},          // the path does not count
        {L"http:///x.jpg", L"", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.url)));
        const TStrW host = GetHostOfUrl(row.url);
        EXPECT_EQ(Text(host), row.host);
        EXPECT_EQ(IsAdultHost(host), row.counts);
    }
    EXPECT_FALSE(ContainsAnyWord(L"", kKeywords));
    EXPECT_FALSE(ContainsAnyWord(L"xx", kKeywords)) << "no word longer than the text";
}

TEST(PornDetectionRules, WhichPicturesQualify)
{
    const struct {
        const wchar_t* file;
        unsigned high, low;
        bool qualifies;
    } rows[] = {
        {L"C:\\cache\\AB12\\girl[1].jpg", 0, 1024, true},
        {L"C:\\cache\\AB12\\girl[1].jpeg", 0, 0xFFFFF, true},
        {L"C:/cache/AB12/girl[1].gif", 0, 5000, true},
        {L"C:\\cache\\AB12\\girl[1].jpg", 0, 1023, false},
        {L"C:\\cache\\AB12\\girl[1].jpg", 0, 0x100000, false},
        {L"C:\\cache\\AB12\\girl[1].jpg", 1, 5000, false},
        {L"C:\\cache\\AB12\\girl[1].JPG", 0, 5000, false},
        {L"C:\\cache\\AB12\\girl[1].png", 0, 5000, false},
        {L"C:\\cache\\AB12\\logo[1].jpg", 0, 5000, false},
        {L"C:\\cache\\bg.d\\girl[1].jpg", 0, 5000, true}, // the folder is not the title
        {L"C:\\cache\\AB12\\girl", 0, 5000, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.file)));
        EXPECT_EQ(IsQualifyingPicture(row.file, row.high, row.low), row.qualifies);
    }
}

// A host from the cache is whatever a page wrote: it must never reach the shell as another
// scheme, with credentials, or as a port of something else.
TEST(PornDetectionRules, SitesOpenOnlyAsPlainHttpHosts)
{
    const struct {
        const wchar_t* host;
        const wchar_t* url; // null: refused
    } rows[] = {
        {L"www.xxxpics.example", L"http://www.xxxpics.example"},
        {L"Sub-1.Example", L"http://Sub-1.Example"},
        {L"user:pw@xxx.example", nullptr},
        {L"xxx.example:8080", nullptr},
        {L"file:C:\\x.exe", nullptr},
        {L"mailto:a@b", nullptr},
        {L"", nullptr},
        {L"..xxx.example", nullptr},
        {L"xxx example", nullptr},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.host)));
        TStrW url(L"untouched");
        const int result = MakeSiteAddress(row.host, url);
        if (row.url) {
            EXPECT_EQ(result, RESULT_SUCCESS);
            EXPECT_EQ(Text(url), row.url);
        } else {
            EXPECT_EQ(result, RESULT_PARAMETER_INVALID);
            EXPECT_EQ(Text(url), L"untouched");
        }
    }
}

TEST(PornDetectionRules, PictureSourcesOpenOnlyAsWebAddressesOrCacheFiles)
{
    const wchar_t cache[] = L"C:/Users/u/Temporary Internet Files/";
    const struct {
        const wchar_t* source;
        int openable;
    } rows[] = {
        {L"http://xxx.example/a.jpg", 1},
        {L"HTTPS://xxx.example/a.jpg", 1},
        {L"http://user:pw@xxx.example/a.jpg", 0},
        {L"C:\\Users\\u\\Temporary Internet Files\\AB12\\a[1].jpg", 1},
        {L"C:/Users/u/Temporary Internet Files/../../Windows/notepad.exe", 0},
        {L"C:\\Windows\\notepad.exe", 0},
        {L"file:///C:/Windows/notepad.exe", 0},
        {L"C:/Users/u/Temporary Internet Files/AB12/a.jpg:evil.exe", 0},
        {L"", 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.source)));
        EXPECT_EQ(IsOpenableImageSource(row.source, cache), row.openable);
    }
}
