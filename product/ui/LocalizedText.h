// Localised texts with references to other texts, window texts written as string-table keys,
// and the developer trace that reports bad keys.
#pragma once
#include "core/text/DebugTrace.h"
#include "core/text/FormatChecked.h"
#include <windows.h>

namespace Velmorak {

// The text of a string-table key in the current language, with each "<IDS_...>" reference in
// it replaced by that key's text, then filled with the arguments by the checked formatter
// (without arguments the text stays as it is, percent signs included). References are resolved
// before formatting, so text that comes in through an argument is never searched. Bad keys and
// empty results are reported to DebugTrace; nothing is shown.
TStrW LoadStringFormated(const wchar_t* id, CFormatValues args = {});

// Replaces the text of every descendant of the window that is written as "<KEY>" with the
// key's localised text; a key the table does not hold keeps its text. Nothing happens when the
// handle is no window.
void LocalizeChildWindowTexts(HWND window);

} // namespace Velmorak
