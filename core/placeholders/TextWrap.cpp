// Wrapping texts into lines and joining marks to their words.
#include "core/placeholders/TextWrap.h"
#include "core/containers/Array.h"

namespace Velmorak {

TStrW WrapText(const wchar_t* text, int width, const wchar_t* separator)
{
    TArray<TStrW> lines;
    (void)lines.Split(text ? text : L"", separator, 1); // an empty separator leaves lines empty: nothing to wrap
    TStrW output;
    for (int l = 0; l < lines.GetCount(); ++l) {
        TArray<TStrW> words;
        (void)words.Split(lines[l], L" ", 1); // " " is no empty separator
        TStrW gathered;
        for (int w = 0; w < words.GetCount(); ++w) {
            TStrW word = words[w];
            if (word.GetLength() + gathered.GetLength() > width) {
                output += gathered + separator;
                gathered.Empty();
                if (word.GetLength() > width) {
                    output += word.Left(width) + separator;
                    word = word.Mid(width);
                }
            }
            gathered += word;
            if (w + 1 < words.GetCount())
                gathered += L" ";
        }
        output += gathered;
        if (l + 1 < lines.GetCount())
            output += separator;
    }
    return output;
}

int CountLines(const wchar_t* text, const wchar_t* separator)
{
    TArray<TStrW> lines;
    return lines.Split(text ? text : L"", separator, 1);
}

TStrW InsertNoBreakSpaces(const wchar_t* text)
{
    TStrW result(text ? text : L"");
    return result.Replace(L" ?", L"\u00A0?").Replace(L" !", L"\u00A0!");
}

} // namespace Velmorak
