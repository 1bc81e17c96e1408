// Waiting for a service: a service the manager cannot be asked about is a failure at once, not
// a wait through every try.
#include "core/system/ServiceWait.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(ServiceWait, UnaskableServiceFailsAtOnce)
{
    EXPECT_EQ(WaitWhileServicePending(nullptr, 3), RESULT_ERROR);
    // a service of the running system that has settled
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    ASSERT_NE(manager, nullptr);
    SC_HANDLE service = OpenServiceW(manager, L"PlugPlay", SERVICE_QUERY_STATUS);
    if (service) {
        EXPECT_EQ(WaitWhileServicePending(service, 1), RESULT_SUCCESS);
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
}

// A service the manager does not know cannot start; one that runs already counts as started.
TEST(ServiceWait, StartNamedService)
{
    EXPECT_EQ(StartNamedService(L"VelmorakNoSuchService"), RESULT_ERROR);
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    ASSERT_NE(manager, nullptr);
    SC_HANDLE service = OpenServiceW(manager, L"PlugPlay", SERVICE_QUERY_STATUS);
    SERVICE_STATUS status = {};
    if (service && QueryServiceStatus(service, &status) && status.dwCurrentState == SERVICE_RUNNING) {
        EXPECT_EQ(StartNamedService(L"PlugPlay"), RESULT_SUCCESS);
    }
    if (service)
        CloseServiceHandle(service);
    CloseServiceHandle(manager);
}
