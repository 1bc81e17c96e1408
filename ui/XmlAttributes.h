// Reading the attribute values of dialog descriptions: booleans, lengths, colours, alignment
// keywords and the column widths of described lists.
#pragma once
#include "core/Array.h"
#include "core/Str.h"
#include <windows.h>

namespace Velmorak {

// True when the value begins with '1', 't', 'T', 'y' or 'Y'; a null or empty value is false.
bool IsTrueAttribute(const wchar_t* text);

// "50%" is half the reference, "-20" is 20 short of it, "-10%" is 10 % short of it; a number
// without '%' is taken as it is. Anything without digits, and an empty or null text, gives 0.
int ParseLengthAttribute(const wchar_t* text, int reference);

// "#RRGGBB" as a COLORREF (red in the low byte). False, and the colour untouched, for a value
// that does not begin with '#'.
bool ParseColorAttribute(const wchar_t* text, COLORREF& colour);

// Text and image alignment: "left" 1, "center" 2, "right" 3; anything else gives the default.
int ParseTextAlignment(const wchar_t* text, int defaultAlignment);
// Vertical image alignment: "top" 1, "center" 2, "bottom" 3; anything else gives the default.
int ParseVerticalAlignment(const wchar_t* text, int defaultAlignment);

// The pixel widths of list columns from the width values of their headers: each value is a
// length against the list's client width; a 0 width takes all the width still unassigned, which
// starts at the client width and shrinks by every column's width. Widths are not clipped.
void ComputeColumnWidths(const TArray<TStrW>& widthTexts, int clientWidth, TArray<int, int>& widths);

} // namespace Velmorak
