// Where and how the image controls draw their picture and its overlay.
#include "ui/drawing/ImageDrawing.h"
#include <cstring>

namespace Velmorak::Zuli {

namespace {

// One axis: the range [low, high) of the client with an extent aligned in it.
void Align(LONG& low, LONG& high, int extent, int alignment)
{
    switch (alignment) {
    case IMAGE_ALIGN_START:
        low = 0;
        high = extent;
        break;
    case IMAGE_ALIGN_END:
        low = high - extent;
        break;
    case IMAGE_ALIGN_CENTER:
        low = (low + high) / 2 - extent / 2;
        high = low + extent;
        break;
    default:
        break;
    }
}

} // namespace

RECT ImageDestination(const RECT& client, const RECT& imageRect, int horizontal, int vertical)
{
    RECT d = client;
    int width = imageRect.right - imageRect.left;
    int height = imageRect.bottom - imageRect.top;
    if (width == 0 || height == 0)
        return d;
    Align(d.left, d.right, width, horizontal);
    Align(d.top, d.bottom, height, vertical);
    return d;
}

void DrawControlImage(Gdiplus::Graphics& graphics, const RECT& d, Gdiplus::Bitmap* image, Gdiplus::Bitmap* overlay,
                      const RECT& overlayRect, POINT offset)
{
    if (!image)
        return;
    Gdiplus::ImageAttributes attributes;
    graphics.DrawImage(image, Gdiplus::Rect(d.left, d.top, d.right - d.left, d.bottom - d.top), 0, 0,
                       INT(image->GetWidth()), INT(image->GetHeight()), Gdiplus::UnitPixel, &attributes);
    if (!overlay)
        return;
    int ow = overlayRect.right - overlayRect.left;
    int oh = overlayRect.bottom - overlayRect.top;
    int x = (d.left + d.right) / 2 + offset.x - ow / 2;
    int y = (d.top + d.bottom) / 2 + offset.y - oh / 2;
    graphics.DrawImage(overlay, x, y, ow, oh);
}

Gdiplus::Bitmap* CopyBitmap32(Gdiplus::Bitmap* source)
{
    if (!source)
        return nullptr;
    UINT width = source->GetWidth();
    UINT height = source->GetHeight();
    auto* copy = new Gdiplus::Bitmap(INT(width), INT(height), PixelFormat32bppARGB);
    Gdiplus::Rect all(0, 0, INT(width), INT(height));
    Gdiplus::BitmapData from = {}, to = {};
    if (source->LockBits(&all, Gdiplus::ImageLockModeRead, PixelFormat32bppARGB, &from) != Gdiplus::Ok) {
        delete copy;
        return nullptr;
    }
    bool copied = copy->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &to) == Gdiplus::Ok;
    if (copied) {
        for (UINT y = 0; y < height; ++y)
            memcpy(static_cast<unsigned char*>(to.Scan0) + INT_PTR(y) * to.Stride,
                   static_cast<const unsigned char*>(from.Scan0) + INT_PTR(y) * from.Stride, size_t(width) * 4);
        copy->UnlockBits(&to);
    }
    source->UnlockBits(&from);
    if (!copied) {
        delete copy;
        return nullptr;
    }
    return copy;
}

} // namespace Velmorak::Zuli
