// Tests of the web-address query: encoding and the separator before the parameters.
#include "core/placeholders/TagMap.h"
#include "core/placeholders/UrlQuery.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

TEST(UrlQuery, EncodingKeepsAsciiAndWritesUtf8Bytes)
{
    const struct { const wchar_t* text; const wchar_t* expected; } rows[] = {
        {L"Az09-._", L"Az09-._"},
        {L"a b\n", L"a%20b%0A"},
        {L"~!*", L"%7E%21%2A"},
        {L"&=?/", L"%26%3D%3F%2F"},
        // above 127 the UTF-8 bytes, never the cut-off low byte of the character
        {L"\u00E4", L"%C3%A4"},
        {L"\u0141", L"%C5%81"},
        {L"\u65E5", L"%E6%97%A5"},
        {L"", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        EXPECT_EQ(std::wstring(UrlEncode(row.text)), row.expected);
    }
}

TEST(UrlQuery, SeparatorFollowsTheAddress)
{
    CTagMap two(L"a", L"1", L"b", L"x y");
    CTagMap none;
    const struct { const char* name; const wchar_t* address; const CTagMap* map; const wchar_t* expected; } rows[] = {
        {"bare host", L"http://h", &two, L"http://h/?a=1&b=x%20y"},
        {"final slash", L"http://h/", &two, L"http://h/?a=1&b=x%20y"},
        {"final question mark", L"http://h/p?", &two, L"http://h/p?a=1&b=x%20y"},
        {"final ampersand", L"http://h/p?x=1&", &two, L"http://h/p?x=1&a=1&b=x%20y"},
        // one parameter already: more follow after '&', not after a second "/?"
        {"query of one pair", L"http://h/p?x=1", &two, L"http://h/p?x=1&a=1&b=x%20y"},
        {"query of two pairs", L"http://h/p?x=1&y=2", &two, L"http://h/p?x=1&y=2&a=1&b=x%20y"},
        {"empty map", L"http://h", &none, L"http://h/?"},
        {"empty address", L"", &two, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(std::wstring(AppendUrlParameters(row.address, *row.map)), row.expected);
    }
}

TEST(UrlQuery, SetTagsReplacesInPlaceAndAppendsNewKeys)
{
    CTagMap map(L"area", L"feedback", L"version", L"8.0.8");
    CTagMap channel(L"version", L"9", L"extra", L"e");
    map.SetTags(channel);
    EXPECT_EQ(std::wstring(BuildUrlQuery(map)), L"area=feedback&version=9&extra=e");
}
