// FormatChecked: printf-style formatting of texts that are not program code (string-table texts,
// which archives of other processes can supply) with arguments whose kinds are known.
#pragma once
#include "core/text/Str.h"
#include <initializer_list>

namespace Velmorak {

// One argument of FormatChecked: a 32-bit number, signed or unsigned, or a wide text. A text is
// held by pointer, so the value lives as long as the call it is written in, no longer.
class CFormatValue {
public:
    enum Kind { KIND_SIGNED, KIND_UNSIGNED, KIND_TEXT };

    CFormatValue(int value) : m_kind(KIND_SIGNED), m_number(static_cast<unsigned int>(value)) {}
    CFormatValue(long value) : m_kind(KIND_SIGNED), m_number(static_cast<unsigned int>(value)) {}
    CFormatValue(unsigned int value) : m_kind(KIND_UNSIGNED), m_number(value) {}
    CFormatValue(unsigned long value) : m_kind(KIND_UNSIGNED), m_number(static_cast<unsigned int>(value)) {}
    // A null text reads as the empty text.
    CFormatValue(const wchar_t* text) : m_kind(KIND_TEXT), m_text(text ? text : L"") {}
    CFormatValue(const TStrW& text) : CFormatValue(text.GetBuffer()) {}

    Kind GetKind() const { return m_kind; }
    bool IsNumber() const { return m_kind != KIND_TEXT; }
    unsigned int GetNumber() const { return m_number; }
    const wchar_t* GetText() const { return m_text; }

private:
    Kind m_kind;
    unsigned int m_number = 0;
    const wchar_t* m_text = L"";
};

using CFormatValues = std::initializer_list<CFormatValue>;

// The format with its conversions filled from the arguments, used only when the two correspond
// one to one: as many conversions as arguments, in order, each of the argument's kind. Anything
// else, and every call without arguments, gives the format copied as it is ("%%" included), so
// a text that was not written for these arguments is shown, never interpreted.
//
// Conversions: %d %i (number, printed signed), %u %x %X (number, printed unsigned), %s (text),
// each optionally with flags "-+ #0", a width, a precision ".n" and the size letter 'l' (%ls,
// %lu ...); width and precision at most 1024. "%%" is one percent sign. Numbers of either
// signedness fit every number conversion. Any other conversion ("%n", "%p", "%*d", "%f", a
// lone "%" at the end ...) makes the whole format unusable, so no text can make the formatter
// read anything but the arguments.
TStrW FormatChecked(const wchar_t* format, CFormatValues args);
// Whether FormatChecked would fill the format, rather than copy it.
bool MatchesFormat(const wchar_t* format, CFormatValues args);

} // namespace Velmorak
