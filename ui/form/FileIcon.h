// The forms' icon caches and the lookup that turns an icon source text (a path or a resource
// icon name) into an image index, loading each distinct icon only once.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <commctrl.h>

namespace Velmorak::Zuli {

// Loads a named resource icon at the given size in pixels (16 or 32); the caller owns the
// icon. The resource provider's icon operations sit behind it.
using ResourceIconLoader = HICON (*)(const wchar_t* name, int size);

// An image list and its key list, which grow together: the icon at image index i belongs to
// the key at position i. The image list lives as long as the cache.
class CIconCache {
public:
    // size: 16 (small icons) or 32 (large icons).
    explicit CIconCache(int size);
    ~CIconCache();
    CIconCache(const CIconCache&) = delete;
    CIconCache& operator=(const CIconCache&) = delete;

    [[nodiscard]] int GetIconSize() const { return m_size; }
    HIMAGELIST GetImageList() const { return m_images; }
    const TArray<TStrW>& GetKeys() const { return m_keys; }
    // Where names beginning with "IDI" are loaded from: the resource provider's icons unless
    // another loader is set (null: they yield no icon).
    void SetResourceIconLoader(ResourceIconLoader loader) { m_loadResourceIcon = loader; }

    // The image index of the source's icon, loaded on first use; -1 when no icon can be had,
    // in which case nothing is remembered and a later call tries again.
    [[nodiscard]] int GetIconIndex(const wchar_t* source);

private:
    HICON LoadIcon(const wchar_t* source, bool resourceName) const;

    int m_size;
    HIMAGELIST m_images;
    TArray<TStrW> m_keys;
    ResourceIconLoader m_loadResourceIcon;
};

// The key under which a source's icon is cached: the name itself for a resource icon name
// ("IDI..."), "FOLDER|" for an existing folder whose name has no extension, "FIL|" and the
// lower-cased path for other names without one and for ".exe", ".ico" and ".lnk" files, and
// "EXT|" with the lower-cased extension for every other file.
TStrW MakeIconCacheKey(const wchar_t* source, bool* resourceName = nullptr);

// The resource provider's icon of the name at 16 x 16 (size 16) or 32 x 32 pixels.
HICON LoadProviderIcon(const wchar_t* name, int size);

// The icon that the shell shows for an existing file or folder (small or large); null when
// the path names nothing. The caller owns the icon.
HICON LoadShellIcon(const wchar_t* path, bool small);

[[nodiscard]] inline int GetFileIconIndex(CIconCache& cache, const wchar_t* source) { return cache.GetIconIndex(source); }

} // namespace Velmorak::Zuli
