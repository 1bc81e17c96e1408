// The Win32 resource provider.
#include "core/resources/ResourceProvider.h"
#include "core/resources/BitmapResource.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/system/GlobalBlock.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/system/ProcessObjects.h"
#include "core/resources/StringTable.h"
#include "core/resources/ZipResources.h"
#include <cstring>
#include <new>
#include <objidl.h>
#include <gdiplus.h>

namespace Velmorak {

namespace {

VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_RESOURCE_PROVIDER)
TProcessObject<Zuli::CResourceProviderWin32, PROCESS_OBJECT_RESOURCE_PROVIDER> s_resourceProvider;

bool IsAbsolutePath(const wchar_t* path)
{
    return (path[0] && path[1] == L':') || ((path[0] == L'/' || path[0] == L'\\') && (path[1] == L'/' || path[1] == L'\\'));
}

// An icon file: a 6-byte header (reserved 0, type 1, image count), then per image a 16-byte
// entry (width, height, colours, reserved, planes u16, bits u16, bytes u32, offset u32), all
// little-endian. The same entries with a 16-bit identifier in place of the offset make the
// directory of an icon group resource, which is what Windows picks the best image from.
HICON CreateIconFromFileImage(const BYTE* data, SIZE_T size, int width, int height)
{
    const SIZE_T header = 6, fileEntry = 16, groupEntry = 14;
    if (!data || size < header || data[0] || data[1] || data[2] != 1 || data[3])
        return nullptr;
    SIZE_T count = data[4] | (SIZE_T(data[5]) << 8);
    if (!count || (size - header) / fileEntry < count)
        return nullptr;
    std::unique_ptr<BYTE[]> group(new (std::nothrow) BYTE[header + count * groupEntry]);
    if (!group)
        return nullptr;
    memcpy(group.get(), data, header);
    for (SIZE_T i = 0; i < count; ++i) {
        BYTE* entry = &group[header + i * groupEntry];
        memcpy(entry, data + header + i * fileEntry, 12);
        entry[12] = BYTE((i + 1) & 0xFF);
        entry[13] = BYTE((i + 1) >> 8);
    }
    int id = LookupIconIdFromDirectoryEx(group.get(), TRUE, width, height, LR_DEFAULTCOLOR);
    if (id < 1 || SIZE_T(id) > count)
        return nullptr;
    const BYTE* entry = data + header + SIZE_T(id - 1) * fileEntry;
    DWORD bytes = DWORD(entry[8]) | DWORD(entry[9]) << 8 | DWORD(entry[10]) << 16 | DWORD(entry[11]) << 24;
    DWORD offset = DWORD(entry[12]) | DWORD(entry[13]) << 8 | DWORD(entry[14]) << 16 | DWORD(entry[15]) << 24;
    if (!bytes || offset > size || bytes > size - offset)
        return nullptr;
    return CreateIconFromResourceEx(const_cast<BYTE*>(data + offset), bytes, TRUE, 0x00030000, width, height,
                                    LR_DEFAULTCOLOR);
}

} // namespace

Zuli::CResourceProviderWin32& GetResourceProvider()
{
    return s_resourceProvider.Get();
}

namespace Zuli {

CResourceProviderWin32::CResourceProviderWin32()
    : CResourceProviderWin32(GetModuleHandleW(nullptr), GetZipResources(), GetModuleDir())
{
}

CResourceProviderWin32::CResourceProviderWin32(HMODULE module, CZipResources& archives, const wchar_t* folder)
    : m_module(module), m_archives(&archives), m_folder(folder)
{
}

void CResourceProviderWin32::OfferToHandlers(LPCWSTR& name, HMODULE& module)
{
    FireEvent(&IResourceProviderHandler::OnLoadResource, name, module);
}

HANDLE CResourceProviderWin32::LoadImageHandle(LPCWSTR name, UINT kind, int width, int height)
{
    HMODULE module = m_module;
    OfferToHandlers(name, module);
    if (!name)
        return nullptr;
    if (IS_INTRESOURCE(name))
        return LoadImageW(module, name, kind, width, height, 0);
    TStrW file = IsAbsolutePath(name) ? MakeSlashPath(name) : m_folder + MakeSlashPath(name);
    if (IsFile(file))
        return LoadImageW(nullptr, MakeBackslashPath(file), kind, width, height, LR_LOADFROMFILE);
    const wchar_t* type = kind == IMAGE_ICON ? L"ICON" : kind == IMAGE_CURSOR ? L"CURSOR" : L"BITMAP";
    const wchar_t* extension = kind == IMAGE_ICON ? L"ico" : kind == IMAGE_CURSOR ? L"cur" : L"bmp";
    if (kind == IMAGE_ICON) {
        // Made straight from the entry's bytes, as LoadImageW makes it from a file: a temporary
        // file to be written, loaded and deleted again cost ten times the entry itself.
        // a loose file under res/ICON beside the program comes before the archives, as for
        // every other resource
        CGlobalBlock block(m_archives->Load(MakeResourcePath(type, name, extension)));
        if (block.Get()) {
            CGlobalLock lock(block.Get());
            HICON icon = CreateIconFromFileImage(static_cast<const BYTE*>(lock.Data()), block.Size(), width, height);
            if (icon)
                return icon;
        }
        return LoadImageW(module, name, kind, width, height, 0);
    }
    TStrW temp = m_archives->GetTempFile(MakeResourcePath(type, name, extension));
    if (!temp.IsEmpty()) {
        HANDLE image = LoadImageW(nullptr, MakeBackslashPath(temp), kind, width, height, LR_LOADFROMFILE);
        // The archive extracts it again when it is asked for the next time.
        (void)DeleteFileObject(temp);
        if (image)
            return image;
    }
    return LoadImageW(module, name, kind, width, height, 0);
}

HICON CResourceProviderWin32::LoadIcon(LPCWSTR name)
{
    return static_cast<HICON>(LoadImageHandle(name, IMAGE_ICON, 32, 32));
}

HICON CResourceProviderWin32::LoadIconLarge(LPCWSTR name)
{
    return static_cast<HICON>(LoadImageHandle(name, IMAGE_ICON, 48, 48));
}

HICON CResourceProviderWin32::LoadIconSmall(LPCWSTR name)
{
    return static_cast<HICON>(LoadImageHandle(name, IMAGE_ICON, 16, 16));
}

HICON CResourceProviderWin32::LoadIconSmall2(LPCWSTR name)
{
    return LoadIconSmall(name);
}

HBITMAP CResourceProviderWin32::LoadBitmap(LPCWSTR name)
{
    return static_cast<HBITMAP>(LoadImageHandle(name, IMAGE_BITMAP, 0, 0));
}

HCURSOR CResourceProviderWin32::LoadCursor(LPCWSTR name)
{
    return ::LoadCursorW(m_module, name);
}

HCURSOR CResourceProviderWin32::LoadCursorImage(LPCWSTR name)
{
    return static_cast<HCURSOR>(LoadImageHandle(name, IMAGE_CURSOR, 0, 0));
}

std::unique_ptr<CBitmapResource> CResourceProviderWin32::LoadBitmapResource(LPCWSTR name, LPCWSTR type)
{
    HMODULE module = m_module;
    OfferToHandlers(name, module);
    std::unique_ptr<CBitmapResource> resource(new CBitmapResource());
    Gdiplus::Bitmap* decoded = DecodeBitmapResource(name, type, module, *m_archives, m_folder);
    resource->SetImage(decoded);
    delete decoded;
    return resource;
}

std::unique_ptr<CBitmapResource> CResourceProviderWin32::LoadBitmapResource(LPCWSTR name)
{
    return LoadBitmapResource(name, L"CBMP");
}

} // namespace Zuli
} // namespace Velmorak
