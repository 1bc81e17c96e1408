// Numbered placeholders: "{0}", "{1}", ... replaced by the elements of a string array.
#pragma once
#include "core/containers/Array.h"

namespace Velmorak {

// FormatText(text, args) is the same as args.ExpandPlaceholders(text). Everything but
// placeholders is copied as it is; "{n}" with n outside the array stays visible as "{n}", a
// placeholder that is no number reads 0, a '{' inside an open placeholder starts a new one,
// and a placeholder still open at the end is dropped.
TStrW FormatText(const wchar_t* text, const TArray<TStrW>& args);
// The narrow text is read in the ANSI code page.
TStrW FormatText(const char* text, const TArray<TStrW>& args);
// A two-element argument array holding the decimal texts of the numbers.
TArray<TStrW> MakeArgsFromNumbers(int first, int second);

} // namespace Velmorak
