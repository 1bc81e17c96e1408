// Window growth for the bars of dialog forms.
#include "ui/form/DialogExForm.h"
#include "ui/units/DialogUnits.h"

namespace Velmorak {

void GrowWindowBottom(HWND window, int height)
{
    if (!window || height == 0)
        return;
    RECT r;
    GetWindowRect(window, &r);
    // GetParent would name the owner of a top-level window; its coordinates are the screen's
    HWND parent = (GetWindowLongW(window, GWL_STYLE) & WS_CHILD) ? GetParent(window) : nullptr;
    MapWindowPoints(nullptr, parent, reinterpret_cast<POINT*>(&r), 2);
    UnscaleRectByDialogBaseUnits(window, r);
    r.bottom += height;
    ScaleRectByDialogBaseUnits(window, r);
    MoveWindow(window, r.left, r.top, r.right - r.left, r.bottom - r.top, TRUE);
}

} // namespace Velmorak
