// The dialog font: its face, a bold variant, point sizes and the screen's resolution.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

class CDeveloperConfig;

// The face for dialog fonts: the developer setting DialogFontName when set; else, on the
// Windows 9x family with the Japanese UI language, the system's menu font; else "Tahoma".
TStrW GetDialogFontFaceName();
// The same with the given developer settings in place of the module's.
TStrW GetDialogFontFaceName(const CDeveloperConfig& developer);
// A bold 10-point font of that face; the caller owns it.
HFONT CreateBoldDialogFont();
// The font the product gives every dialog: 11 points of that face at the screen's resolution;
// the caller owns it. The pictures of the windows use it too, so that they show what a user sees.
HFONT CreateProductDialogFont();
// The font height (negative: character height) of the points on the window's screen (the
// screen for a null window).
[[nodiscard]] int FontPointsToHeight(HWND window, int points);
// The value scaled from 96 dots per inch to the screen's vertical resolution.
[[nodiscard]] int ScaleForScreenDpiY(int value);
// True on Windows 95, 98 and Me.
bool IsWindows9x();

} // namespace Velmorak
