// Layout units: pixels at a dialog base unit of 8, and their conversion to and from pixels.
#pragma once
#include <windows.h>

namespace Velmorak {

// The dialog base unit the conversions use: LOWORD(GetDialogBaseUnits()), unless a
// CLayoutBaseUnitScope of this thread sets another one.
[[nodiscard]] int GetLayoutBaseUnit();

// Lays out as a system whose dialog base unit is the given one would, for as long as the object
// lives (on the creating thread only): lets a test see the conversions of a large-font system.
class CLayoutBaseUnitScope {
public:
    explicit CLayoutBaseUnitScope(int baseUnit);
    ~CLayoutBaseUnitScope();
    CLayoutBaseUnitScope(const CLayoutBaseUnitScope&) = delete;
    CLayoutBaseUnitScope& operator=(const CLayoutBaseUnitScope&) = delete;

private:
    int m_previous;
};

// Layout units to pixels in place: origin and extent are multiplied by base unit / 8 each and
// truncated toward zero; nothing changes when the factor is exactly 1. The window is not used.
void ScaleRectByDialogBaseUnits(HWND window, RECT& rect);
// Pixels to layout units in place, the inverse with the same truncation.
void UnscaleRectByDialogBaseUnits(HWND window, RECT& rect);

} // namespace Velmorak
