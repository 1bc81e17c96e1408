// Window geometry helpers of the safe window.
#include "features/safe/window/WindowGeometry.h"
#include "ui/units/DialogUnits.h"
#include <cstdint>

namespace Velmorak {

void GetWindowRectInParent(HWND window, RECT* rect)
{
    GetWindowRect(window, rect);
    HWND parent = GetParent(window);
    if (!parent)
        return;
    POINT corners[2] = {{rect->left, rect->top}, {rect->right, rect->bottom}};
    ScreenToClient(parent, &corners[0]);
    ScreenToClient(parent, &corners[1]);
    *rect = {corners[0].x, corners[0].y, corners[1].x, corners[1].y};
}

void ScaleSizeByDialogBaseUnits(SIZE* size)
{
    // GetLayoutBaseUnit is the low word of GetDialogBaseUnits unless a test sets another
    const int64_t unit = GetLayoutBaseUnit();
    if (unit == 8)
        return;
    // C++ division truncates toward zero, as the rule asks for negative sizes too
    size->cx = LONG(int64_t(size->cx) * unit / 8);
    size->cy = LONG(int64_t(size->cy) * unit / 8);
}

} // namespace Velmorak
