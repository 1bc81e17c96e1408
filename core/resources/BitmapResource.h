// CBitmapResource: a GDI+ bitmap of the user interface, found by name; and recolouring.
#pragma once
#include "core/text/Str.h"

namespace Gdiplus {
class Bitmap;
}

namespace Velmorak {

class CZipResources;

// Keeps its own copy of the decoded bitmap, or none when nothing was found (users test for it).
class CBitmapResource {
public:
    CBitmapResource() : m_bitmap(nullptr) {}
    // Type "CBMP".
    CBitmapResource(const wchar_t* name, HMODULE module);
    CBitmapResource(const wchar_t* name, const wchar_t* type, HMODULE module);
    virtual ~CBitmapResource();
    CBitmapResource(const CBitmapResource&) = delete;
    CBitmapResource& operator=(const CBitmapResource&) = delete;

    // Holds a clone of the whole image in its own pixel format; null leaves it empty.
    void SetImage(Gdiplus::Bitmap* image);
    Gdiplus::Bitmap* GetImage() const { return m_bitmap; }
    bool IsEmpty() const { return m_bitmap == nullptr; }

private:
    Gdiplus::Bitmap* m_bitmap;
};

// The file extension resources of the type carry: "png" (CBMP), "bmp", "ico", else "bin".
const wchar_t* GetResourceExtension(const wchar_t* type);
// The Windows resource type of a type name: a standard name gives its RT_ identifier, a
// nonzero decimal number that number, anything else (such as "CBMP") stays a custom name.
LPCWSTR ToWindowsResourceType(const wchar_t* type);

// Decodes the bitmap 'res/<type>/<name>.<ext>': the loose file in the folder, else (for other
// types than BITMAP and ICON) the archives, else the module's resource. The caller deletes it.
Gdiplus::Bitmap* DecodeBitmapResource(const wchar_t* name, const wchar_t* type, HMODULE module,
                                      CZipResources& archives, const wchar_t* folder);

// Each colour channel through the curve 255 * (c / 255)^(1 / gamma); alpha stays.
void ApplyGammaToBitmap(Gdiplus::Bitmap* bitmap, double gamma);
// Mixes each pixel with its grey: percent 100 keeps the image, 0 makes it grey.
void DesaturateBitmap(Gdiplus::Bitmap* bitmap, int percent);

} // namespace Velmorak
