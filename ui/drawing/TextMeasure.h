// Measuring text with GDI+: the string format and rendering quality the labels use.
#pragma once
#include "ui/drawing/Gdiplus.h"
#include <memory>

namespace Velmorak {

// Smoothing mode 2, text rendering hint 4 (anti-alias), text contrast 3; the status of the
// first call that failed, else Ok.
Gdiplus::Status SetHighQualityTextRendering(Gdiplus::Graphics& graphics);

// Replaces the holder's format by a clone of the generic typographic format whose hot-key
// prefix is shown: an ampersand underlines the next character and is not drawn. The holder
// stays empty when GDI+ cannot make one.
void CreateTypographicStringFormat(std::unique_ptr<Gdiplus::StringFormat>& holder);

// A GDI+ font for a GDI font: from the font's LOGFONT when there is one, else the DC's font.
std::unique_ptr<Gdiplus::Font> CreateGdiplusFont(HDC dc, HFONT font);

// The pixel bounding box of the text laid out from (x, y) at the width (unbounded height), each
// edge truncated toward zero and right and bottom one pixel further; the empty rectangle at
// (x, y) when the box has no width or no height (or the measuring failed).
RECT MeasureTextGdiplus(HDC dc, const wchar_t* text, const Gdiplus::Font& font, int x, int y, int width,
                        const Gdiplus::StringFormat* format);

} // namespace Velmorak
