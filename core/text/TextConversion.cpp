// Telling ANSI from UTF-8 text and converting between them; small text utilities.
#include "core/text/TextConversion.h"
#include <cstdlib>
#include <cwctype>

namespace Velmorak {

namespace {
// Fixed byte pair of the description scrambling: even offsets, odd offsets.
const unsigned char kScrambleEven = 0x5C;
const unsigned char kScrambleOdd = 0xA7;
}

bool IsUTF8(const char* text)
{
    if (!text || !*text)
        return false;
    int expected = 0;
    bool high = false;
    for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p; ++p) {
        unsigned char b = *p;
        if (b < 0x80) {
            if (expected)
                return false;
            continue;
        }
        high = true;
        if (b <= 0xBF) {
            if (!expected)
                return false;
            --expected;
            continue;
        }
        if (expected || b == 0xFF)
            return false;
        expected = 1;
        for (int bit = 5; bit >= 0 && (b & (1 << bit)); --bit)
            ++expected;
    }
    return expected == 0 && high;
}

char* WideToUtf8(const wchar_t* text)
{
    if (!text)
        return nullptr;
    int n = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (n <= 0)
        return nullptr;
    char* out = new char[size_t(n)];
    WideCharToMultiByte(CP_UTF8, 0, text, -1, out, n, nullptr, nullptr);
    return out;
}

int Utf8ToWide(const char* utf8, CWipedBuffer<wchar_t>& out)
{
    if (!utf8)
        return 0;
    int n = MultiByteToWideChar(CP_UTF8, 0, utf8, -1, nullptr, 0);
    if (n <= 0 || !out.Reset(size_t(n)))
        return 0;
    return MultiByteToWideChar(CP_UTF8, 0, utf8, -1, out.Get(), n);
}

TStrA ToUTF8(const wchar_t* text)
{
    char* utf8 = WideToUtf8(text);
    if (!utf8)
        return TStrA();
    TStrA result(utf8);
    WipeMemory(utf8, strlen(utf8));
    delete[] utf8;
    return result;
}

TStrA ToCodePage(const wchar_t* text, UINT codePage)
{
    if (!text || !*text)
        return TStrA();
    int size = WideCharToMultiByte(codePage, 0, text, -1, nullptr, 0, nullptr, nullptr);
    if (size <= 0)
        return TStrA();
    CWipedBuffer<char> buffer{size_t(size)};
    if (!buffer.Get() || !WideCharToMultiByte(codePage, 0, text, -1, buffer.Get(), size, nullptr, nullptr))
        return TStrA();
    return TStrA(buffer.Get());
}

TStrA ToUTF8Keeping(const wchar_t* text)
{
    if (!text)
        return TStrA();
    size_t length = wcslen(text);
    CWipedBuffer<char> bytes(length + 1);
    if (!bytes.Get())
        return TStrA();
    for (size_t i = 0; i < length; ++i) {
        if (text[i] > 0xFF)
            return ToUTF8(text);
        bytes.Get()[i] = char(text[i]);
    }
    bytes.Get()[length] = 0;
    return IsUTF8(bytes.Get()) ? TStrA(bytes.Get()) : ToUTF8(text);
}

TStrA AnsiToUTF8(const char* text)
{
    TStrW wide(text);
    return ToUTF8(wide);
}

TStrW DecodeNarrowText(const char* text)
{
    return IsUTF8(text) ? TStrW::FromUTF8(text) : TStrW(text);
}

CDualString& CDualString::operator=(const CDualString& other)
{
    m_narrow = other.m_narrow;
    m_wide = other.m_wide;
    return *this;
}

CDualString::~CDualString()
{
    m_wide.Empty();
    m_narrow.Empty();
}

void CDualString::Assign(const char* text)
{
    TStrA narrow(text);
    m_narrow = narrow.ToUTF8();
    m_wide = DecodeNarrowText(text);
}

int CompareNoCase(const wchar_t* a, const wchar_t* b)
{
    TStrW x(a), y(b);
    return wcscmp(x.MakeLower(), y.MakeLower());
}

TStrW StrFormat(TStrW format, ...)
{
    va_list args;
    va_start(args, format);
    TStrW result;
    result.FormatV(format, args);
    va_end(args);
    return result;
}

TStrW FilterDigits(const wchar_t* text)
{
    TStrW digits;
    if (!text)
        return digits;
    size_t n = wcslen(text);
    CWipedBuffer<wchar_t> kept(n + 1);
    if (!kept.Get())
        return digits;
    size_t k = 0;
    for (size_t i = 0; i < n; ++i)
        if (iswdigit(text[i]) || text[i] == L'-')
            kept.Get()[k++] = text[i];
    digits = kept.Get();
    return digits;
}

long ParseLong(const wchar_t* text)
{
    TStrW digits = FilterDigits(text);
    if (digits.IsEmpty() || digits == L"-")
        return 0;
    int minus = digits.Find(L"-");
    if (minus > 0)
        return 0;
    if (minus == 0)
        return -_wtoi(digits.GetBuffer() + 1);
    return _wtoi(digits);
}

size_t DescrambleBytes(unsigned char* block, size_t length)
{
    for (size_t i = 0; i < length; ++i)
        block[i] ^= (i & 1) ? kScrambleOdd : kScrambleEven;
    return length;
}

} // namespace Velmorak
