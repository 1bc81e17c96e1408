// Shortening a label's text with "..." until it fits the label on one line.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {
namespace PasswordManager {

// The text as the control would draw it on one line in its own font (GDI+, generic typographic
// format with the hot-key prefix shown, high-quality rendering): while its right edge lies
// beyond the control's and it has at least 5 characters, it is cut by one more character and
// ends in "...". A text of 4 characters or fewer is never cut, even when it does not fit.
TStrW FitTextWithEllipsis(HWND control, const wchar_t* text);

} // namespace PasswordManager
} // namespace Velmorak
