// The colours of a safe's slot: its own colour in HSV and the gradient made from it.
#pragma once
#include <windows.h>
#include <cstdint>

namespace Velmorak {
namespace Safe {

struct CHsvColor {
    double hue = 0;          // [0, 1): the angle divided by 360
    double saturation = 0;
    double value = 0;
};

// A grey gives hue and saturation 0.
CHsvColor ColorRefToHsv(COLORREF color);
// Opaque 0xAARRGGBB; each channel the product with 255 cut toward zero and kept in 0..255.
uint32_t HsvToArgb(const CHsvColor& color);

// The gradient of a slot in the safe's own colour: the value clamped to [0.1, 0.9], the top 0.1
// brighter and the bottom 0.1 darker, so that white and black still show a gradient.
void MakeSlotGradient(COLORREF color, uint32_t* top, uint32_t* bottom, CHsvColor* hsv);

// The gradient without a colour of the safe's own.
constexpr uint32_t kSlotTopColor = 0xFFA0CAF8;
constexpr uint32_t kSlotBottomColor = 0xFF83A7E5;

} // namespace Safe
} // namespace Velmorak
