// Reading the attribute values of dialog descriptions: booleans, lengths, colours, alignment
// keywords and the column widths of described lists.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

// True when the value begins with '1', 't', 'T', 'y' or 'Y'; a null or empty value is false.
bool IsTrueAttribute(const wchar_t* text);

// "50%" is half the reference, "-20" is 20 short of it, "-10%" is 10 % short of it; a number
// without '%' is taken as it is. Anything without digits, and an empty or null text, gives 0.
[[nodiscard]] int ParseLengthAttribute(const wchar_t* text, int reference);

// "#RRGGBB" as a COLORREF (red in the low byte). False, and the colour untouched, for a value
// that does not begin with '#'.
bool ParseColorAttribute(const wchar_t* text, COLORREF& colour);

// Text and image alignment: "left" 1, "center" 2, "right" 3; anything else gives the default.
[[nodiscard]] int ParseTextAlignment(const wchar_t* text, int defaultAlignment);
// Vertical image alignment: "top" 1, "center" 2, "bottom" 3; anything else gives the default.
[[nodiscard]] int ParseVerticalAlignment(const wchar_t* text, int defaultAlignment);

// The pixel widths of list columns from the width values of their headers: each value is a
// length against the list's client width; a 0 width takes all the width still unassigned, which
// starts at the client width and shrinks by every column's width. Widths are not clipped.
void ComputeColumnWidths(const TArray<TStrW>& widthTexts, int clientWidth, TArray<int, int>& widths);

// The kind of edit box of an 'edit' style: "password" 2, "readonly" 3, "password_readonly" 4,
// "numeric2" 6, "multiline" 7; anything else a plain edit box, 1.
[[nodiscard]] int ParseEditKind(const wchar_t* style);
// The list style number of a 'list' style: "report_smallicons" 0, "largeicons" 1, "smallicons" 2,
// "plain" 3, "hsmallicons" 4; anything else 0.
[[nodiscard]] int ParseListStyle(const wchar_t* style);

// The action names of an event attribute, split at every ';' (the separators dropped, empty
// pieces left out), in the written order.
void SplitActionNames(const wchar_t* text, TArray<TStrW>& names);

} // namespace Velmorak
