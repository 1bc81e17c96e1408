// CVariantDatabaseEntry's texts and the title helpers of the variant databases.
#include "core/variants/VariantDatabase.h"
#include "core/text/TextConversion.h"
#include <cwchar>
#include <cwctype>

namespace Velmorak {

void CVariantDatabaseEntry::SetString(uint16_t key, const wchar_t* text, bool replace)
{
    CVariant cell;
    cell.SetUTF8(text);
    SetChild(key, cell, replace);
}

void CVariantDatabaseEntry::SetStringA(uint16_t key, const char* text, bool replace)
{
    TStrW wide = DecodeNarrowText(text ? text : "");
    SetString(key, wide, replace);
}

TStrW MakeNextTitle(const wchar_t* title)
{
    TStrW text(title ? title : L"");
    const int length = text.GetLength();
    const wchar_t* chars = text.GetBuffer();
    if (length > 0 && chars[length - 1] == L')') {
        int open = length - 2;
        while (open >= 0 && chars[open] != L'(')
            --open;
        const int digits = length - 2 - open;
        bool number = open >= 0 && digits > 0;
        for (int i = open + 1; number && i < length - 1; ++i)
            number = chars[i] >= L'0' && chars[i] <= L'9';
        // a number too long for 64 bits is not counted up: it would wrap round to a used title
        if (number && digits <= 18) {
            unsigned long long value = wcstoull(text.Mid(open + 1, digits), nullptr, 10);
            return text.Left(open) + TStrW().Format(L"(%llu)", value + 1);
        }
    }
    return text + L" (2)";
}

namespace {
TStrW LowerForCompare(const wchar_t* text)
{
    TStrW copy(text ? text : L"");
    const int length = copy.GetLength();
    wchar_t* chars = copy.GetBuffer(length);
    for (int i = 0; chars && i < length; ++i)
        if (iswupper(chars[i]))
            chars[i] = wchar_t(chars[i] + 32);
    return copy;
}
} // namespace

int CompareTextNoCase(const wchar_t* a, const wchar_t* b)
{
    const TStrW left = LowerForCompare(a), right = LowerForCompare(b);
    // an empty string holds no buffer
    return wcscmp(left.GetBuffer() ? left.GetBuffer() : L"", right.GetBuffer() ? right.GetBuffer() : L"");
}

} // namespace Velmorak
