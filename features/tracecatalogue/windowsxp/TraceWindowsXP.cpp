// The traces of the group "WindowsXP".
#include "features/tracecatalogue/windowsxp/TraceWindowsXP.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "core/base/Result.h"
#include "core/files/KnownFolders.h"
#include "core/system/ServiceHandle.h"
#include "core/system/ServiceWait.h"
#include "core/system/WindowsVersion.h"
#include "product/ui/LocalizedText.h"

namespace Velmorak {

namespace {

const wchar_t kErrorReporting[] = L"HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/PCHealth/ErrorReporting";
const wchar_t kTimeParameters[] = L"HKEY_LOCAL_MACHINE/SYSTEM/CurrentControlSet/Services/W32Time/Parameters";
const wchar_t kInternetSettings[] = L"HKEY_CURRENT_USER/Software/Microsoft/Windows/CurrentVersion/Internet Settings";
const wchar_t kMediaPlayer[] = L"HKEY_CURRENT_USER/Software/Microsoft/MediaPlayer/Preferences";
const DWORD kInsufficientRights = 8344; // the directory service's "insufficient access rights"

// The service manager's last error as a result code.
int ServiceErrorCode(DWORD error)
{
    if (error == ERROR_SUCCESS)
        return RESULT_SUCCESS;
    if (error == ERROR_ACCESS_DENIED || error == kInsufficientRights)
        return RESULT_ADMIN_REQUIRED;
    return RESULT_ERROR;
}

// Opens the local service manager and the named service. 0, or the mapped error of the call
// that failed, whose name and system error land in *call and *error.
int OpenNamedService(const wchar_t* name, DWORD access, CServiceHandle& manager, CServiceHandle& service,
                     const wchar_t** call, DWORD* error)
{
    *call = L"OpenSCManager";
    manager.Reset(OpenSCManagerW(nullptr, SERVICES_ACTIVE_DATABASEW, SC_MANAGER_ALL_ACCESS));
    if (manager) {
        *call = L"OpenService";
        service.Reset(OpenServiceW(manager.Get(), name, access));
        if (service)
            return RESULT_SUCCESS;
    }
    *error = GetLastError();
    return ServiceErrorCode(*error);
}

} // namespace

void CTraceGroupWindowsXP::CreateTraces()
{
    AddTrace(new CTraceWindowsXPSendErrorProtocols);
    AddTrace(new CTraceWindowsXPTimeSync);
    AddTrace(new CTraceWindowsXPAuthentification);
    AddTrace(new CTraceWindowsXPWMPSendData);
    AddTrace(new CTraceWindowsXPFirewallLogs);
}

BOOL CTraceWindowsXP::IsInstalled()
{
    return IsWindowsXP() ? TRUE : FALSE;
}

void CTraceStepResults::Add(int result)
{
    if (result == RESULT_USER_CANCELED)
        m_canceled = true;
    else if (result == RESULT_ADMIN_REQUIRED || result == RESULT_FILE_ACCESSDENIED)
        m_denied = true;
    else if (result != RESULT_SUCCESS)
        m_failed = true;
}

int CTraceStepResults::Get() const
{
    if (m_canceled)
        return RESULT_USER_CANCELED;
    if (m_denied)
        return RESULT_ADMIN_REQUIRED;
    return m_failed ? RESULT_ERROR : RESULT_SUCCESS;
}

int CTraceWindowsXPSendErrorProtocols::SetServiceStartType(const wchar_t* serviceName, DWORD startType)
{
    Step(0);
    if (IsSimulation())
        return RESULT_SUCCESS;
    CServiceHandle manager, service;
    const wchar_t* call = nullptr;
    DWORD error = 0;
    if (int failed = OpenNamedService(serviceName, SERVICE_CHANGE_CONFIG, manager, service, &call, &error))
        return failed;
    if (!ChangeServiceConfigW(service.Get(), SERVICE_NO_CHANGE, startType, SERVICE_NO_CHANGE, nullptr, nullptr,
                              nullptr, nullptr, nullptr, nullptr, nullptr))
        return ServiceErrorCode(GetLastError());
    return RESULT_SUCCESS;
}

int CTraceWindowsXPSendErrorProtocols::StopNamedService(const wchar_t* serviceName)
{
    Step(0);
    if (IsSimulation())
        return RESULT_SUCCESS;
    CServiceHandle manager, service;
    const wchar_t* call = nullptr;
    DWORD error = 0;
    if (int failed = OpenNamedService(serviceName, SERVICE_ALL_ACCESS, manager, service, &call, &error)) {
        DebugTrace(L"%s: %u", {call, static_cast<unsigned int>(error)});
        return failed;
    }
    if (int pending = WaitWhileServicePending(service.Get(), 3)) {
        DebugTrace(L"ERRORCODE WaitForServiceNotPending: %u", {static_cast<unsigned int>(pending)});
        return pending;
    }
    const int stopped = StopService(service.Get(), 3);
    if (stopped)
        DebugTrace(L"StopService: %u", {static_cast<unsigned int>(GetLastError())});
    return stopped;
}

int CTraceWindowsXPSendErrorProtocols::StopService(SC_HANDLE service, int tries)
{
    if (int pending = WaitWhileServicePending(service, tries))
        return pending;
    SERVICE_STATUS status = {};
    if (!QueryServiceStatus(service, &status))
        return RESULT_ERROR;
    if (status.dwCurrentState == SERVICE_STOPPED)
        return RESULT_SUCCESS;
    if (!ControlService(service, SERVICE_CONTROL_STOP, &status))
        return ServiceErrorCode(GetLastError());
    if (int pending = WaitWhileServicePending(service, tries))
        return pending;
    return QueryServiceStatus(service, &status) ? RESULT_SUCCESS : RESULT_ERROR;
}

int CTraceWindowsXPSendErrorProtocols::Erase()
{
    const uint32_t value = IsChecked() ? 0 : 1;
    CTraceStepResults results;
    results.Add(SetRegistryValue(kErrorReporting, L"DoReport", value));
    results.Add(SetRegistryValue(kErrorReporting, L"ShowUI", value));
    results.Add(SetServiceStartType(L"ERSvc", IsChecked() ? SERVICE_DISABLED : SERVICE_AUTO_START));
    return results.Get();
}

int CTraceWindowsXPTimeSync::Erase()
{
    CTraceStepResults results;
    results.Add(SetRegistryValue(kTimeParameters, L"Type", IsChecked() ? L"NoSync" : L"NTP"));
    if (IsChecked()) {
        results.Add(StopNamedService(L"W32Time"));
        results.Add(SetServiceStartType(L"W32Time", SERVICE_DISABLED));
    } else {
        results.Add(SetServiceStartType(L"W32Time", SERVICE_AUTO_START));
        Step(0);
        if (!IsSimulation())
            results.Add(StartNamedService(L"W32Time"));
    }
    return results.Get();
}

int CTraceWindowsXPAuthentification::Erase()
{
    CTraceStepResults results;
    results.Add(SetRegistryValue(kInternetSettings, L"EnableNegotiate", uint32_t(IsChecked() ? 0 : 1)));
    return results.Get();
}

int CTraceWindowsXPWMPSendData::Erase()
{
    const unsigned char value = IsChecked() ? 0 : 1;
    CTraceStepResults results;
    results.Add(SetRegistryValue(kMediaPlayer, L"SilentAcquisition", &value, 1));
    results.Add(SetRegistryValue(kMediaPlayer, L"SendUserGUID", &value, 1));
    return results.Get();
}

int CTraceWindowsXPFirewallLogs::Erase()
{
    CEraseSteps steps;
    const TStrW windows = GetWindowsDir();
    if (!windows.IsEmpty())
        steps.Note(EraseFile(windows + L"pfirewall.log"));
    return steps.Result();
}

} // namespace Velmorak
