// Drawing a label's text anti-aliased with GDI+, at a multiple of its size and scaled down.
#pragma once
#include <windows.h>

namespace Velmorak::Zuli {

// Label styles.
enum : int {
    LABEL_PLAIN = 1,
    LABEL_SEPARATOR = 2,   // centred text between two lines
    LABEL_SYSTEM = 3,      // the system's text rendering
    LABEL_SHADOW = 4,      // a half-transparent black shadow one pixel down and right
};
// Text alignments; other values keep the near alignment.
enum : int {
    LABEL_ALIGN_NEAR = 1,
    LABEL_ALIGN_CENTER = 2,
    LABEL_ALIGN_FAR = 3,
};

// Draws the text into the rectangle of the DC: rendered at factor times its size with
// anti-aliasing and scaled down with high-quality interpolation. A style outside the four
// draws nothing.
void RenderLabelText(HDC dc, HFONT font, const wchar_t* text, const RECT& rect, COLORREF colour, int factor,
                     int style, int alignment);

} // namespace Velmorak::Zuli
