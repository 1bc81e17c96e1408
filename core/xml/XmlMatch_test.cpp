// Tests of the wildcard matching that every XML name lookup uses.
#include "core/xml/XmlMatch.h"
#include <gtest/gtest.h>

using namespace Velmorak::XML;

TEST(XmlMatch, MatchWildcard)
{
    const struct { const wchar_t* pattern; const wchar_t* text; bool match; } rows[] = {
        {L"name", L"name", true},
        {L"name", L"Name", false},          // case-sensitive
        {L"name", L"names", false},         // the text must be used up
        {L"na*", L"name", true},
        {L"*", L"", true},
        {L"a**", L"a", true},               // trailing stars match the empty rest
        {L"*e", L"name", true},
        {L"*x", L"name", false},
        {L"n?me", L"name", true},
        {L"n?me", L"nme", false},
        {L"*?e", L"e", false},              // the '?' after a star still takes one character
        {L"*?e", L"ne", true},
        {L"[mn]ame", L"name", true},
        {L"[!n]ame", L"name", false},
        {L"[!n]ame", L"came", true},
        {L"[a-z]1", L"q1", true},
        {L"[z-a]1", L"q1", false},          // not ascending: z, '-' and a stand for themselves
        {L"[z-a]1", L"-1", true},
        {L"[-a]", L"-", true},              // a leading '-' stands for itself
        {L"[a-]", L"-", true},              // so does one before ']'
        {L"[]x]", L"]", true},              // ']' first in the set is a member
        {L"[ab", L"a", true},               // an unclosed set ends with the pattern
        {L"a*[0-9]", L"abc7", true},
        {L"a*b*c", L"axbyc", true},
        {L"a*b*c", L"axbyd", false},
        {L"", L"", true},
        {L"", L"a", false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "pattern " << row.pattern);
        EXPECT_EQ(MatchWildcard(row.pattern, row.text), row.match);
    }
}

TEST(XmlMatch, NullTexts)
{
    EXPECT_FALSE(MatchWildcard(nullptr, L"a"));
    EXPECT_FALSE(MatchWildcard(L"*", nullptr));
    EXPECT_EQ(XmlStringsDiffer(nullptr, L"a"), -1);
    EXPECT_EQ(XmlStringsDiffer(L"a", nullptr), -1);
    EXPECT_EQ(XmlStringsDiffer(L"a*", L"abc"), 0);
    EXPECT_EQ(XmlStringsDiffer(L"b*", L"abc"), 1);
}
