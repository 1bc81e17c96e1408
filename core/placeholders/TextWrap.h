// Texts laid out in lines of a given width, and the no-break spaces that keep a question or
// exclamation mark on the line of its word.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// Cuts the text at each separator into lines, and each line at blanks into words, and joins
// the words again into lines of at most width characters, each followed by the separator but
// the last. A word longer than width is cut once: its first width characters make a line of
// their own. Emitted lines keep the blank after their last word.
TStrW WrapText(const wchar_t* text, int width, const wchar_t* separator);
// The number of separator-delimited parts of a text (1 for a text without separator).
[[nodiscard]] int CountLines(const wchar_t* text, const wchar_t* separator);
// The text with " ?" and " !" written with a no-break space (U+00A0) before the mark, so that
// no wrap puts the mark at the start of a line.
TStrW InsertNoBreakSpaces(const wchar_t* text);

} // namespace Velmorak
