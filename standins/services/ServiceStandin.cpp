// Stand-in for the Windows time service ("W32Time") and the error reporting service ("ERSvc"):
// a service of its own process that does nothing but run. It reports its start to the service
// manager, runs until the manager asks it to stop, and reports that it stopped, so that a
// program changing or stopping those services sees the states the real ones go through.
#include <windows.h>

namespace {

SERVICE_STATUS_HANDLE g_status = nullptr;
HANDLE g_stop = nullptr;
SERVICE_STATUS g_state = {};

void Report(DWORD state)
{
    g_state.dwServiceType = SERVICE_WIN32_OWN_PROCESS;
    g_state.dwCurrentState = state;
    g_state.dwControlsAccepted = state == SERVICE_RUNNING ? SERVICE_ACCEPT_STOP | SERVICE_ACCEPT_SHUTDOWN : 0;
    g_state.dwWin32ExitCode = NO_ERROR;
    g_state.dwWaitHint = state == SERVICE_RUNNING || state == SERVICE_STOPPED ? 0 : 2000;
    SetServiceStatus(g_status, &g_state);
}

DWORD WINAPI Control(DWORD code, DWORD, void*, void*)
{
    if (code == SERVICE_CONTROL_STOP || code == SERVICE_CONTROL_SHUTDOWN) {
        Report(SERVICE_STOP_PENDING);
        SetEvent(g_stop);
        return NO_ERROR;
    }
    if (code == SERVICE_CONTROL_INTERROGATE) {
        SetServiceStatus(g_status, &g_state);
        return NO_ERROR;
    }
    return ERROR_CALL_NOT_IMPLEMENTED;
}

void WINAPI ServiceMain(DWORD argc, wchar_t** argv)
{
    // an own-process service may be registered under any name: take the one it was started by
    const wchar_t* name = argc > 0 && argv && argv[0] ? argv[0] : L"ServiceStandin";
    g_status = RegisterServiceCtrlHandlerExW(name, &Control, nullptr);
    if (!g_status)
        return;
    g_stop = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    Report(SERVICE_START_PENDING);
    Report(SERVICE_RUNNING);
    WaitForSingleObject(g_stop, INFINITE);
    Report(SERVICE_STOPPED);
}

} // namespace

int wmain()
{
    wchar_t empty[] = L"";
    SERVICE_TABLE_ENTRYW table[] = {{empty, &ServiceMain}, {nullptr, nullptr}};
    return StartServiceCtrlDispatcherW(table) ? 0 : 1;
}
