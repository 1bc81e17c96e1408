// Icon caches of the forms: key rules, shell icons and the image-list bookkeeping.
#include "ui/form/FileIcon.h"
#include "core/system/GdiObjects.h"
#include "core/files/Path.h"
#include "core/resources/ResourceProvider.h"
#include <shellapi.h>

namespace Velmorak::Zuli {

namespace {

bool IsSeparator(wchar_t c) { return c == L'/' || c == L'\\'; }

// The extension (with its dot) of the last path component; one final separator is not a
// component of its own, so a folder written as "C:/a.b/" has the extension ".b".
TStrW ExtensionOf(const TStrW& path)
{
    int end = path.GetLength();
    if (end > 0 && IsSeparator(path[end - 1]))
        --end;
    for (int i = end - 1; i >= 0 && !IsSeparator(path[i]); --i) {
        if (path[i] == L'.')
            return path.Mid(i, end - i);
    }
    return TStrW();
}

DWORD AttributesOf(const wchar_t* path)
{
    TStrW native = MakeBackslashPath(path);
    return GetFileAttributesW(native);
}

bool IsExistingFolder(const wchar_t* path)
{
    DWORD attributes = AttributesOf(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

} // namespace

TStrW MakeIconCacheKey(const wchar_t* source, bool* resourceName)
{
    TStrW text(source ? source : L"");
    bool resource = text.GetLength() >= 3 && wcsncmp(text, L"IDI", 3) == 0;
    if (resourceName)
        *resourceName = resource;
    if (resource)
        return text;
    TStrW extension = ExtensionOf(text).ToLower();
    if (extension.IsEmpty()) {
        if (IsExistingFolder(text))
            return TStrW(L"FOLDER|");
        return TStrW(L"FIL|") + text.ToLower();
    }
    if (extension.Compare(L".exe") == 0 || extension.Compare(L".ico") == 0 || extension.Compare(L".lnk") == 0)
        return TStrW(L"FIL|") + text.ToLower();
    return TStrW(L"EXT|") + extension;
}

HICON LoadShellIcon(const wchar_t* path, bool small)
{
    if (!path || !*path || AttributesOf(path) == INVALID_FILE_ATTRIBUTES)
        return nullptr;
    TStrW native = MakeBackslashPath(path);
    SHFILEINFOW info = {};
    UINT flags = SHGFI_ICON | (small ? SHGFI_SMALLICON : 0);
    if (!SHGetFileInfoW(native, 0, &info, sizeof(info), flags))
        return nullptr;
    return info.hIcon;
}

HICON LoadProviderIcon(const wchar_t* name, int size)
{
    auto& provider = GetResourceProvider();
    return size <= 16 ? provider.LoadIconSmall(name) : provider.LoadIcon(name);
}

CIconCache::CIconCache(int size)
    : m_size(size), m_images(ImageList_Create(size, size, ILC_COLOR32 | ILC_MASK, 0, 8)),
      m_loadResourceIcon(LoadProviderIcon)
{
}

CIconCache::~CIconCache()
{
    if (m_images)
        ImageList_Destroy(m_images);
}

HICON CIconCache::LoadIcon(const wchar_t* source, bool resourceName) const
{
    if (resourceName)
        return m_loadResourceIcon ? m_loadResourceIcon(source, m_size) : nullptr;
    return LoadShellIcon(source, m_size <= 16);
}

int CIconCache::GetIconIndex(const wchar_t* source)
{
    bool resourceName = false;
    TStrW key = MakeIconCacheKey(source, &resourceName);
    for (int i = 0; i < m_keys.GetCount(); ++i) {
        if (m_keys[i].Compare(key) == 0)
            return i;
    }
    HICON icon = LoadIcon(source, resourceName);
    if (!icon || !m_images)
        return -1;
    // The image list keeps its own copy of the picture.
    int added = ImageList_ReplaceIcon(m_images, -1, CGdiIcon(icon));
    if (added < 0)
        return -1;
    if (m_keys.Add(key) < 0) {
        ImageList_Remove(m_images, added);
        return -1;
    }
    return m_keys.GetCount() - 1;
}

} // namespace Velmorak::Zuli
