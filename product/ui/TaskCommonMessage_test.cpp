// Tests of the message page's texts: the split at the first blank line, the no-break space that
// keeps a question mark on its word, and what keeps a second text from an earlier message.
#include "product/ui/TaskCommonMessage.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

TEST(CommonMessageText, SplitsAtTheFirstBlankLine)
{
    const struct { const char* name; const wchar_t* text; const wchar_t* main; const wchar_t* second; } rows[] = {
        {"question and sentence", L"Ok ?\n\nMore", L"Ok\u00A0?", L"More"},
        {"extra line breaks go on both sides", L"A\n\n\n\nB\n\nC", L"A", L"B\n\nC"},
        {"a trailing blank line leaves no second text", L"Line\n\n", L"Line", L""},
        {"an exclamation keeps its word too", L"Stop !\n\nNow ?", L"Stop\u00A0!", L"Now\u00A0?"},
        {"only a second text", L"\n\nB", L"", L"B"},
        // without a blank line the earlier second text stays
        {"one line", L"Wow !", L"Wow\u00A0!", L"earlier"},
        {"single line breaks", L"a\nb", L"a\nb", L"earlier"},
        {"too short to split", L"x", L"x", L"earlier"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        TStrW main, second(L"earlier");
        SplitMessageText(row.text, main, second);
        EXPECT_EQ(std::wstring(main.IsEmpty() ? L"" : main.GetBuffer()), row.main);
        EXPECT_EQ(std::wstring(second.IsEmpty() ? L"" : second.GetBuffer()), row.second);
    }
}

// Short texts take the large font unless the product asks for plain messages; a service without
// product has no such wish.
TEST(CommonMessageText, ShortTextsWithoutProduct)
{
    EXPECT_TRUE(IsShortMessageText(nullptr, L"Ok\u00A0?"));
    EXPECT_TRUE(IsShortMessageText(nullptr, L"a\nb\nc"));
    EXPECT_FALSE(IsShortMessageText(nullptr, L"a\nb\nc\nd"));
    EXPECT_EQ(GetMessageFont(nullptr), nullptr);
}
