// Conversions between layout units and pixels.
#include "ui/units/DialogUnits.h"

namespace Velmorak {

namespace {

// 0: no scope is active on this thread.
thread_local int t_baseUnitOverride = 0;

// Converts origin and extent separately, so a rectangle keeps its size wherever it lies. The
// way back divides rather than multiplying by the inverse, which is not exact in binary (125 *
// 0.8 need not give 100).
template <class OP>
void ConvertRect(RECT& rect, double factor, OP op)
{
    if (factor == 1.0 || factor <= 0)
        return;
    int width = rect.right - rect.left;
    int height = rect.bottom - rect.top;
    rect.left = static_cast<int>(op(rect.left, factor));
    rect.top = static_cast<int>(op(rect.top, factor));
    rect.right = rect.left + static_cast<int>(op(width, factor));
    rect.bottom = rect.top + static_cast<int>(op(height, factor));
}

double LayoutFactor()
{
    return GetLayoutBaseUnit() / 8.0;
}

} // namespace

int GetLayoutBaseUnit()
{
    if (t_baseUnitOverride)
        return t_baseUnitOverride;
    return LOWORD(GetDialogBaseUnits());
}

CLayoutBaseUnitScope::CLayoutBaseUnitScope(int baseUnit) : m_previous(t_baseUnitOverride)
{
    t_baseUnitOverride = baseUnit;
}

CLayoutBaseUnitScope::~CLayoutBaseUnitScope()
{
    t_baseUnitOverride = m_previous;
}

void ScaleRectByDialogBaseUnits(HWND, RECT& rect)
{
    ConvertRect(rect, LayoutFactor(), [](double v, double f) { return v * f; });
}

void UnscaleRectByDialogBaseUnits(HWND, RECT& rect)
{
    ConvertRect(rect, LayoutFactor(), [](double v, double f) { return v / f; });
}

} // namespace Velmorak
