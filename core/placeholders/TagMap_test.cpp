// Tests of the tag map and the tag expansion.
#include "core/placeholders/FormatArgs.h"
#include "core/placeholders/TagMap.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

std::wstring TagText(const TStrW& s)
{
    return s.GetBuffer() ? s.GetBuffer() : L"<null>";
}

} // namespace

TEST(TagMap, Expansion)
{
    CTagMap tags(L"NAME", L"World", L" NAME ", L"spaced");
    const struct { const wchar_t* text; const wchar_t* expected; } rows[] = {
        {L"Hello <NAME/>!", L"Hello World!"},
        {L"<NAME/><NAME/>", L"WorldWorld"},
        {L"<UNKNOWN/>", L"<UNKNOWN/>"},
        {L"<name/>", L"<name/>"},                     // keys are case-sensitive
        {L"<b>bold</b>", L"<b>bold</b>"},
        {L"a > b", L"a > b"},
        {L"< NAME />", L"spaced"},                    // the blanks belong to the key
        {L"</>", L"</>"},
        // an unclosed tag is text, at the end and when another '<' interrupts it
        {L"a < b", L"a < b"},
        {L"x < y <NAME/>", L"x < y World"},
        {L"<<NAME/>", L"<World"},
        {L"", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        EXPECT_EQ(TagText(tags.Expand(row.text)), row.expected);
    }
    EXPECT_EQ(TagText(tags.ExpandText(L"<NAME/>")), L"World");
}

TEST(TagMap, SetReplacesAndGetFallsBack)
{
    CTagMap tags;
    EXPECT_EQ(tags.GetCount(), 0);
    tags.SetTag(L"FILE", L"a.txt");
    tags.SetTag(L"FILE", L"b.txt");
    tags.SetTagNumber(L"COUNT", -12);
    EXPECT_EQ(tags.GetCount(), 2);
    EXPECT_EQ(TagText(tags.GetTag(L"FILE")), L"b.txt");
    EXPECT_EQ(TagText(tags.GetTag(L"COUNT")), L"-12");
    EXPECT_EQ(TagText(tags.GetTag(L"MISSING", L"none")), L"none");
    EXPECT_EQ(TagText(tags.GetTag(L"MISSING")), L"<MISSING/>");
    EXPECT_EQ(TagText(tags.GetTag(L"%s%n")), L"<%s%n/>") << "the key is never a format";
    tags.RemoveAll();
    EXPECT_EQ(tags.GetCount(), 0);
    EXPECT_EQ(TagText(tags.Expand(L"<FILE/>")), L"<FILE/>");
}

TEST(TagMap, FormatArgsReleaseEmptiesEverything)
{
    CFormatArgs args;
    args.m_tags.SetTag(L"KEY", L"value");
    args.m_text = L"secret";
    args.m_number = 3;
    args.Release();
    EXPECT_EQ(args.m_text.GetBuffer(), nullptr);
    EXPECT_EQ(args.m_tags.GetCount(), 0);
}
