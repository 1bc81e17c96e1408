// GDI+ bitmaps from loose files, archives and module resources; gamma and desaturation.
#include "core/resources/BitmapResource.h"
#include "core/files/FileQuery.h"
#include "core/system/GlobalBlock.h"
#include "core/files/KnownFolders.h"
#include "core/resources/StringTable.h"
#include "core/base/Wipe.h"
#include "core/resources/ZipResources.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <objidl.h>
#include <gdiplus.h>

namespace Velmorak {

namespace {

bool IsType(LPCWSTR windowsType, LPCWSTR id) { return IS_INTRESOURCE(windowsType) && windowsType == id; }

// GDI+ reads a stream lazily: the caller keeps the block and the stream until it has cloned
// what it needs.
Gdiplus::Bitmap* DecodeBlock(HGLOBAL block, IStream** stream)
{
    if (FAILED(CreateStreamOnHGlobal(block, FALSE, stream)))
        return nullptr;
    Gdiplus::Bitmap* bitmap = Gdiplus::Bitmap::FromStream(*stream);
    if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) {
        delete bitmap;
        bitmap = nullptr;
    }
    return bitmap;
}

// The module's resource copied into a movable block; null for a missing or empty one.
HGLOBAL CopyModuleResource(HMODULE module, const wchar_t* name, LPCWSTR type)
{
    HRSRC found = FindResourceW(module, name, type);
    DWORD size = found ? SizeofResource(module, found) : 0;
    HGLOBAL loaded = size ? LoadResource(module, found) : nullptr;
    const void* data = loaded ? LockResource(loaded) : nullptr;
    CGlobalBlock block;
    if (!data || !block.Allocate(size))
        return nullptr;
    CGlobalLock lock(block.Get());
    if (!lock.Data())
        return nullptr;
    memcpy(lock.Data(), data, size);
    return block.Detach();
}

Gdiplus::Bitmap* Checked(Gdiplus::Bitmap* bitmap)
{
    if (bitmap && bitmap->GetLastStatus() != Gdiplus::Ok) {
        delete bitmap;
        return nullptr;
    }
    return bitmap;
}

// A copy that owns its pixels, so the source (and the stream or file behind it) can go.
Gdiplus::Bitmap* CloneWhole(Gdiplus::Bitmap* image)
{
    return Checked(image->Clone(0, 0, INT(image->GetWidth()), INT(image->GetHeight()), image->GetPixelFormat()));
}

} // namespace

const wchar_t* GetResourceExtension(const wchar_t* type)
{
    if (!type)
        return L"bin";
    if (!wcscmp(type, L"CBMP"))
        return L"png";
    if (!wcscmp(type, L"BITMAP"))
        return L"bmp";
    if (!wcscmp(type, L"ICON"))
        return L"ico";
    return L"bin";
}

LPCWSTR ToWindowsResourceType(const wchar_t* type)
{
    static const struct { const wchar_t* name; LPCWSTR id; } standard[] = {
        {L"ACCELERATOR", RT_ACCELERATOR}, {L"ANICURSOR", RT_ANICURSOR}, {L"ANIICON", RT_ANIICON},
        {L"BITMAP", RT_BITMAP}, {L"CURSOR", RT_CURSOR}, {L"DIALOG", RT_DIALOG}, {L"DLGINCLUDE", RT_DLGINCLUDE},
        {L"FONT", RT_FONT}, {L"FONTDIR", RT_FONTDIR}, {L"GROUP_CURSOR", RT_GROUP_CURSOR},
        {L"GROUP_ICON", RT_GROUP_ICON}, {L"HTML", RT_HTML}, {L"ICON", RT_ICON}, {L"MANIFEST", RT_MANIFEST},
        {L"MENU", RT_MENU}, {L"MESSAGETABLE", RT_MESSAGETABLE}, {L"PLUGPLAY", RT_PLUGPLAY},
        {L"RCDATA", RT_RCDATA}, {L"STRING", RT_STRING}, {L"VERSION", RT_VERSION}, {L"VXD", RT_VXD},
    };
    if (!type || !wcscmp(type, L"CBMP"))
        return type;
    bool digits = *type != 0;
    unsigned long number = 0;
    for (const wchar_t* p = type; *p && digits; ++p) {
        digits = *p >= L'0' && *p <= L'9';
        number = number * 10 + unsigned(*p - L'0');
    }
    if (digits && number > 0 && number < 0x10000)
        return MAKEINTRESOURCEW(number);
    for (const auto& entry : standard) {
        if (!wcscmp(type, entry.name))
            return entry.id;
    }
    return type;
}

Gdiplus::Bitmap* DecodeBitmapResource(const wchar_t* name, const wchar_t* type, HMODULE module,
                                      CZipResources& archives, const wchar_t* folder)
{
    if (!name || !type)
        return nullptr;
    LPCWSTR windowsType = ToWindowsResourceType(type);
    if (IS_INTRESOURCE(name)) {
        if (IsType(windowsType, RT_BITMAP) || IsType(windowsType, RT_ICON))
            return Checked(Gdiplus::Bitmap::FromResource(module, name));
        return nullptr;
    }
    TStrW path = MakeResourcePath(type, name, GetResourceExtension(type));
    // Beside the program, not in the current folder: in the shell extension that is Explorer's.
    TStrW file = TStrW(folder ? folder : L"") + path;
    bool haveFile = IsFile(file);
    if (haveFile) {
        Gdiplus::Bitmap* decoded = Checked(Gdiplus::Bitmap::FromFile(file));
        Gdiplus::Bitmap* copy = decoded ? CloneWhole(decoded) : nullptr;
        delete decoded;   // unlocks the file
        return copy;
    }
    if (IsType(windowsType, RT_BITMAP) || IsType(windowsType, RT_ICON))
        return Checked(Gdiplus::Bitmap::FromResource(module, name));
    CGlobalBlock block(archives.Load(path));
    if (!block.Get())
        block.Attach(CopyModuleResource(module, name, windowsType));
    if (!block.Get())
        return nullptr;
    IStream* stream = nullptr;
    Gdiplus::Bitmap* decoded = DecodeBlock(block.Get(), &stream);
    Gdiplus::Bitmap* copy = decoded ? CloneWhole(decoded) : nullptr;
    delete decoded;
    if (stream)
        stream->Release();
    return copy;
}

CBitmapResource::CBitmapResource(const wchar_t* name, HMODULE module) : CBitmapResource(name, L"CBMP", module) {}

CBitmapResource::CBitmapResource(const wchar_t* name, const wchar_t* type, HMODULE module) : m_bitmap(nullptr)
{
    Gdiplus::Bitmap* decoded = DecodeBitmapResource(name, type, module, GetZipResources(), GetModuleDir());
    SetImage(decoded);
    delete decoded;
}

CBitmapResource::~CBitmapResource()
{
    delete m_bitmap;
}

void CBitmapResource::SetImage(Gdiplus::Bitmap* image)
{
    if (image == m_bitmap)
        return;
    delete m_bitmap;
    m_bitmap = image ? CloneWhole(image) : nullptr;
}

void ApplyGammaToBitmap(Gdiplus::Bitmap* bitmap, double gamma)
{
    if (!bitmap || gamma <= 0)
        return;
    BYTE table[256];
    for (int i = 0; i < 256; ++i)
        table[i] = BYTE(std::min(255, int(std::pow(i / 255.0, 1.0 / gamma) * 255.0 + 0.5)));
    Gdiplus::Rect whole(0, 0, INT(bitmap->GetWidth()), INT(bitmap->GetHeight()));
    Gdiplus::BitmapData data = {};
    if (bitmap->LockBits(&whole, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite, PixelFormat32bppARGB,
                         &data) != Gdiplus::Ok)
        return;
    for (UINT y = 0; y < data.Height; ++y) {
        BYTE* pixel = static_cast<BYTE*>(data.Scan0) + INT_PTR(y) * data.Stride;
        for (UINT x = 0; x < data.Width; ++x, pixel += 4) {
            pixel[0] = table[pixel[0]];
            pixel[1] = table[pixel[1]];
            pixel[2] = table[pixel[2]];
        }
    }
    bitmap->UnlockBits(&data);
}

void DesaturateBitmap(Gdiplus::Bitmap* bitmap, int percent)
{
    if (!bitmap)
        return;
    UINT width = bitmap->GetWidth(), height = bitmap->GetHeight();
    CWipedBuffer<BYTE> buffer(size_t(width) * height * 4);
    if (!buffer.Get())
        return;
    Gdiplus::Rect whole(0, 0, INT(width), INT(height));
    Gdiplus::BitmapData data = {};
    data.Width = width;
    data.Height = height;
    data.Stride = INT(width * 4);
    data.PixelFormat = PixelFormat32bppARGB;
    data.Scan0 = buffer.Get();
    if (bitmap->LockBits(&whole, Gdiplus::ImageLockModeRead | Gdiplus::ImageLockModeWrite |
                                     Gdiplus::ImageLockModeUserInputBuf,
                         PixelFormat32bppARGB, &data) != Gdiplus::Ok)
        return;
    BYTE* pixel = buffer.Get();
    for (size_t i = 0; i < size_t(width) * height; ++i, pixel += 4) {
        int blue = pixel[0], green = pixel[1], red = pixel[2];
        int grey = int(0.299 * red + 0.114 * blue + 0.587 * green);
        int g = grey * (100 - percent);
        pixel[0] = BYTE((percent * blue + g) / 100);
        pixel[1] = BYTE((percent * green + g) / 100);
        pixel[2] = BYTE((percent * red + g) / 100);
    }
    bitmap->UnlockBits(&data);
}

} // namespace Velmorak
