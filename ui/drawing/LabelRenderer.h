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

// The pixels the text takes when RenderLabelText draws it in the style at the factor into a
// rectangle width pixels wide, measured from the rectangle's top left corner: its lines as the
// picture at factor times the size wraps them. A label whose rectangle is lower or narrower
// loses what lies outside. {0, 0} when GDI+ cannot measure.
SIZE MeasureLabelText(HDC dc, HFONT font, const wchar_t* text, int width, int factor, int style);

// The registered message a drawn label answers with MAKELRESULT(style, factor) (0 from any other
// window), so that a check of the window's layout measures the label as it is drawn.
inline const wchar_t LABEL_LOOK_MESSAGE[] = L"Zuli.LabelLook";
// The registered message a drawn label that keeps room between its edges and its text (an image
// button's margins) answers with MAKELRESULT(left + right, top + bottom): the text has the
// client area less that room.
inline const wchar_t LABEL_MARGINS_MESSAGE[] = L"Zuli.LabelMargins";

} // namespace Velmorak::Zuli
