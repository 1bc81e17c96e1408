// Window texts and the clipboard.
#pragma once
#include "core/text/Str.h"

namespace Velmorak::Zuli {

// At most 65,535 characters of a window's text; the temporary buffer is wiped.
TStrW GetWindowTextString(HWND hwnd);
// Puts the text on the clipboard as ANSI and wide text; nothing when the clipboard is busy.
void CopyTextToClipboard(const wchar_t* text);

} // namespace Velmorak::Zuli
