// Tests of the numbered-placeholder expansion.
#include "core/placeholders/Placeholder.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

TArray<TStrW> Args(std::initializer_list<const wchar_t*> texts)
{
    TArray<TStrW> args;
    for (const wchar_t* text : texts)
        args.Add(text);
    return args;
}

std::wstring Text(const TStrW& s)
{
    return s.GetBuffer() ? s.GetBuffer() : L"<null>";
}

} // namespace

TEST(Placeholder, Expansion)
{
    const struct { const wchar_t* text; std::initializer_list<const wchar_t*> args; const wchar_t* expected; } rows[] = {
        {L"Copy {0} of {1}", {L"3", L"7"}, L"Copy 3 of 7"},
        {L"{1}{0}{1}", {L"a", L"b"}, L"bab"},
        {L"{2}", {L"a", L"b"}, L"{2}"},                    // outside the array stays visible
        {L"{-1}", {L"a"}, L"{-1}"},
        {L"{abc}", {L"X"}, L"X"},                         // no number reads 0
        {L"{abc}", {}, L"{0}"},
        {L"{a{0}}", {L"X"}, L"X}"},                       // a '{' restarts the placeholder
        {L"a}b", {L"X"}, L"a}b"},
        {L"Total: 5{", {}, L"Total: 5"},                  // open at the end: dropped
        {L"{ 1 }", {L"a", L"b"}, L"b"},
        {L"{0}", {L"{1}"}, L"{1}"},                       // arguments are not expanded again
        {L"", {L"a"}, L""},
        {L"plain", {}, L"plain"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        TArray<TStrW> args = Args(row.args);
        EXPECT_EQ(Text(args.ExpandPlaceholders(row.text)), row.expected);
        EXPECT_EQ(Text(FormatText(row.text, args)), row.expected);
    }
}

TEST(Placeholder, NarrowTextAndNumberArguments)
{
    EXPECT_EQ(Text(FormatText(L"x: {0}, y: {1}", MakeArgsFromNumbers(10, -5))), L"x: 10, y: -5");
    EXPECT_EQ(Text(FormatText("Velmorak.MemoryMapping.CurrentLanguage.{0}.{1}", Args({L"EN", L"7"}))),
              L"Velmorak.MemoryMapping.CurrentLanguage.EN.7");
    EXPECT_EQ(Text(FormatText("caf\xE9 {0}", Args({L"au lait"}))), L"caf\u00E9 au lait") << "ANSI code page 1252";
    EXPECT_EQ(Text(FormatText(static_cast<const wchar_t*>(nullptr), Args({L"a"}))), L"");
}
