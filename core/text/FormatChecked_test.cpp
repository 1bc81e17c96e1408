// Tests of the checked formatter: what it fills, and every way a text that does not fit its
// arguments is copied instead.
#include "core/text/FormatChecked.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

struct Row {
    const wchar_t* format;
    CFormatValues args;
    const wchar_t* expected;
};

void CheckRows(const Row* rows, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        SCOPED_TRACE(testing::Message() << "row " << i);
        EXPECT_EQ(std::wstring(FormatChecked(rows[i].format, rows[i].args)), rows[i].expected);
    }
}

} // namespace

// The conversions the suite's texts use, with the flags and fields printf gives them.
TEST(FormatChecked, FillsConversionsThatFitTheArguments)
{
    const TStrW b(L"b");
    const Row rows[] = {
        {L"Error code: %i", {203}, L"Error code: 203"},
        {L"%d%% done", {50}, L"50% done"},
        {L"%d", {-7}, L"-7"},
        {L"%u", {-1}, L"4294967295"},
        {L"%x %X %#x", {255u, 255u, 255u}, L"ff FF 0xff"},
        {L"%08X|%-5d|%+d|%5.3d", {0xBEEFu, 7, 5, 4}, L"0000BEEF|7    |+5|  004"},
        {L"%ld %lu", {3L, 4UL}, L"3 4"},
        {L"%s and %ls", {L"a", b}, L"a and b"},
        {L"[%-4s][%4s][%.2s][%6.3s]", {L"ab", L"ab", L"abcd", L"abcd"}, L"[ab  ][  ab][ab][   abc]"},
        {L"%s", {static_cast<const wchar_t*>(nullptr)}, L""},
        {L"no conversion %%", {}, L"no conversion %%"},
    };
    CheckRows(rows, sizeof(rows) / sizeof(rows[0]));
    EXPECT_EQ(FormatChecked(L"%1024d", {1}).GetLength(), 1024);
    EXPECT_TRUE(MatchesFormat(L"%s: %i", {L"x", 1}));
}

// A text supplied from outside must never make the formatter read past its arguments: every
// mismatch copies the text as it stands, "%%" included.
TEST(FormatChecked, CopiesTextsThatDoNotFitLiterally)
{
    const Row rows[] = {
        {L"%s %s %s %s %s %d %n", {}, L"%s %s %s %s %s %d %n"},   // no arguments at all
        {L"100%% %s", {}, L"100%% %s"},
        {L"%s and %s", {L"one"}, L"%s and %s"},                  // too few
        {L"%s", {L"one", L"two"}, L"%s"},                        // too many
        {L"50%%", {1}, L"50%%"},
        {L"%s", {5}, L"%s"},                                     // kinds swapped
        {L"%d", {L"5"}, L"%d"},
        {L"%n", {5}, L"%n"},
        {L"%p", {5}, L"%p"},
        {L"%*d", {5}, L"%*d"},
        {L"%f", {5}, L"%f"},
        {L"%lld", {5}, L"%lld"},
        {L"%hs", {L"a"}, L"%hs"},
        {L"%S", {L"a"}, L"%S"},
        {L"%c", {65}, L"%c"},
        {L"%d %", {5}, L"%d %"},                                 // lone percent at the end
        {L"%2000d", {5}, L"%2000d"},                             // field too wide
        {L"%.99999s", {L"a"}, L"%.99999s"},
    };
    CheckRows(rows, sizeof(rows) / sizeof(rows[0]));
    EXPECT_EQ(std::wstring(FormatChecked(nullptr, {1})), L"");
    EXPECT_FALSE(MatchesFormat(L"%i", {}));
}
