// Expanding numbered placeholders in one pass over the text.
#include "core/placeholders/Placeholder.h"
#include "core/text/TextConversion.h"
#include "core/placeholders/TextRange.h"

namespace Velmorak {

TStrW ExpandPlaceholders(const TArray<TStrW>& args, const wchar_t* text)
{
    // "{a{0}}" gives element 0 and a '}': an interrupted placeholder is dropped, as is one
    // left open at the end
    return ExpandMarkers(text, L'{', L'}', false, [&](const wchar_t* first, const wchar_t* last, TStrW& out) {
        long n = ParseLong(TextRange(first + 1, last));
        if (n >= 0 && n < args.GetCount())
            out += args[int(n)];
        else
            out += TStrW().Format(L"{%i}", int(n));
    });
}

TStrW FormatText(const wchar_t* text, const TArray<TStrW>& args)
{
    return ExpandPlaceholders(args, text);
}

TStrW FormatText(const char* text, const TArray<TStrW>& args)
{
    TStrW wide(text);
    return ExpandPlaceholders(args, wide);
}

TArray<TStrW> MakeArgsFromNumbers(int first, int second)
{
    TArray<TStrW> args;
    args.Add(first);
    args.Add(second);
    return args;
}

} // namespace Velmorak
