// Conversions between COLORREF, HSV and GDI+ colours for the slots.
#include "features/safe/window/SlotColors.h"
#include <algorithm>
#include <cmath>

namespace Velmorak {
namespace Safe {

namespace {

uint32_t Channel(double unit)
{
    const double scaled = unit * 255.0;
    if (scaled <= 0)
        return 0;
    if (scaled >= 255)
        return 255;
    return uint32_t(scaled);
}

} // namespace

CHsvColor ColorRefToHsv(COLORREF color)
{
    const double r = GetRValue(color), g = GetGValue(color), b = GetBValue(color);
    const double high = std::max({r, g, b});
    const double low = std::min({r, g, b});
    CHsvColor hsv;
    hsv.value = high / 255.0;
    if (high <= 0 || high == low)
        return hsv;
    hsv.saturation = (high - low) / high;
    const double delta = high - low;
    double degrees;
    if (high == r)
        degrees = 60.0 * std::fmod((g - b) / delta, 6.0);
    else if (high == g)
        degrees = 60.0 * ((b - r) / delta + 2.0);
    else
        degrees = 60.0 * ((r - g) / delta + 4.0);
    if (degrees < 0)
        degrees += 360.0;
    hsv.hue = degrees / 360.0;
    if (hsv.hue >= 1.0)
        hsv.hue = 0;
    return hsv;
}

uint32_t HsvToArgb(const CHsvColor& color)
{
    double r = color.value, g = color.value, b = color.value;
    if (color.saturation > 0) {
        const double sector = color.hue * 6.0;
        const int index = int(std::floor(sector)) % 6;
        const double f = sector - std::floor(sector);
        const double v = color.value, s = color.saturation;
        const double p = v * (1 - s), q = v * (1 - s * f), t = v * (1 - s * (1 - f));
        switch (index) {
        case 0: r = v; g = t; b = p; break;
        case 1: r = q; g = v; b = p; break;
        case 2: r = p; g = v; b = t; break;
        case 3: r = p; g = q; b = v; break;
        case 4: r = t; g = p; b = v; break;
        default: r = v; g = p; b = q; break;
        }
    }
    return 0xFF000000u | (Channel(r) << 16) | (Channel(g) << 8) | Channel(b);
}

void MakeSlotGradient(COLORREF color, uint32_t* top, uint32_t* bottom, CHsvColor* hsv)
{
    CHsvColor base = ColorRefToHsv(color);
    base.value = std::min(0.9, std::max(0.1, base.value));
    if (hsv)
        *hsv = base;
    CHsvColor light = base, dark = base;
    light.value = base.value + 0.1;
    dark.value = base.value - 0.1;
    *top = HsvToArgb(light);
    *bottom = HsvToArgb(dark);
}

} // namespace Safe
} // namespace Velmorak
