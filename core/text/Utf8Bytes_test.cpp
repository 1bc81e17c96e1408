#include "core/text/Utf8Bytes.h"
#include <gtest/gtest.h>

using namespace Velmorak;

// Whatever the bytes, text and back gives them unchanged; well-formed UTF-8 becomes its characters.
TEST(Utf8Bytes, BytesSurviveTheTextUnchanged)
{
    const struct {
        const char* name;
        std::string bytes;
        std::wstring text; // empty: only the round trip counts
    } rows[] = {
        {"ascii with line ends", "a=1;\r\nb=2;\n", L"a=1;\r\nb=2;\n"},
        {"two, three and four bytes", "\xC3\xA4\xE4\xB8\xAD\xF0\x9F\x98\x80", L"\u00E4\u4E2D\U0001F600"},
        {"ANSI byte in UTF-8", "caf\xE9\"x", std::wstring(L"caf") + wchar_t(0xDCE9) + L"\"x"},
        {"GBK double bytes", "\xD6\xD0\xCE\xC4", L""},
        {"cut sequence at the end", "ok\xE4\xB8", L""},
        {"overlong and surrogate forms", "\xC0\xAF\xED\xA0\x80\xF4\x90\x80\x80", L""},
        {"lone continuation bytes", "\x80\xBF", L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const std::wstring text = TextFromUtf8Bytes(row.bytes);
        if (!row.text.empty()) {
            EXPECT_EQ(text, row.text);
        }
        EXPECT_EQ(Utf8BytesFromText(text), row.bytes);
    }
}

// Text typed by the user is written as UTF-8; a lone surrogate that stands for no byte becomes U+FFFD.
TEST(Utf8Bytes, TextIsWrittenAsUtf8)
{
    EXPECT_EQ(Utf8BytesFromText(L"http://\u00FCber.example/\u4E2D"), "http://\xC3\xBC" "ber.example/\xE4\xB8\xAD");
    EXPECT_EQ(Utf8BytesFromText(std::wstring(1, wchar_t(0xD800)) + L"x"), "\xEF\xBF\xBDx");
    EXPECT_EQ(Utf8BytesFromText(std::wstring(1, wchar_t(0xDC10))), "\xEF\xBF\xBD");
}
