// The pictures that described controls name: "BMP..." bitmaps and "IDI..." icons of the
// resource provider, as GDI+ bitmaps.
#pragma once
#include "ui/drawing/Gdiplus.h"
#include <memory>

namespace Velmorak {

// A name beginning with "BMP" is a bitmap of the resource provider, one beginning with "IDI" its
// 32 x 32 icon as a bitmap; any other name, and one the provider does not have, gives none.
std::unique_ptr<Gdiplus::Bitmap> LoadXmlPicture(const wchar_t* name);

} // namespace Velmorak
