// Telling ANSI from UTF-8 text and converting between them; small text utilities.
#pragma once
#include "core/text/Str.h"
#include "core/base/Wipe.h"

namespace Velmorak {

// True when the text is non-empty, has a byte of 0x80 or above and is well-formed UTF-8 by
// lead and continuation bytes (overlong forms and surrogates are not rejected). Pure ASCII is
// not UTF-8 by this rule: it takes the ANSI branch, which gives the same result.
bool IsUTF8(const char* text);

// UTF-8 form of a UTF-16 text in a new heap array with its terminator (delete[]), or null.
char* WideToUtf8(const wchar_t* text);
// The UTF-16 form of a UTF-8 text into a wiping buffer; returns the characters written with
// the terminator, 0 when the conversion yields nothing.
[[nodiscard]] int Utf8ToWide(const char* utf8, CWipedBuffer<wchar_t>& out);
// UTF-8 form of a text in the ANSI code page.
TStrA AnsiToUTF8(const char* text);
// UTF-8 form of a UTF-16 text as a narrow string.
TStrA ToUTF8(const wchar_t* text);
// The text in the given code page (CP_ACP, 1252, 65001...); empty when Windows cannot convert.
TStrA ToCodePage(const wchar_t* text, UINT codePage);
// UTF-8 for a file: a text whose characters are all below 256 and, taken as bytes, already are
// UTF-8 (text read as ANSI from a UTF-8 source) is kept byte for byte; any other is converted.
TStrA ToUTF8Keeping(const wchar_t* text);
// A narrow text of either kind decoded to UTF-16.
TStrW DecodeNarrowText(const char* text);

// One 8-bit text held twice: as UTF-8 and decoded to UTF-16.
class CDualString {
public:
    CDualString() {}
    explicit CDualString(const char* text) { Assign(text); }
    CDualString(const CDualString& other) : m_narrow(other.m_narrow), m_wide(other.m_wide) {}
    CDualString& operator=(const CDualString& other);
    ~CDualString();

    void Assign(const char* text);
    const TStrA& Narrow() const { return m_narrow; }
    const TStrW& Wide() const { return m_wide; }

private:
    TStrA m_narrow;
    TStrW m_wide;
};

// wcscmp of lower-cased copies; a null text counts as empty.
[[nodiscard]] int CompareNoCase(const wchar_t* a, const wchar_t* b);
TStrW StrFormat(TStrW format, ...);
// Only the decimal digits and minus signs of a text, in order.
TStrW FilterDigits(const wchar_t* text);
// The number in a text, ignoring surrounding characters; 0 for no digits, for a lone minus sign
// and for a minus sign anywhere but in front ("a1b2" is 12, "4-2" is 0).
long ParseLong(const wchar_t* text);
// Scrambles or descrambles (the same operation) the product and channel descriptions.
size_t DescrambleBytes(unsigned char* block, size_t length);

} // namespace Velmorak
