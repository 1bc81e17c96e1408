// The process's cache of open HKEY_CURRENT_USER keys for writing.
#include "core/registry/RegistryKeyCache.h"
#include "core/files/Path.h"
#include "core/system/ProcessObjects.h"
#include "core/registry/Registry.h"
#include "core/base/Result.h"

namespace Velmorak {

namespace {
VELMORAK_PROCESS_OBJECT(PROCESS_OBJECT_REGISTRY_KEY_CACHE)
TProcessObject<CRegistryKeyCache, PROCESS_OBJECT_REGISTRY_KEY_CACHE> s_keyCache;
}

CRegistryKeyCache& GetRegistryKeyCache()
{
    return s_keyCache.Get();
}

// One spelling per key: "A/b", "a\\B" and "a//b" are the same key to Windows, and a deletion
// must find the key a write cached under any of them.
TStrW CRegistryKeyCache::MakeCacheKey(const wchar_t* path)
{
    TStrW key = ToRegistryKeyPath(path);
    while (!key.IsEmpty() && key.GetBuffer()[0] == L'\\')
        key = key.Mid(1);
    key.MakeLower();
    return key;
}

int CRegistryKeyCache::Find(const TStrW& path) const
{
    for (int i = 0; i < m_entries.GetCount(); ++i) {
        if (m_entries[i].path == path)
            return i;
    }
    return -1;
}

int CRegistryKeyCache::OpenOrCreateKey(HKEY root, const wchar_t* path, HKEY* key, bool* cached)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    *cached = false;
    if (root != HKEY_CURRENT_USER)
        return RegistryCreateKey(root, path, key);
    TStrW name = MakeCacheKey(path);
    int index = Find(name);
    if (index >= 0) {
        *key = m_entries[index].key;
        *cached = true;
        return RESULT_SUCCESS;
    }
    HKEY created = nullptr;
    if (int rc = RegistryCreateKey(HKEY_CURRENT_USER, path, &created))
        return rc;
    CEntry entry{name, created};
    if (m_entries.Add(entry) < 0) {
        // Without room in the cache the key is still good for this one write.
        *key = created;
        return RESULT_SUCCESS;
    }
    *key = created;
    *cached = true;
    return RESULT_SUCCESS;
}

void CRegistryKeyCache::RemoveKey(const wchar_t* path)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    int index = Find(MakeCacheKey(path));
    if (index < 0)
        return;
    RegCloseKey(m_entries[index].key);
    m_entries.RemoveAt(index);
}

void CRegistryKeyCache::RemoveKeyTree(const wchar_t* path)
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    const TStrW top = MakeCacheKey(path);
    const TStrW below = top + L"\\";
    for (int i = m_entries.GetCount() - 1; i >= 0; --i) {
        const TStrW& entry = m_entries[i].path;
        if (entry == top || entry.StartsWith(below)) {
            RegCloseKey(m_entries[i].key);
            m_entries.RemoveAt(i);
        }
    }
}

void CRegistryKeyCache::Clear()
{
    std::lock_guard<std::recursive_mutex> hold(m_lock);
    for (const CEntry& entry : m_entries) {
        RegFlushKey(entry.key);
        RegCloseKey(entry.key);
    }
    m_entries.RemoveAll();
}

} // namespace Velmorak
