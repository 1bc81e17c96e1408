// Where and how the image controls draw their picture and its overlay.
#pragma once
#include "ui/drawing/Gdiplus.h"

namespace Velmorak::Zuli {

// Alignments of a picture in its control.
enum : int {
    IMAGE_ALIGN_START = 1,   // left or top
    IMAGE_ALIGN_CENTER = 2,
    IMAGE_ALIGN_END = 3,     // right or bottom
};

// The rectangle the picture is drawn into: the client area when the image rectangle has no
// width or no height, else a rectangle of the image rectangle's size aligned in the client area
// (integer halves).
RECT ImageDestination(const RECT& client, const RECT& imageRect, int horizontal, int vertical);

// The picture into the destination from its full size, then the overlay (when there is one)
// centred on the destination, moved by the offset, at the overlay rectangle's size.
void DrawControlImage(Gdiplus::Graphics& graphics, const RECT& destination, Gdiplus::Bitmap* image,
                      Gdiplus::Bitmap* overlay, const RECT& overlayRect, POINT overlayOffset);

// A 32-bit ARGB copy of the bitmap, or null; the caller owns it.
Gdiplus::Bitmap* CopyBitmap32(Gdiplus::Bitmap* source);

} // namespace Velmorak::Zuli
