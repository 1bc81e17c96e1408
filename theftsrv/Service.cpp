// The anti-theft service's frame.
#include "theftsrv/Service.h"
#include "theftsrv/PipeServer.h"
#include "theftsrv/Reporter.h"
#include "theftsrv/TheftState.h"
#include "core/system/KernelHandle.h"
#include <objbase.h>
#include <pbt.h>
#include <atomic>

namespace Velmorak {
namespace TheftSrv {

namespace {

const DWORD kAcceptedWhileRunning = SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN | SERVICE_ACCEPT_POWEREVENT;
const int kStopPolls = 41;
const DWORD kStopPollMs = 200;

SERVICE_STATUS_HANDLE g_statusHandle = nullptr;
CKernelHandle g_stopEvent;
std::atomic<long> g_serviceState{0};

bool ReportStatus(DWORD state, DWORD accepted, DWORD checkPoint, DWORD waitHint)
{
    SERVICE_STATUS status = {};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = state;
    status.dwControlsAccepted = accepted;
    status.dwCheckPoint = checkPoint;
    status.dwWaitHint = waitHint;
    return SetServiceStatus(g_statusHandle, &status) != FALSE;
}

// A start that cannot go on: the manager hears that the service stopped, with the reason.
void ReportStartFailed(DWORD error)
{
    SERVICE_STATUS status = {};
    status.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    status.dwCurrentState = SERVICE_STOPPED;
    status.dwWin32ExitCode = error;
    status.dwServiceSpecificExitCode = error == ERROR_SERVICE_SPECIFIC_ERROR ? 1 : 0;
    (void)SetServiceStatus(g_statusHandle, &status);  // a manager that does not listen cannot be told
}

} // namespace

void ServiceStopRoutine()
{
    CSharedState& state = State();
    state.workState = WORK_STOPPING;
    if (state.WakeEvent())
        SetEvent(state.WakeEvent());
    // the wake-up call as well, for a server that waits on its pipe alone; whoever answers may
    // only identify this process, not act as it
    {
        // closed right after the write: the server's instance waits for its client to go
        const CKernelHandle pipe(CreateFileW(kPipeName, FILE_WRITE_DATA, 0, nullptr, OPEN_EXISTING,
                                             SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr));
        if (pipe) {
            const wchar_t command[] = L"TERMINATE";
            DWORD written = 0;
            WriteFile(pipe.Get(), command, DWORD(wcslen(command) * sizeof(wchar_t)), &written, nullptr);
        }
    }
    for (int poll = 0; poll < kStopPolls && !(state.pipeServerFinished && state.reporterFinished); ++poll)
        Sleep(kStopPollMs);
    if (g_stopEvent)
        SetEvent(g_stopEvent.Get());
    ReportStatus(SERVICE_STOPPED, kAcceptedWhileRunning, 0, 0);
}

int InitializeService()
{
    CSharedState& state = State();
    ReadConfiguration();
    state.Record(L"INITIALIZE");
    state.workState = state.Guid().IsEmpty() ? WORK_UNREGISTERED : WORK_REPORT_DUE;
    // the pipe's name is taken before the service counts as running: when another process
    // holds it, the service does not start rather than leave the front end talking to that one
    CKernelHandle pipe(state.WakeEvent() ? CreateCommandPipe(true) : INVALID_HANDLE_VALUE);
    if (!pipe) {
        state.workState = WORK_STOPPING;
        return 0;
    }
    if (state.WakeEvent())
        ResetEvent(state.WakeEvent());
    // cleared before the thread runs: a stop that comes first must wait for it, not miss it
    state.pipeServerFinished = 0;
    // the threads run on without their handles: the stop waits on the shared state, not on them
    const CKernelHandle pipeServer(CreateThread(nullptr, 0, &PipeServerThread, pipe.Get(), 0, nullptr));
    if (!pipeServer) {
        pipe.Reset();
        state.pipeServerFinished = 1;
    } else {
        pipe.Detach();   // the pipe server's thread closes it
    }
    const CKernelHandle reporter(pipeServer ? CreateThread(nullptr, 0, &ReporterThread, nullptr, 0, nullptr) : nullptr);
    if (!pipeServer || !reporter) {
        state.workState = WORK_STOPPING;
        if (pipeServer)
            SetEvent(state.WakeEvent());
        return 0;
    }
    return 1;
}

DWORD WINAPI ServiceControlHandler(DWORD control, DWORD eventType, void*, void*)
{
    switch (control) {
    case SERVICE_CONTROL_STOP:
    case SERVICE_CONTROL_SHUTDOWN:
        g_serviceState = SERVICE_STOP_PENDING;
        ReportStatus(SERVICE_STOP_PENDING, kAcceptedWhileRunning, 1, 3000);
        ServiceStopRoutine();
        break;
    case SERVICE_CONTROL_POWEREVENT:
        if (eventType == PBT_APMRESUMECRITICAL || eventType == PBT_APMRESUMESUSPEND)
            State().workState = WORK_REPORT_DUE;
        break;
    default:
        break;
    }
    return NO_ERROR;
}

void WINAPI ServiceMain(DWORD, wchar_t**)
{
    CoInitialize(nullptr);
    SetErrorMode(SEM_NOGPFAULTERRORBOX);
    g_statusHandle = RegisterServiceCtrlHandlerExW(kServiceName, &ServiceControlHandler, nullptr);
    if (!g_statusHandle)
        return;
    if (!ReportStatus(SERVICE_START_PENDING, SERVICE_ACCEPT_POWEREVENT, 1, 3000)) {
        ServiceStopRoutine();
        return;
    }
    g_stopEvent.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
    if (!g_stopEvent) {
        ReportStartFailed(GetLastError());
        CoUninitialize();
        return;
    }
    if (!ReportStatus(SERVICE_START_PENDING, SERVICE_ACCEPT_POWEREVENT, 2, 1000)) {
        ServiceStopRoutine();
        return;
    }
    if (!InitializeService()) {
        // a thread that did start has seen the work state 0; the pipe's name may be another's
        ReportStartFailed(ERROR_SERVICE_SPECIFIC_ERROR);
        g_stopEvent.Reset();
        CoUninitialize();
        return;
    }
    g_serviceState = SERVICE_RUNNING;
    if (!ReportStatus(SERVICE_RUNNING, kAcceptedWhileRunning, 0, 0)) {
        ServiceStopRoutine();
        return;
    }
    WaitForSingleObject(g_stopEvent.Get(), INFINITE);
    g_stopEvent.Reset();
    CoUninitialize();
}

} // namespace TheftSrv
} // namespace Velmorak
