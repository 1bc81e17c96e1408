// Tests of the password manager's settings on real registry keys.
#include "features/passwordmanager/settings/PasswordManagerConfigItems.h"
#include "core/base/Result.h"
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/testing/TestRegistryKey.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::PasswordManager;

namespace {

// The product's four locations in their order; the user settings are the base path.
struct Settings {
    Settings() : config(Path(L"Settings"))
    {
        config.AddRoot(HKEY_LOCAL_MACHINE, Path(L"Policies"), CONFIG_MACHINE_POLICIES);
        config.AddRoot(HKEY_CURRENT_USER, Path(L"Policies"), CONFIG_USER_POLICIES);
        config.AddRoot(HKEY_LOCAL_MACHINE, Path(L"Settings"), CONFIG_MACHINE_SETTINGS);
        config.AddRoot(HKEY_CURRENT_USER, Path(L"Settings"), CONFIG_USER_SETTINGS);
        items.Bind(&config);
    }
    TStrW Path(const wchar_t* location) const { return key.Sub(location); }
    TStrW Key(const wchar_t* location) const { return Path(location) + L"/PasswordManager"; }

    CTestRegistryKey key;
    CConfig config;
    CPasswordManagerConfigItems items;
};

} // namespace

TEST(PasswordManagerSettings, DefaultsWithoutAnyValue)
{
    Settings s;
    EXPECT_EQ(s.items.m_strDatabaseFile.ReadEffective(), L"");
    EXPECT_EQ(s.items.m_strWorkingDir.ReadEffective(), L"");
    EXPECT_EQ(s.items.m_dwMinimizeTimeout.ReadEffective(), 300000u);
    for (IConfigItemBOOL* on : {static_cast<IConfigItemBOOL*>(&s.items.m_bMinimizeTimeoutEnabled),
                                static_cast<IConfigItemBOOL*>(&s.items.m_bAutoFillEnabled),
                                static_cast<IConfigItemBOOL*>(&s.items.m_bPopupNotifyEnabled),
                                static_cast<IConfigItemBOOL*>(&s.items.m_bOpenOnTokenInsert),
                                static_cast<IConfigItemBOOL*>(&s.items.m_bCloseOnTokenRemove)})
        EXPECT_EQ(on->ReadEffective(), 1) << on->GetValueName().GetBuffer();
    EXPECT_EQ(s.items.m_bAlwaysOnTop.ReadEffective(), 0);
    EXPECT_EQ(s.items.m_dwSortType.ReadEffective(), 0u);
    EXPECT_EQ(s.items.m_dwDialogX.ReadEffective(), 0u);
    EXPECT_EQ(s.items.m_strDatabaseFile.GetLength(), 0);
}

// The names are what earlier versions stored; a renamed value would lose the user's settings.
TEST(PasswordManagerSettings, StoredNamesAndTypes)
{
    Settings s;
    const struct {
        IConfigItem* item;
        const wchar_t* name;
    } rows[] = {
        {&s.items.m_strDatabaseFile, L"DatabaseFile"},
        {&s.items.m_strWorkingDir, L"WorkingDir"},
        {&s.items.m_bMinimizeTimeoutEnabled, L"MinimizeTimeoutEnabled"},
        {&s.items.m_dwMinimizeTimeout, L"MinimizeTimeout"},
        {&s.items.m_bAutoFillEnabled, L"AutoFillEnabled"},
        {&s.items.m_bPopupNotifyEnabled, L"PopupNotifyEnabled"},
        {&s.items.m_bAlwaysOnTop, L"AlwaysOnTop"},
        {&s.items.m_dwSortType, L"SortType"},
        {&s.items.m_dwDialogX, L"DialogX"},
        {&s.items.m_dwDialogY, L"DialogY"},
        {&s.items.m_bOpenOnTokenInsert, L"OpenOnTokenInsert"},
        {&s.items.m_bCloseOnTokenRemove, L"CloseOnTokenRemove"},
    };
    for (const auto& row : rows) {
        EXPECT_EQ(row.item->GetKeyName(), L"PasswordManager");
        EXPECT_EQ(row.item->GetValueName(), row.name);
        EXPECT_EQ(row.item->GetFlags(), 31u);
    }
    s.items.m_strDatabaseFile.WriteUser(L"C:/db/password.zub");
    s.items.m_dwSortType.WriteUser(2);
    s.items.m_bAlwaysOnTop.WriteUser(7);
    TStrW text;
    ASSERT_EQ(RegistryReadString(HKEY_CURRENT_USER, s.Key(L"Settings"), L"DatabaseFile", text), RESULT_SUCCESS);
    EXPECT_EQ(text, L"C:/db/password.zub");
    DWORD number = 0;
    ASSERT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, s.Key(L"Settings"), L"SortType", number), RESULT_SUCCESS);
    EXPECT_EQ(number, 2u);
    ASSERT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, s.Key(L"Settings"), L"AlwaysOnTop", number), RESULT_SUCCESS);
    EXPECT_EQ(number, 1u); // a switch is written as 0 or 1
}

TEST(PasswordManagerSettings, PoliciesWinAndSwitchesReadAsOne)
{
    Settings s;
    ASSERT_EQ(RegistryWriteDWORD(HKEY_LOCAL_MACHINE, s.Key(L"Policies"), L"AutoFillEnabled", 0), RESULT_SUCCESS);
    s.items.m_bAutoFillEnabled.WriteUser(1);
    EXPECT_EQ(s.items.m_bAutoFillEnabled.ReadEffective(), 0);
    EXPECT_EQ(s.items.m_bAutoFillEnabled.Read(HKEY_CURRENT_USER), 1);
    ASSERT_EQ(RegistryWriteString(HKEY_LOCAL_MACHINE, s.Key(L"Policies"), L"WorkingDir", L"C:/policy/"), RESULT_SUCCESS);
    s.items.m_strWorkingDir.WriteUser(L"C:/mine/");
    EXPECT_EQ(s.items.m_strWorkingDir.ReadEffective(), L"C:/policy/");

    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, s.Key(L"Settings"), L"PopupNotifyEnabled", 5), RESULT_SUCCESS);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, s.Key(L"Settings"), L"MinimizeTimeout", 5), RESULT_SUCCESS);
    EXPECT_EQ(s.items.m_bPopupNotifyEnabled.ReadEffective(), 1);
    EXPECT_EQ(s.items.m_dwMinimizeTimeout.ReadEffective(), 5u);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, s.Key(L"Settings"), L"CloseOnTokenRemove", 0), RESULT_SUCCESS);
    EXPECT_EQ(s.items.m_bCloseOnTokenRemove.ReadEffective(), 0);
}
