// Pictures of described controls from the resource provider.
#include "ui/xmldialog/XmlControlsPicture.h"
#include "core/system/GdiObjects.h"
#include "core/resources/BitmapResource.h"
#include "core/resources/ResourceProvider.h"
#include "ui/drawing/IconBitmap.h"
#include <cwchar>

namespace Velmorak {

std::unique_ptr<Gdiplus::Bitmap> LoadXmlPicture(const wchar_t* name)
{
    if (!name)
        return nullptr;
    if (wcsncmp(name, L"BMP", 3) == 0) {
        std::unique_ptr<CBitmapResource> resource = GetResourceProvider().LoadBitmapResource(name);
        if (!resource || resource->IsEmpty())
            return nullptr;
        return std::unique_ptr<Gdiplus::Bitmap>(resource->GetImage()->Clone(
            0, 0, resource->GetImage()->GetWidth(), resource->GetImage()->GetHeight(), PixelFormat32bppARGB));
    }
    if (wcsncmp(name, L"IDI", 3) == 0) {
        CGdiIcon icon(GetResourceProvider().LoadIcon(name));
        return std::unique_ptr<Gdiplus::Bitmap>(CreateBitmapFromIcon(icon));
    }
    return nullptr;
}

} // namespace Velmorak
