// Tests of the developer switches that need no window.
#include "core/registry/DeveloperConfig.h"
#include "core/registry/Registry.h"
#include "core/base/Result.h"
#include "core/testing/TestRegistryKey.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(DeveloperConfig, SimulateEraseCountsOnlyWhileDebugIsOn)
{
    // A left-over "SimulateErase" must not make a user's erase a pretence.
    const struct { int debug; int simulate; bool expected; } rows[] = {
        {-1, 1, false}, {0, 1, false}, {1, 0, false}, {1, 1, true}, {1, -1, false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << "row " << (&row - rows));
        CTestRegistryKey test;
        if (row.debug >= 0)
            ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, test.Path(), L"Debug", DWORD(row.debug)), RESULT_SUCCESS);
        if (row.simulate >= 0)
            ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, test.Path(), L"SimulateErase", DWORD(row.simulate)),
                      RESULT_SUCCESS);
        CDeveloperConfig developer(test.Path());
        EXPECT_EQ(developer.IsSimulateErase(), row.expected);
    }
}
