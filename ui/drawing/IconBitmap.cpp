// Icons turned into GDI+ bitmaps.
#include "ui/drawing/IconBitmap.h"
#include "core/system/GdiObjects.h"
#include "core/system/WindowsVersion.h"
#include "ui/drawing/IconInfo.h"
#include "ui/drawing/Gdiplus.h"
#include <vector>

namespace Velmorak {

namespace {

// The versions whose 32-bit icons carry an alpha channel that GDI+'s own conversion drops.
bool CopiesAlpha(int versionCode)
{
    return versionCode == WINVER_CODE_XP_HOME || versionCode == WINVER_CODE_XP_PRO || versionCode == WINVER_CODE_2003;
}

// The colour bitmap's pixels, top row first, into a new 32-bit ARGB bitmap.
Gdiplus::Bitmap* CopyArgb(HBITMAP colour, int width, int height)
{
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    std::vector<BYTE> pixels(size_t(width) * size_t(height) * 4);
    int rows = GetDIBits(CWindowDC(nullptr), colour, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    if (rows != height)
        return nullptr;
    auto* bitmap = new Gdiplus::Bitmap(width, height, PixelFormat32bppARGB);
    Gdiplus::BitmapData data = {};
    Gdiplus::Rect all(0, 0, width, height);
    if (bitmap->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) != Gdiplus::Ok) {
        delete bitmap;
        return nullptr;
    }
    for (int y = 0; y < height; ++y)
        memcpy(static_cast<BYTE*>(data.Scan0) + ptrdiff_t(y) * data.Stride, &pixels[size_t(y) * size_t(width) * 4],
               size_t(width) * 4);
    bitmap->UnlockBits(&data);
    return bitmap;
}

} // namespace

Gdiplus::Bitmap* CreateBitmapFromIcon(HICON icon)
{
    return CreateBitmapFromIcon(icon, GetWindowsVersion());
}

Gdiplus::Bitmap* CreateBitmapFromIcon(HICON icon, int versionCode)
{
    if (!icon)
        return nullptr;
    CIconBitmaps bitmaps(icon);
    if (!bitmaps.m_valid)
        return nullptr;
    BITMAP colour = {};
    if (CopiesAlpha(versionCode) && bitmaps.m_info.hbmColor &&
        GetObjectW(bitmaps.m_info.hbmColor, sizeof(colour), &colour) && colour.bmBitsPixel == 32)
        return CopyArgb(bitmaps.m_info.hbmColor, colour.bmWidth, colour.bmHeight);
    Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromHICON(icon);
    if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

Gdiplus::Bitmap* BitmapOfImage(Gdiplus::Image* image, std::unique_ptr<Gdiplus::Bitmap>& holder)
{
    if (!image)
        return nullptr;
    if (auto* bitmap = dynamic_cast<Gdiplus::Bitmap*>(image))
        return bitmap;
    // A metafile, or an image loaded as a plain Image: drawn once at its own size.
    INT width = INT(image->GetWidth()), height = INT(image->GetHeight());
    if (width <= 0 || height <= 0)
        return nullptr;
    holder = std::make_unique<Gdiplus::Bitmap>(width, height, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(holder.get());
    graphics.DrawImage(image, 0, 0, width, height);
    return holder.get();
}

} // namespace Velmorak
