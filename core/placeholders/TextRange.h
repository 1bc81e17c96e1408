// Text ranges and the one-pass marker scan behind the placeholder and tag expanders.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// A string holding [from, to); the scratch copy it passes through is wiped.
TStrW TextRange(const wchar_t* from, const wchar_t* to);
// Appends [from, to) to out.
void AppendRange(TStrW& out, const wchar_t* from, const wchar_t* to);

// Copies the text, replacing each marker that runs from an open to a close character by what
// replace(first, last, out) appends to out (first points at the open character, last at the
// close one). A close character outside a marker is plain text. A marker interrupted by
// another open character, or still open at the end, is kept as text when keepUnclosed is set
// and dropped otherwise.
template <class F>
TStrW ExpandMarkers(const wchar_t* text, wchar_t openChar, wchar_t closeChar, bool keepUnclosed, F replace)
{
    TStrW result;
    if (!text)
        return result;
    const wchar_t* literal = text;   // start of the pending text
    const wchar_t* open = nullptr;   // the open character of the marker being read
    const wchar_t* p = text;
    for (; *p; ++p) {
        if (*p == openChar) {
            if (!open || keepUnclosed)
                AppendRange(result, open ? open : literal, p);
            open = p;
        } else if (*p == closeChar && open) {
            replace(open, p, result);
            open = nullptr;
            literal = p + 1;
        }
    }
    if (!open || keepUnclosed)
        AppendRange(result, open ? open : literal, p);
    return result;
}

} // namespace Velmorak
