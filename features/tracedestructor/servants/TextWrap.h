// Two text helpers of the erase: wrapping log lines and removing repeated strings.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

// Cuts the text at each separator into lines, and each line at blanks into words, and joins
// the words again into lines of at most width characters, each followed by the separator but
// the last. A word longer than width is cut once: its first width characters make a line of
// their own. Emitted lines keep the blank after their last word.
TStrW WrapText(const wchar_t* text, int width, const wchar_t* separator);
// Removes, in place, every later element equal (case-sensitive) to an earlier one.
void RemoveDuplicateStrings(TArray<TStrW>& strings);

} // namespace Velmorak
