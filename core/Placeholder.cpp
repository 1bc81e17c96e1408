// Expanding numbered placeholders in one pass over the text.
#include "core/Placeholder.h"
#include "core/TextConversion.h"
#include "core/TextRange.h"

namespace Velmorak {

TStrW ExpandPlaceholders(const TArray<TStrW>& args, const wchar_t* text)
{
    TStrW result;
    if (!text)
        return result;
    // the pending literal starts at literal; an open placeholder at open (its '{')
    const wchar_t* literal = text;
    const wchar_t* open = nullptr;
    const wchar_t* p = text;
    for (; *p; ++p) {
        if (*p == L'{') {
            if (!open)
                AppendRange(result, literal, p);
            open = p;
        } else if (*p == L'}' && open) {
            long n = ParseLong(TextRange(open + 1, p));
            if (n >= 0 && n < args.GetCount())
                result += args[int(n)];
            else
                result += TStrW().Format(L"{%i}", int(n));
            open = nullptr;
            literal = p + 1;
        }
    }
    if (!open)
        AppendRange(result, literal, p);
    return result;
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
