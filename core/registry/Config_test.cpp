// Tests of the configuration store and its items on real registry keys.
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/base/Result.h"
#include "core/testing/TestRegistryKey.h"
#include "core/variants/Variant.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

// A product's store: the four locations in their order, the user settings as base path.
struct ProductConfig {
    ProductConfig() : config(Settings())
    {
        config.AddRoot(HKEY_LOCAL_MACHINE, Policies(), CONFIG_MACHINE_POLICIES);
        config.AddRoot(HKEY_CURRENT_USER, Policies(), CONFIG_USER_POLICIES);
        config.AddRoot(HKEY_LOCAL_MACHINE, Settings(), CONFIG_MACHINE_SETTINGS);
        config.AddRoot(HKEY_CURRENT_USER, Settings(), CONFIG_USER_SETTINGS);
    }
    TStrW Policies() const { return key.Sub(L"Policies"); }
    TStrW Settings() const { return key.Sub(L"Settings"); }
    void Put(HKEY root, const TStrW& path, const wchar_t* name, DWORD value)
    {
        ASSERT_EQ(RegistryWriteDWORD(root, path, name, value), RESULT_SUCCESS);
    }

    CTestRegistryKey key;
    CConfig config;
};

const wchar_t KEY_SAFE[] = L"Safe";
const wchar_t VALUE_FLAG[] = L"Flag";
const wchar_t VALUE_COUNT[] = L"Count";
const wchar_t VALUE_NAME[] = L"Name";

} // namespace

TEST(Config, KeyPaths)
{
    CConfigRoot root(HKEY_CURRENT_USER, L"Software/A", 0);
    EXPECT_EQ(root.GetKeyPath(L"Safe"), L"Software/A/Safe/");
    EXPECT_EQ(root.GetKeyPath(L""), L"Software/A/");
    CConfigRoot same(HKEY_CURRENT_USER, L"Software/A", 8), other(HKEY_LOCAL_MACHINE, L"Software/A", 0);
    EXPECT_EQ(CompareConfigRoots(&root, &same), 0);   // flags are not compared
    EXPECT_NE(CompareConfigRoots(&root, &other), 0);
}

TEST(Config, PoliciesBeatTheUsersSettings)
{
    ProductConfig p;
    p.Put(HKEY_CURRENT_USER, p.Settings(), L"Mode", 2);
    p.Put(HKEY_LOCAL_MACHINE, p.Policies(), L"Mode", 4);
    EXPECT_EQ(p.config.GetDWORD(L"Mode", 99), 4u);
    p.config.DeleteValue(HKEY_LOCAL_MACHINE, L"", L"Mode");   // the store's base path is the settings path
    EXPECT_EQ(p.config.GetDWORD(L"Mode", 99), 4u);
    CConfig policies(p.Policies());
    policies.DeleteValue(HKEY_LOCAL_MACHINE, L"", L"Mode");
    EXPECT_EQ(p.config.GetDWORD(L"Mode", 99), 2u);
    p.Put(HKEY_CURRENT_USER, p.Policies(), L"Mode", 8);
    EXPECT_EQ(p.config.GetDWORD(L"Mode", 99), 8u);
    EXPECT_EQ(p.config.GetDWORD(L"Missing", 99), 0u);   // the default is not used
    EXPECT_EQ(p.config.GetString(L"Missing", L"default"), L"");
}

TEST(Config, RequestsPickTheLocations)
{
    ProductConfig p;
    p.Put(HKEY_CURRENT_USER, p.Settings(), L"User", 1);
    const struct { const char* name; const wchar_t* value; DWORD request; HKEY root; DWORD flags; } rows[] = {
        {"12 sees only the policies", L"User", 12, nullptr, 0},
        {"31 finds the user settings", L"User", 31, HKEY_CURRENT_USER, CONFIG_USER_SETTINGS},
        {"31 falls back to the own location", L"Nowhere", 31, HKEY_CURRENT_USER, 0},
        {"15 does not fall back", L"Nowhere", 15, nullptr, 0},
        {"2 alone finds the user settings", L"User", 2, HKEY_CURRENT_USER, CONFIG_USER_SETTINGS},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CConfigRoot found = p.config.FindRoot(L"", row.value, row.request);
        EXPECT_EQ(found.m_root, row.root);
        EXPECT_EQ(found.m_flags, row.flags);
    }
    EXPECT_EQ(p.config.ReadDWORDFromRoots(L"", L"User", 12), 0u);
    EXPECT_EQ(p.config.ReadDWORDFromRoots(L"", L"User", 31), 1u);
    EXPECT_FALSE(p.config.HasValueInRoots(L"", L"User", 12));
}

TEST(Config, WritesGoToTheUsersOwnKey)
{
    ProductConfig p;
    p.config.SetDWORD(L"Count", 5);
    p.config.SetString(L"Name", L"value");
    DWORD value = 0;
    EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, p.Settings(), L"Count", value), RESULT_SUCCESS);
    EXPECT_EQ(value, 5u);
    EXPECT_FALSE(RegistryValueExists(HKEY_LOCAL_MACHINE, p.Settings(), L"Count"));
    EXPECT_EQ(p.config.GetString(L"Name", nullptr), L"value");
    // A name with a root word goes straight to that root, below the base path.
    p.config.SetDWORD(L"HKLM/Sub/Rooted", 3);
    EXPECT_EQ(RegistryReadDWORD(HKEY_LOCAL_MACHINE, p.Settings() + L"/Sub", L"Rooted", value), RESULT_SUCCESS);
    EXPECT_EQ(value, 3u);
    EXPECT_EQ(p.config.GetDWORD(L"HKLM/Sub/Rooted", 0), 3u);
    EXPECT_FALSE(p.config.HasProperty(L"Count"));   // the in-memory list stays empty
}

TEST(Config, Items)
{
    ProductConfig p;
    CConfigItem<int, KEY_SAFE, VALUE_FLAG, 31> flag(&p.config, 0);
    flag.WriteUser(5);
    DWORD stored = 0;
    EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, p.Settings() + L"/Safe", L"Flag", stored), RESULT_SUCCESS);
    EXPECT_EQ(stored, 1u);   // a BOOL stores 1 for any nonzero value
    p.Put(HKEY_CURRENT_USER, p.Settings() + L"/Safe", L"Flag", 5);
    EXPECT_EQ(flag.ReadEffective(), 1);

    // FLAGS is only reported: the read still searches every location.
    CConfigItem<unsigned long, KEY_SAFE, VALUE_COUNT, 12> count(&p.config, 7);
    EXPECT_EQ(count.ReadEffective(), 7u);
    EXPECT_FALSE(count.Exists());
    p.Put(HKEY_CURRENT_USER, p.Settings() + L"/Safe", L"Count", 3);
    EXPECT_EQ(count.ReadEffective(), 3u);
    EXPECT_EQ(count.GetFlags(), 12u);
    EXPECT_TRUE(count.ExistsAt(HKEY_CURRENT_USER));
    EXPECT_FALSE(count.ExistsAt(HKEY_LOCAL_MACHINE));
    EXPECT_EQ(count.Read(HKEY_LOCAL_MACHINE), 7u);
    count.Write(HKEY_LOCAL_MACHINE, 9);
    EXPECT_EQ(count.Read(HKEY_LOCAL_MACHINE), 9u);
    EXPECT_EQ(count.ReadEffective(), 9u);   // machine settings come before the user's
    count.Delete(HKEY_LOCAL_MACHINE);
    EXPECT_EQ(count.ReadEffective(), 3u);
    count.DeleteFromOwnRoot();
    EXPECT_EQ(count.ReadEffective(), 7u);

    CConfigItem<TStrW, KEY_SAFE, VALUE_NAME, 65567> name(&p.config, L"default");
    EXPECT_EQ(name.GetLength(), 7);
    name.WriteUser(L"longer value");
    EXPECT_EQ(name.ReadEffective(), L"longer value");
    EXPECT_EQ(name.GetLength(), 12);
    EXPECT_EQ(name.GetKeyName(), L"Safe");
    EXPECT_EQ(name.GetValueName(), L"Name");
}

TEST(Config, BuiltInItemsAndCopies)
{
    ProductConfig p;
    EXPECT_EQ(p.config.m_shredderMode.ReadEffective(), 0u);
    p.Put(HKEY_CURRENT_USER, p.Settings() + L"/Shredder", L"Mode", 3);
    // A copy reads the same locations through its own items, after the original is gone.
    CConfig* original = new CConfig(p.config);
    CConfig copy(*original);
    delete original;
    EXPECT_EQ(copy.m_shredderMode.ReadEffective(), 3u);
    EXPECT_EQ(copy.m_shredderMode.GetConfig(), &copy);
    EXPECT_EQ(copy.GetRoots().GetCount(), 4);
    EXPECT_EQ(copy.m_language.ReadEffective(), p.config.m_language.GetDefault());
}

TEST(Config, DontShowDialogsAndVariants)
{
    ProductConfig p;
    EXPECT_EQ(ReadDontShowDialogs(p.config, L"DLG_NEVER"), 0u);
    WriteDontShowDialogs(p.config, L"DLG_ASKED", 6);
    EXPECT_EQ(ReadDontShowDialogs(p.config, L"DLG_ASKED"), 6u);

    p.config.SetString(L"Text", L"t");
    p.config.SetDWORD(L"Number", 4);
    const BYTE bytes[] = {1, 2, 3};
    HKEY key = nullptr;
    ASSERT_EQ(RegistryOpenKey(p.Settings(), HKEY_CURRENT_USER, &key, KEY_WRITE), RESULT_SUCCESS);
    RegSetValueExW(key, L"Bytes", 0, REG_BINARY, bytes, sizeof(bytes));
    RegCloseKey(key);
    EXPECT_EQ(p.config.ReadVariant(HKEY_CURRENT_USER, L"", L"Text").GetString(), L"t");
    CVariant number = p.config.ReadVariant(HKEY_CURRENT_USER, L"", L"Number");
    EXPECT_EQ(number.GetType(), VARIANT_LONG);
    EXPECT_EQ(number.GetLong(), 4);
    EXPECT_EQ(p.config.ReadVariant(HKEY_CURRENT_USER, L"", L"Bytes").GetSize(), 3u);
    EXPECT_EQ(p.config.ReadVariant(HKEY_CURRENT_USER, L"", L"Missing").GetType(), VARIANT_EMPTY);
}
