// Tests of the ANSI/UTF-8 rules, the dual string and the small text utilities.
#include "core/text/TextConversion.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;

TEST(TextConversion, IsUTF8)
{
    const struct { const char* text; bool utf8; } rows[] = {
        {"", false},
        {"plain ascii", false},
        {"\xC3\xA4", true},
        {"a\xC3\xA4z", true},
        {"\xC3", false},                // lead byte without its continuation
        {"ab\xFF", false},
        {"\xA4", false},                // continuation without a lead byte
        {"\xE2\x82\xAC", true},         // euro sign
        {"\xE2\x82", false},
        {"\xC3\xA4\xA4", false},
        {"\xF0\x9F\x98\x80", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(IsUTF8(row.text), row.utf8);
    }
    EXPECT_FALSE(IsUTF8(nullptr));
}

TEST(TextConversion, ToUTF8KeepsUtf8AndEncodesAnsi)
{
    EXPECT_EQ(TStrA("\xC3\xA4").ToUTF8(), "\xC3\xA4");
    // 0xE4 is 'ä' in the Western code page 1252 that the test prefix uses.
    if (GetACP() == 1252) {
        EXPECT_EQ(TStrA("\xE4").ToUTF8(), "\xC3\xA4");
    }
    EXPECT_EQ(TStrA("abc").ToUTF8(), "abc");
    EXPECT_EQ(ToUTF8(L"\u20ac"), "\xE2\x82\xAC");
    EXPECT_EQ(TStrW::FromUTF8("\xE2\x82\xAC"), L"\u20ac");
    EXPECT_EQ(DecodeNarrowText("\xC3\xA4"), L"\u00e4");
    char* raw = WideToUtf8(L"\u00e4");
    ASSERT_NE(raw, nullptr);
    EXPECT_STREQ(raw, "\xC3\xA4");
    delete[] raw;
}

TEST(TextConversion, DualStringKeepsUtf8BytesAndDecodes)
{
    CDualString d("gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(d.Narrow(), "gr\xC3\xBC\xC3\x9F");
    EXPECT_EQ(d.Wide(), L"gr\u00fc\u00df");
    CDualString copy(d);
    EXPECT_EQ(copy.Wide(), L"gr\u00fc\u00df");
    CDualString ascii("plain");
    EXPECT_EQ(ascii.Narrow(), "plain");
    EXPECT_EQ(ascii.Wide(), L"plain");
}

TEST(TextConversion, CompareNoCase)
{
    EXPECT_EQ(CompareNoCase(L"Hello", L"hELLO"), 0);
    EXPECT_EQ(CompareNoCase(L"\u00c4rger", L"\u00e4RGER"), 0);
    EXPECT_LT(CompareNoCase(L"a", L"B"), 0);
    EXPECT_EQ(CompareNoCase(nullptr, L""), 0);
}

TEST(TextConversion, ParseLongAndFilterDigits)
{
    const struct { const wchar_t* text; long value; } rows[] = {
        {L"-42", -42}, {L"4-2", 0}, {L"a1b2", 12}, {L"", 0}, {L"-", 0},
        {L"  17 items", 17}, {L"x-5y", -5},
        {L"--3", 3},   // only the leading minus is examined: "-3" negated
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        EXPECT_EQ(ParseLong(row.text), row.value);
    }
    EXPECT_EQ(FilterDigits(L"a-1 b-2-"), L"-1-2-");
}

TEST(TextConversion, StrFormat)
{
    EXPECT_EQ(StrFormat(TStrW(L"%s:%i"), L"id", 7), L"id:7");
}

TEST(TextConversion, DescrambleTwiceRestores)
{
    std::vector<unsigned char> data(257);
    for (size_t i = 0; i < data.size(); ++i)
        data[i] = static_cast<unsigned char>(i * 7);
    auto original = data;
    EXPECT_EQ(DescrambleBytes(data.data(), data.size()), data.size());
    EXPECT_NE(data, original);
    DescrambleBytes(data.data(), data.size());
    EXPECT_EQ(data, original);
}
