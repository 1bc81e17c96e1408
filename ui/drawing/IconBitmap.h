// Pictures for the image controls, which show bitmaps: an icon or any GDI+ image as a bitmap.
#pragma once
#include <windows.h>
#include <memory>

namespace Gdiplus {
class Bitmap;
class Image;
}

namespace Velmorak {

// The caller owns the bitmap; null without an icon or when GDI+ cannot make one. On Windows XP
// and Server 2003 a 32-bit icon's pixels are copied with their alpha channel; elsewhere GDI+
// converts the icon.
Gdiplus::Bitmap* CreateBitmapFromIcon(HICON icon);
// The same with the Windows version code given (see core/WindowsVersion.h).
Gdiplus::Bitmap* CreateBitmapFromIcon(HICON icon, int versionCode);

// The picture itself when it is a bitmap; else a 32-bit ARGB copy of it that the holder keeps.
// Null for no picture.
Gdiplus::Bitmap* BitmapOfImage(Gdiplus::Image* image, std::unique_ptr<Gdiplus::Bitmap>& holder);

} // namespace Velmorak
