// Two text helpers of the erase: wrapping log lines (shared with the message pages) and removing
// repeated strings.
#pragma once
#include "core/containers/Array.h"
#include "core/placeholders/TextWrap.h"
#include "core/text/Str.h"

namespace Velmorak {

// Removes, in place, every later element equal (case-sensitive) to an earlier one.
void RemoveDuplicateStrings(TArray<TStrW>& strings);

} // namespace Velmorak
