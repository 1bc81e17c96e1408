// Waiting for a pending service, and starting one.
#include "core/system/ServiceWait.h"
#include "core/base/Result.h"

namespace Velmorak {

namespace {

const DWORD kInsufficientRights = 8344; // the directory service's "insufficient access rights"

int StartErrorCode(DWORD error)
{
    return error == ERROR_ACCESS_DENIED || error == kInsufficientRights ? RESULT_ADMIN_REQUIRED : RESULT_ERROR;
}

} // namespace

int WaitWhileServicePending(SC_HANDLE service, int tries)
{
    for (int attempt = 0; attempt < tries; ++attempt) {
        SERVICE_STATUS status = {};
        if (!QueryServiceStatus(service, &status))
            return RESULT_ERROR;
        const DWORD state = status.dwCurrentState;
        if (state != SERVICE_START_PENDING && state != SERVICE_STOP_PENDING && state != SERVICE_CONTINUE_PENDING)
            return RESULT_SUCCESS;
        Sleep(1000);
    }
    return RESULT_TIME_OUT;
}

int StartNamedService(const wchar_t* serviceName)
{
    SC_HANDLE manager = OpenSCManagerW(nullptr, SERVICES_ACTIVE_DATABASEW, SC_MANAGER_ALL_ACCESS);
    if (!manager)
        return StartErrorCode(GetLastError());
    int result = RESULT_SUCCESS;
    SC_HANDLE service = OpenServiceW(manager, serviceName, SERVICE_START);
    if (!service) {
        result = StartErrorCode(GetLastError());
    } else {
        if (!StartServiceW(service, 0, nullptr) && GetLastError() != ERROR_SERVICE_ALREADY_RUNNING)
            result = StartErrorCode(GetLastError());
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);
    return result;
}

} // namespace Velmorak
