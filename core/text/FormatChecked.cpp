// The checked formatter: parses each conversion itself and formats only the argument that
// belongs to it; the runtime's printf sees one number with a conversion built here.
#include "core/text/FormatChecked.h"
#include "core/base/Wipe.h"
#include <cstdio>
#include <cwchar>

namespace Velmorak {

namespace {

const int MAX_FIELD = 1024;
// The longest number field: a width or precision of MAX_FIELD and a sign or "0x".
const size_t MAX_NUMBER_TEXT = MAX_FIELD + 8;

struct CConversion {
    wchar_t type = 0;        // 'd' 'i' 'u' 'x' 'X' 's', or '%' for "%%"
    wchar_t flags[6] = {};
    int width = -1;
    int precision = -1;
    size_t length = 0;       // characters of the format it takes, '%' included
};

// Reads a decimal field of at most MAX_FIELD; -1 when there are no digits, -2 when too large.
int ReadField(const wchar_t* p, size_t& used)
{
    used = 0;
    int value = -1;
    while (p[used] >= L'0' && p[used] <= L'9') {
        value = (value < 0 ? 0 : value) * 10 + (p[used] - L'0');
        ++used;
        if (value > MAX_FIELD)
            return -2;
    }
    return value;
}

// Parses the conversion at p (which points at '%'); false for anything this formatter does not
// take.
bool ParseConversion(const wchar_t* p, CConversion& c)
{
    size_t i = 1;
    if (p[i] == L'%') {
        c.type = L'%';
        c.length = 2;
        return true;
    }
    size_t flagCount = 0;
    while (p[i] && wcschr(L"-+ #0", p[i])) {
        if (flagCount + 1 < sizeof(c.flags) / sizeof(c.flags[0]))
            c.flags[flagCount++] = p[i];
        ++i;
    }
    size_t used = 0;
    c.width = ReadField(p + i, used);
    if (c.width == -2)
        return false;
    i += used;
    if (p[i] == L'.') {
        ++i;
        c.precision = ReadField(p + i, used);
        if (c.precision == -2)
            return false;
        if (c.precision < 0)
            c.precision = 0;  // "." alone is precision 0, as in printf
        i += used;
    }
    if (p[i] == L'l')
        ++i;
    if (!p[i] || !wcschr(L"diuxXs", p[i]))
        return false;
    c.type = p[i];
    c.length = i + 1;
    return true;
}

bool KindFits(const CConversion& c, const CFormatValue& value)
{
    return c.type == L's' ? !value.IsNumber() : value.IsNumber();
}

// The number as the conversion writes it, through the runtime with a conversion built here.
int WriteNumber(const CConversion& c, unsigned int number, wchar_t* out, size_t room)
{
    wchar_t spec[32] = L"%";
    wcscat(spec, c.flags);
    size_t at = wcslen(spec);
    if (c.width >= 0)
        at += size_t(_snwprintf(spec + at, 32 - at, L"%d", c.width));
    if (c.precision >= 0)
        at += size_t(_snwprintf(spec + at, 32 - at, L".%d", c.precision));
    spec[at++] = c.type;
    spec[at] = 0;
    if (c.type == L'd' || c.type == L'i')
        return _snwprintf(out, room, spec, static_cast<int>(number));
    return _snwprintf(out, room, spec, number);
}

// The text cut to the precision and padded with blanks to the width.
size_t WriteText(const CConversion& c, const wchar_t* text, wchar_t* out)
{
    size_t length = wcslen(text);
    if (c.precision >= 0 && length > size_t(c.precision))
        length = size_t(c.precision);
    size_t pad = c.width > 0 && size_t(c.width) > length ? size_t(c.width) - length : 0;
    bool left = wcschr(c.flags, L'-') != nullptr;
    size_t n = 0;
    if (!left)
        for (; n < pad; ++n)
            out[n] = L' ';
    wmemcpy(out + n, text, length);
    n += length;
    if (left)
        for (size_t k = 0; k < pad; ++k)
            out[n++] = L' ';
    return n;
}

// Walks the format once; with out null it only checks, otherwise it writes the result, which
// fits the bound that CheckedLength gives.
bool Walk(const wchar_t* format, CFormatValues args, wchar_t* out, size_t* written)
{
    const CFormatValue* next = args.begin();
    size_t n = 0;
    for (const wchar_t* p = format; *p;) {
        if (*p != L'%') {
            if (out)
                out[n] = *p;
            ++n;
            ++p;
            continue;
        }
        CConversion c;
        if (!ParseConversion(p, c))
            return false;
        p += c.length;
        if (c.type == L'%') {
            if (out)
                out[n] = L'%';
            ++n;
            continue;
        }
        if (next == args.end() || !KindFits(c, *next))
            return false;
        if (out) {
            if (c.type == L's') {
                n += WriteText(c, next->GetText(), out + n);
            } else {
                int count = WriteNumber(c, next->GetNumber(), out + n, MAX_NUMBER_TEXT);
                if (count < 0)
                    return false;
                n += size_t(count);
            }
        }
        ++next;
    }
    if (next != args.end())
        return false;
    if (written)
        *written = n;
    return true;
}

// Room for the result: the format, each text argument, and the longest field per conversion.
size_t CheckedLength(const wchar_t* format, CFormatValues args)
{
    size_t room = wcslen(format) + 1;
    for (const CFormatValue& value : args)
        room += MAX_NUMBER_TEXT + (value.IsNumber() ? 0 : wcslen(value.GetText()));
    return room;
}

} // namespace

bool MatchesFormat(const wchar_t* format, CFormatValues args)
{
    return format && args.size() > 0 && Walk(format, args, nullptr, nullptr);
}

TStrW FormatChecked(const wchar_t* format, CFormatValues args)
{
    if (!MatchesFormat(format, args))
        return TStrW(format ? format : L"");
    CWipedBuffer<wchar_t> out(CheckedLength(format, args));
    size_t written = 0;
    if (!out.Get() || !Walk(format, args, out.Get(), &written))
        return TStrW(format);
    out.Get()[written] = 0;
    return TStrW(out.Get());
}

} // namespace Velmorak
