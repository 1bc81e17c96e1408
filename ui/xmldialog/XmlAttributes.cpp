#include "ui/xmldialog/XmlAttributes.h"
#include "core/text/TextConversion.h"
#include "ui/form/Form.h"
#include <cwchar>

namespace Velmorak {

bool IsTrueAttribute(const wchar_t* text)
{
    return text && *text && wcschr(L"1tTyY", *text);
}

int ParseLengthAttribute(const wchar_t* text, int reference)
{
    if (!text || !*text)
        return 0;
    TStrW number(text);
    int length = number.GetLength();
    bool percent = number[length - 1] == L'%';
    if (percent)
        number = number.Left(length - 1);
    // 64-bit product: a large percentage of a large reference must not overflow.
    long long value = ParseLong(number);
    if (percent)
        value = value * reference / 100;
    if (value < 0)
        value += reference;
    return static_cast<int>(value);
}

bool ParseColorAttribute(const wchar_t* text, COLORREF& colour)
{
    if (!text || *text != L'#')
        return false;
    unsigned long rgb = wcstoul(text + 1, nullptr, 16);
    colour = RGB((rgb >> 16) & 0xFF, (rgb >> 8) & 0xFF, rgb & 0xFF);
    return true;
}

namespace {

int ParseKeyword(const wchar_t* text, const wchar_t* const (&words)[3], int defaultValue)
{
    for (int i = 0; text && i < 3; ++i)
        if (wcscmp(text, words[i]) == 0)
            return i + 1;
    return defaultValue;
}

} // namespace

int ParseTextAlignment(const wchar_t* text, int defaultAlignment)
{
    static const wchar_t* const words[3] = {L"left", L"center", L"right"};
    return ParseKeyword(text, words, defaultAlignment);
}

int ParseVerticalAlignment(const wchar_t* text, int defaultAlignment)
{
    static const wchar_t* const words[3] = {L"top", L"center", L"bottom"};
    return ParseKeyword(text, words, defaultAlignment);
}

void ComputeColumnWidths(const TArray<TStrW>& widthTexts, int clientWidth, TArray<int, int>& widths)
{
    widths.RemoveAll();
    int unassigned = clientWidth;
    for (const TStrW& text : widthTexts) {
        int width = ParseLengthAttribute(text, clientWidth);
        if (width == 0)
            width = unassigned;
        unassigned -= width;
        widths.Add(width);
    }
}

namespace {

struct CKeyword {
    const wchar_t* word;
    int value;
};

template <size_t N>
int LookUpKeyword(const wchar_t* text, const CKeyword (&keywords)[N], int defaultValue)
{
    for (const CKeyword& keyword : keywords)
        if (text && wcscmp(text, keyword.word) == 0)
            return keyword.value;
    return defaultValue;
}

} // namespace

int ParseEditKind(const wchar_t* style)
{
    static const CKeyword kinds[] = {
        {L"password", FORM_EDIT_PASSWORD},
        {L"readonly", FORM_EDIT_READONLY},
        {L"password_readonly", FORM_EDIT_READONLY_PASSWORD},
        {L"numeric2", FORM_EDIT_NUMBER2},
        {L"multiline", FORM_EDIT_MULTILINE},
    };
    return LookUpKeyword(style, kinds, FORM_EDIT_TEXT);
}

int ParseListStyle(const wchar_t* style)
{
    static const CKeyword styles[] = {
        {L"report_smallicons", FORM_LIST_REPORT_SMALL_ICONS},
        {L"largeicons", FORM_TREE_LARGE_ICONS},
        {L"smallicons", FORM_TREE_SMALL_ICONS},
        {L"plain", FORM_LIST_REPORT_PLAIN},
        {L"hsmallicons", FORM_LIST_SMALL_ICONS},
    };
    return LookUpKeyword(style, styles, FORM_LIST_REPORT_SMALL_ICONS);
}

void SplitActionNames(const wchar_t* text, TArray<TStrW>& names)
{
    names.RemoveAll();
    for (const wchar_t* piece = text; piece && *piece;) {
        const wchar_t* end = wcschr(piece, L';');
        size_t length = end ? size_t(end - piece) : wcslen(piece);
        if (length)
            names.Add(TStrW(piece).Left(static_cast<int>(length)));
        piece = end ? end + 1 : piece + length;
    }
}

} // namespace Velmorak
