// The driver service through the service control manager.
#include "features/safe/install/DriverService.h"
#include "core/base/Result.h"
#include "core/system/ServiceHandle.h"
#include <windows.h>

namespace Velmorak {
namespace LiveEncryptionEngine {

namespace {

bool IsPending(DWORD state)
{
    return state == SERVICE_START_PENDING || state == SERVICE_STOP_PENDING || state == SERVICE_CONTINUE_PENDING ||
           state == SERVICE_PAUSE_PENDING;
}

// Waits at most three seconds for a pending service to settle.
void WaitWhilePending(SC_HANDLE service)
{
    for (int i = 0; i < 3; ++i) {
        SERVICE_STATUS status = {};
        if (!QueryServiceStatus(service, &status) || !IsPending(status.dwCurrentState))
            return;
        Sleep(1000);
    }
}

} // namespace

int CreateAndStartService(const wchar_t* name, const wchar_t* displayName, const wchar_t* imagePath,
                          unsigned long type, unsigned long startType)
{
    if (GetFileAttributesW(imagePath) == INVALID_FILE_ATTRIBUTES)
        return RESULT_FILE_NOTFOUND;
    CServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager.Get())
        return RESULT_SERVICE_MANAGER;
    CServiceHandle created(CreateServiceW(manager.Get(), name, displayName, SERVICE_ALL_ACCESS, type, startType,
                                          SERVICE_ERROR_NORMAL, imagePath, nullptr, nullptr, nullptr, nullptr,
                                          nullptr));
    if (!created.Get() && GetLastError() != ERROR_SERVICE_EXISTS)
        return RESULT_SERVICE_CREATE;
    CServiceHandle opened(created.Get() ? nullptr : OpenServiceW(manager.Get(), name, SERVICE_ALL_ACCESS));
    SC_HANDLE service = created.Get() ? created.Get() : opened.Get();
    if (!service)
        return RESULT_SERVICE_OPEN;
    // Running now, already running, or not startable before the next boot: the service is in
    // place in every case, and a system-start driver comes up with the boot.
    (void)StartServiceW(service, 0, nullptr);
    return RESULT_SUCCESS;
}

int DeleteNamedService(const wchar_t* name)
{
    CServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager.Get())
        return RESULT_ACCESSDENIED;
    CServiceHandle service(OpenServiceW(manager.Get(), name, SERVICE_ALL_ACCESS));
    if (!service.Get())
        return GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST ? RESULT_SUCCESS : RESULT_ACCESSDENIED;
    WaitWhilePending(service.Get());
    SERVICE_STATUS status = {};
    if (ControlService(service.Get(), SERVICE_CONTROL_STOP, &status))
        WaitWhilePending(service.Get());
    return DeleteService(service.Get()) ? RESULT_SUCCESS : RESULT_ERROR;
}

} // namespace LiveEncryptionEngine
} // namespace Velmorak
