// Tests of wrapping texts into lines (the short-message test counts them) and of the no-break
// spaces before question and exclamation marks.
#include "core/placeholders/TextWrap.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

TEST(TextWrap, WrapsAtTheWidthAndCutsLongWordsOnce)
{
    const struct { const wchar_t* text; int width; const wchar_t* expected; } rows[] = {
        {L"abcd efgh ijkl", 10, L"abcd efgh \nijkl"},
        // the gathered line goes out even when empty, then the cut-off head
        {L"abcdefghijklm", 10, L"\nabcdefghij\nklm"},
        // the rest of a long word is not cut again
        {L"abcdefghijklmnopqrstuvwxyz", 10, L"\nabcdefghij\nklmnopqrstuvwxyz"},
        {L"one\ntwo", 10, L"one\ntwo"},
        // empty input lines are kept, also after a trailing separator
        {L"a\n\nb\n", 10, L"a\n\nb\n"},
        {L"", 40, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        EXPECT_EQ(std::wstring(WrapText(row.text, row.width, L"\n")), row.expected);
    }
}

// What the message page asks: how many lines a text takes at 40 characters.
TEST(TextWrap, LineCountsOfMessageTexts)
{
    // 130 characters in words of four: eight words to a line, four lines
    std::wstring words;
    for (int i = 0; i < 26; ++i)
        words += i ? L" abcd" : L"abcde";
    ASSERT_EQ(words.size(), 130u);
    const std::wstring unbroken(130, L'x');
    const struct { const wchar_t* text; int lines; } rows[] = {
        {L"Ok\u00A0?", 1},
        {L"a\nb\nc", 3},
        {L"a\nb\nc\nd", 4},
        {words.c_str(), 4},
        // an empty line, the cut-off head, and the rest uncut
        {unbroken.c_str(), 3},
        {L"The quick brown fox jumps over the lazy dog and keeps running far", 2},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.text)));
        EXPECT_EQ(CountLines(WrapText(row.text, 40, L"\n"), L"\n"), row.lines);
    }
}

TEST(TextWrap, NoBreakSpaceBeforeMarks)
{
    EXPECT_EQ(std::wstring(InsertNoBreakSpaces(L"Ok ? Yes ! a?b !")), L"Ok\u00A0? Yes\u00A0! a?b\u00A0!");
    EXPECT_EQ(std::wstring(InsertNoBreakSpaces(L"")), L"");
    EXPECT_EQ(std::wstring(InsertNoBreakSpaces(nullptr)), L"");
}
