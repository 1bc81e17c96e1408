// The text between two positions of a zero-terminated text, for the expanders.
#pragma once
#include "core/Str.h"

namespace Velmorak {

// A string holding [from, to); the scratch copy it passes through is wiped.
TStrW TextRange(const wchar_t* from, const wchar_t* to);
// Appends [from, to) to out.
void AppendRange(TStrW& out, const wchar_t* from, const wchar_t* to);

} // namespace Velmorak
