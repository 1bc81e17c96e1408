// Window geometry of the safe window and its slot list: a window's rectangle in its parent's
// client area, and sizes given at a dialog base unit of 8 turned into pixels.
#pragma once
#include <windows.h>

namespace Velmorak {

// GetWindowRect in the client coordinates of GetParent's window (a child's parent, a pop-up's
// owner); the screen rectangle unchanged when there is none.
void GetWindowRectInParent(HWND window, RECT* rect);
// cx and cy times the horizontal dialog base unit, divided by 8, truncated toward zero (-7 at
// a unit of 9 stays -7). The vertical unit is not used: rows keep the proportions of columns.
void ScaleSizeByDialogBaseUnits(SIZE* size);

} // namespace Velmorak
