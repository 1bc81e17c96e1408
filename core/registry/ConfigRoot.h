// CConfigRoot: one registry location of a configuration store.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

// Location flags: which kind of location a configuration reads from. A request word asks for
// the locations whose flags it contains all of; CONFIG_REQUEST_OWN_ROOT asks for the fall-back
// to the store's own location.
enum : DWORD {
    CONFIG_MACHINE_SETTINGS = 1,
    CONFIG_USER_SETTINGS = 2,
    CONFIG_MACHINE_POLICIES = 4,
    CONFIG_USER_POLICIES = 8,
    CONFIG_REQUEST_OWN_ROOT = 0x10,
    CONFIG_REQUEST_ALL = 31,
};

class CConfigRoot {
public:
    CConfigRoot() : m_root(HKEY_CURRENT_USER), m_flags(0) {}
    CConfigRoot(HKEY root, const wchar_t* path, DWORD flags) : m_root(root), m_path(path), m_flags(flags) {}

    // The path and the sub-key joined, with a final '/': 'Software/A' and 'Safe' give
    // 'Software/A/Safe/', and an empty sub-key 'Software/A/'.
    TStrW GetKeyPath(const wchar_t* subKey) const;

    HKEY m_root;    // 0 for the empty location a failed search yields
    TStrW m_path;   // wiped with the object, as every TStr
    DWORD m_flags;
};

// Equal when root keys and paths are equal code unit by code unit; the flags are not compared.
[[nodiscard]] int CompareConfigRoots(const CConfigRoot* a, const CConfigRoot* b);

} // namespace Velmorak
