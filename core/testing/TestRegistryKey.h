// Test support: a registry key of its own below "Software/VelmorakTest", deleted afterwards.
#pragma once
#include "core/registry/RegistryKeyCache.h"
#include "core/text/Str.h"
#include <windows.h>
#include <shlwapi.h>

namespace Velmorak {

// A unique key under HKEY_CURRENT_USER (and, when asked, the same path under
// HKEY_LOCAL_MACHINE); the trees are deleted and the write cache forgets them at the end.
class CTestRegistryKey {
public:
    CTestRegistryKey()
    {
        static LONG counter = 0;
        m_path.Format(L"Software/VelmorakTest/%lu-%lu-%ld", static_cast<unsigned long>(GetCurrentProcessId()),
                      static_cast<unsigned long>(GetTickCount()), InterlockedIncrement(&counter));
    }
    ~CTestRegistryKey()
    {
        TStrW native = m_path.Replace(L'/', L'\\');
        SHDeleteKeyW(HKEY_CURRENT_USER, native);
        SHDeleteKeyW(HKEY_LOCAL_MACHINE, native);
        GetRegistryKeyCache().Clear();
    }
    CTestRegistryKey(const CTestRegistryKey&) = delete;
    CTestRegistryKey& operator=(const CTestRegistryKey&) = delete;

    // "Software/VelmorakTest/<unique>"
    const TStrW& Path() const { return m_path; }
    TStrW Sub(const wchar_t* subKey) const { return m_path + L"/" + subKey; }

private:
    TStrW m_path;
};

} // namespace Velmorak
