// Tests of the five settings: defaults, where each is read, what the writers store.
#include "features/tracedestructor/settings/TraceDestructorConfig.h"
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include "core/testing/TestRegistryKey.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

const wchar_t kShowProgress[] = L"ShowProgressWindowOnAutomaticDestruction";

void Put(HKEY root, const TStrW& key, const wchar_t* name, DWORD value)
{
    ASSERT_EQ(RegistryWriteDWORD(root, key + L"/TraceDestructor", name, value), RESULT_SUCCESS);
}

} // namespace

TEST(TraceDestructorConfig, MissingValuesReadAsTheirDefaults)
{
    CTestRegistryKey key;
    CTraceDestructorConfig settings(key.Path());
    EXPECT_FALSE(settings.GetHideUnsupportedTraces());
    EXPECT_FALSE(settings.GetHidePornDetection());
    EXPECT_FALSE(settings.GetAutoDestroyOnBrowserExit());
    EXPECT_FALSE(settings.GetAutoDestroyOnBrowserExitIfPornDetected());
    EXPECT_TRUE(settings.GetShowProgressWindowOnAutomaticDestruction());
}

// The progress-window setting is the only one an administrator may set for the machine or by
// policy: the first location that holds it decides, the user's own comes last.
TEST(TraceDestructorConfig, ShowProgressWindowReadsTheFirstLocationThatHoldsIt)
{
    struct Row {
        const char* name;
        int machine;   // -1: no value there
        int policy;
        int user;
        BOOL expected;
    } rows[] = {
        {"machine only, 1", 1, -1, -1, TRUE},
        {"machine only, 0", 0, -1, -1, FALSE},
        {"policy 0 over user 1", -1, 0, 1, FALSE},
        {"policy 1 over machine 0", 0, 1, -1, TRUE},
        {"user only, 0", -1, -1, 0, FALSE},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestRegistryKey key;
        const TStrW machine = key.Sub(L"Machine"), policy = key.Sub(L"Policy"), user = key.Sub(L"User");
        CConfig product(user);
        // the product's search order: policies before settings
        product.AddRoot(HKEY_LOCAL_MACHINE, policy, CONFIG_MACHINE_POLICIES);
        product.AddRoot(HKEY_LOCAL_MACHINE, machine, CONFIG_MACHINE_SETTINGS);
        if (row.machine >= 0)
            Put(HKEY_LOCAL_MACHINE, machine, kShowProgress, DWORD(row.machine));
        if (row.policy >= 0)
            Put(HKEY_LOCAL_MACHINE, policy, kShowProgress, DWORD(row.policy));
        if (row.user >= 0)
            Put(HKEY_CURRENT_USER, user, kShowProgress, DWORD(row.user));
        CTraceDestructorConfig settings;
        settings.TakeLocations(product);
        EXPECT_EQ(settings.GetShowProgressWindowOnAutomaticDestruction(), row.expected);
    }
}

TEST(TraceDestructorConfig, WritersStoreOneForAnyTrueValueUnderTheUsersKey)
{
    CTestRegistryKey key;
    CTraceDestructorConfig settings(key.Path());
    settings.SetHideUnsupportedTraces(7);
    settings.SetHidePornDetection(TRUE);
    settings.SetAutoDestroyOnBrowserExit(FALSE);
    settings.SetAutoDestroyOnBrowserExitIfPornDetected(-1);
    settings.SetShowProgressWindowOnAutomaticDestruction(FALSE);
    const struct {
        const wchar_t* name;
        DWORD value;
    } expected[] = {{L"HideUnsupportedTraces", 1}, {L"HidePornDetection", 1}, {L"AutoDestroyOnBrowserExit", 0},
                    {L"AutoDestroyOnBrowserExitIfPornDetected", 1}, {kShowProgress, 0}};
    for (const auto& value : expected) {
        DWORD stored = 99;
        EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, key.Sub(L"TraceDestructor"), value.name, stored), RESULT_SUCCESS)
            << value.name;
        EXPECT_EQ(stored, value.value) << value.name;
    }
    EXPECT_FALSE(settings.GetShowProgressWindowOnAutomaticDestruction());
}
