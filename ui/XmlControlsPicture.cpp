// Pictures of described controls from the resource provider.
#include "ui/XmlControlsPicture.h"
#include "core/BitmapResource.h"
#include "core/ResourceProvider.h"
#include <cwchar>
#include <vector>

namespace Velmorak {

namespace {

// The bitmap's pixels as top-down 32-bit rows; empty when they cannot be read.
std::vector<uint32_t> ReadPixels(HBITMAP bitmap, int width, int height)
{
    std::vector<uint32_t> pixels(size_t(width) * size_t(height));
    BITMAPINFO info = {};
    info.bmiHeader.biSize = sizeof(info.bmiHeader);
    info.bmiHeader.biWidth = width;
    info.bmiHeader.biHeight = -height;
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    HDC dc = GetDC(nullptr);
    int lines = GetDIBits(dc, bitmap, 0, UINT(height), pixels.data(), &info, DIB_RGB_COLORS);
    ReleaseDC(nullptr, dc);
    if (lines != height)
        pixels.clear();
    return pixels;
}

bool HasAlpha(const std::vector<uint32_t>& pixels)
{
    for (uint32_t pixel : pixels)
        if (pixel & 0xFF000000u)
            return true;
    return false;
}

} // namespace

std::unique_ptr<Gdiplus::Bitmap> BitmapFromIcon(HICON icon)
{
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info))
        return nullptr;
    std::unique_ptr<Gdiplus::Bitmap> result;
    BITMAP bm = {};
    if (info.hbmColor && GetObjectW(info.hbmColor, sizeof(bm), &bm)) {
        int width = bm.bmWidth;
        int height = bm.bmHeight;
        std::vector<uint32_t> colour = ReadPixels(info.hbmColor, width, height);
        // Icons without an alpha channel show where their mask is clear.
        if (!colour.empty() && !HasAlpha(colour)) {
            std::vector<uint32_t> mask = ReadPixels(info.hbmMask, width, height);
            for (size_t i = 0; i < colour.size() && i < mask.size(); ++i)
                colour[i] |= (mask[i] & 0x00FFFFFFu) ? 0 : 0xFF000000u;
        }
        if (!colour.empty()) {
            result.reset(new Gdiplus::Bitmap(width, height, PixelFormat32bppARGB));
            Gdiplus::Rect all(0, 0, width, height);
            Gdiplus::BitmapData data = {};
            if (result->LockBits(&all, Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB, &data) == Gdiplus::Ok) {
                for (int y = 0; y < height; ++y)
                    memcpy(static_cast<BYTE*>(data.Scan0) + y * data.Stride, &colour[size_t(y) * size_t(width)],
                           size_t(width) * 4);
                result->UnlockBits(&data);
            }
        }
    } else {
        result.reset(Gdiplus::Bitmap::FromHICON(icon));
    }
    if (info.hbmColor)
        DeleteObject(info.hbmColor);
    if (info.hbmMask)
        DeleteObject(info.hbmMask);
    return result;
}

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
        HICON icon = GetResourceProvider().LoadIcon(name);
        std::unique_ptr<Gdiplus::Bitmap> picture = BitmapFromIcon(icon);
        if (icon)
            DestroyIcon(icon);
        return picture;
    }
    return nullptr;
}

} // namespace Velmorak
