// CRegistryKeyCache: the keys of HKEY_CURRENT_USER that writes keep open for the process.
// Every thread of the process writes through it (an erase's walk thread beside the windows'
// timers): each call holds the cache's lock, and a caller that uses a cached key holds it too
// (CUse), so that no other thread closes the key in between.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"
#include <mutex>

namespace Velmorak {

class CRegistryKeyCache {
public:
    CRegistryKeyCache() {}
    ~CRegistryKeyCache() { Clear(); }
    CRegistryKeyCache(const CRegistryKeyCache&) = delete;
    CRegistryKeyCache& operator=(const CRegistryKeyCache&) = delete;

    // A key to write to. HKEY_CURRENT_USER keys are created once and stay open in the cache
    // (the caller must not close them); keys of other roots are created each time and the
    // caller closes them (*cached tells which). 0; RESULT_FILE_ACCESSDENIED when the system
    // refused access; else RESULT_ERROR.
    [[nodiscard]] int OpenOrCreateKey(HKEY root, const wchar_t* path, HKEY* key, bool* cached);
    // Closes and forgets the key of the path (its tree is being deleted, or it went stale).
    void RemoveKey(const wchar_t* path);
    // The same for the key and every key below it.
    void RemoveKeyTree(const wchar_t* path);
    // Flushes and closes every cached key.
    void Clear();
    [[nodiscard]] int GetCount() const
    {
        std::lock_guard<std::recursive_mutex> hold(m_lock);
        return m_entries.GetCount();
    }

    // Holds the cache for one use of a cached key: from OpenOrCreateKey to the last call on it.
    class CUse {
    public:
        explicit CUse(CRegistryKeyCache& cache) : m_hold(cache.m_lock) {}

    private:
        std::lock_guard<std::recursive_mutex> m_hold;
    };

private:
    struct CEntry {
        TStrW path; // lower-cased, in the form of ToRegistryKeyPath, without a leading separator
        HKEY key;
    };
    static TStrW MakeCacheKey(const wchar_t* path);
    [[nodiscard]] int Find(const TStrW& path) const;

    TArray<CEntry> m_entries;
    mutable std::recursive_mutex m_lock;
};

// The process's cache, closed at exit.
CRegistryKeyCache& GetRegistryKeyCache();

} // namespace Velmorak
