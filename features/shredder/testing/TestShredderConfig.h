// Test helper: a configuration with the product's four locations below a test key (settings and
// policies, each under the machine and the user), and the writes that fill them.
#pragma once
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/registry/RegistryKeyCache.h"
#include "core/testing/TestRegistryKey.h"
#include <gtest/gtest.h>

namespace Velmorak::Shredder {

class CTestShredderConfig {
public:
    enum Location { MACHINE_POLICIES, USER_POLICIES, MACHINE_SETTINGS, USER_SETTINGS };

    CTestShredderConfig() : config(key.Sub(L"Settings"))
    {
        config.AddRoot(HKEY_LOCAL_MACHINE, key.Sub(L"Policies"), CONFIG_MACHINE_POLICIES);
        config.AddRoot(HKEY_CURRENT_USER, key.Sub(L"Policies"), CONFIG_USER_POLICIES);
        config.AddRoot(HKEY_LOCAL_MACHINE, key.Sub(L"Settings"), CONFIG_MACHINE_SETTINGS);
        config.AddRoot(HKEY_CURRENT_USER, key.Sub(L"Settings"), CONFIG_USER_SETTINGS);
    }

    // A DWORD below "Shredder" of the location.
    void Set(Location where, const wchar_t* value, DWORD data)
    {
        const bool machine = where == MACHINE_POLICIES || where == MACHINE_SETTINGS;
        const bool policy = where == MACHINE_POLICIES || where == USER_POLICIES;
        ASSERT_EQ(RegistryWriteDWORD(machine ? HKEY_LOCAL_MACHINE : HKEY_CURRENT_USER,
                                     key.Sub(policy ? L"Policies/Shredder" : L"Settings/Shredder"), value, data),
                  0)
            << "write " << int(where);
        GetRegistryKeyCache().Clear();
    }
    // The user's own "Shredder" value; 99 when it is missing.
    DWORD UserSetting(const wchar_t* value)
    {
        DWORD data = 99;
        if (RegistryReadDWORD(HKEY_CURRENT_USER, key.Sub(L"Settings/Shredder"), value, data) != 0)
            return 99;
        return data;
    }

    CTestRegistryKey key;
    CConfig config;
};

} // namespace Velmorak::Shredder
