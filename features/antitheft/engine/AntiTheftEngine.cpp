// The anti-theft engine: the service through the service manager, its commands through its pipe.
#include "features/antitheft/engine/AntiTheftEngine.h"
#include "core/base/Result.h"
#include "core/containers/Array.h"
#include "core/files/FileQuery.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/system/KernelHandle.h"
#include "core/system/ServiceHandle.h"
#include "core/system/ServiceWait.h"

namespace Velmorak {
namespace AntiTheftEngine {

namespace {

// Stops an open service: settled first, then the stop control, then settled again.
int StopServiceAndWait(SC_HANDLE service, int tries)
{
    if (int pending = WaitWhileServicePending(service, tries))
        return pending;
    SERVICE_STATUS status = {};
    if (!QueryServiceStatus(service, &status))
        return RESULT_ERROR;
    if (status.dwCurrentState == SERVICE_STOPPED)
        return RESULT_SUCCESS;
    if (!ControlService(service, SERVICE_CONTROL_STOP, &status))
        return RESULT_ERROR;
    if (int pending = WaitWhileServicePending(service, tries))
        return pending;
    return QueryServiceStatus(service, &status) ? RESULT_SUCCESS : RESULT_ERROR;
}

const int kPendingTries = 3;

// The process the service manager runs as the service; 0 when it runs none.
DWORD ServiceProcessId()
{
    CServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return 0;
    CServiceHandle service(OpenServiceW(manager.Get(), kServiceName, SERVICE_QUERY_STATUS));
    if (!service)
        return 0;
    SERVICE_STATUS_PROCESS status = {};
    DWORD needed = 0;
    if (!QueryServiceStatusEx(service.Get(), SC_STATUS_PROCESS_INFO, reinterpret_cast<BYTE*>(&status),
                              sizeof(status), &needed)
        || status.dwCurrentState == SERVICE_STOPPED)
        return 0;
    return status.dwProcessId;
}

} // namespace

CAntiTheftEngine::CAntiTheftEngine() : m_programFolder(GetModuleDir()) {}

CAntiTheftEngine::CAntiTheftEngine(const wchar_t* programFolder)
    : m_programFolder(MakeSlashDirectoryPath(programFolder))
{
}

TStrW CAntiTheftEngine::GetServiceProgramPath() const
{
    return m_programFolder.IsEmpty() ? TStrW() : MakeBackslashPath(m_programFolder + kServiceProgram);
}

TStrW LastResultPart(const TStrW& lastResult, int part)
{
    if (lastResult.IsEmpty())
        return TStrW();
    if (part != LASTRESULT_DATE && part != LASTRESULT_TIME && part != LASTRESULT_STATE)
        return lastResult;
    TArray<TStrW> pieces;
    (void)pieces.Split(lastResult.GetBuffer(), L" ", 1); // " " is no empty separator: Split cannot refuse it
    const int count = pieces.GetCount();
    if (count < 3)
        return part <= count ? pieces[part - 1] : TStrW();
    if (part == LASTRESULT_DATE)
        return pieces[0];
    if (part == LASTRESULT_STATE)
        return pieces[count - 1];
    TStrW time = pieces[1];
    for (int i = 2; i < count - 1; ++i)
        time += TStrW(L" ") + pieces[i];
    return time;
}

bool CAntiTheftEngine::IsServiceInstalled()
{
    CServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ENUMERATE_SERVICE));
    if (!manager)
        return false;
    // the right every user has: whether the service exists does not depend on who may start it
    CServiceHandle service(OpenServiceW(manager.Get(), kServiceName, SERVICE_QUERY_STATUS));
    return bool(service);
}

int CAntiTheftEngine::InstallService()
{
    const TStrW program = GetServiceProgramPath();
    if (program.IsEmpty() || !IsFile(program))
        return RESULT_FILE_NOTFOUND;
    CServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager)
        return RESULT_ERROR;
    // quoted: a folder with blanks ("Program Files") must not be read as a program and arguments
    const TStrW command = TStrW(L"\"") + program + L"\"";
    CServiceHandle created(CreateServiceW(manager.Get(), kServiceName, kServiceDisplayName, SERVICE_ALL_ACCESS,
                                          SERVICE_WIN32_OWN_PROCESS, SERVICE_AUTO_START, SERVICE_ERROR_NORMAL,
                                          command.GetBuffer(), nullptr, nullptr, nullptr, nullptr, nullptr));
    if (!created && GetLastError() != ERROR_SERVICE_EXISTS)
        return RESULT_ERROR;
    // a service that was just made and cannot be opened has not started: that is no success
    CServiceHandle service(OpenServiceW(manager.Get(), kServiceName, SERVICE_ALL_ACCESS));
    if (!service)
        return RESULT_ERROR;
    if (!::StartServiceW(service.Get(), 0, nullptr) && GetLastError() != ERROR_SERVICE_ALREADY_RUNNING)
        return RESULT_ERROR;
    return RESULT_SUCCESS;
}

int CAntiTheftEngine::StopOrUninstall(bool remove)
{
    CServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS));
    if (!manager)
        return RESULT_ACCESSDENIED;
    CServiceHandle service(OpenServiceW(manager.Get(), kServiceName, SERVICE_ALL_ACCESS));
    if (!service)
        return GetLastError() == ERROR_SERVICE_DOES_NOT_EXIST ? int(RESULT_SUCCESS) : int(RESULT_ACCESSDENIED);
    if (int pending = WaitWhileServicePending(service.Get(), kPendingTries))
        return pending;
    if (int stopped = StopServiceAndWait(service.Get(), kPendingTries))
        return stopped;
    if (remove && !DeleteService(service.Get()))
        return RESULT_ERROR;
    return RESULT_SUCCESS;
}

int CAntiTheftEngine::UninstallService()
{
    return StopOrUninstall(true);
}

int CAntiTheftEngine::StopService()
{
    return StopOrUninstall(false);
}

int CAntiTheftEngine::StartService()
{
    // the shared start answers RESULT_ADMIN_REQUIRED too; to the front end a start failed or not
    return StartNamedService(kServiceName) == RESULT_SUCCESS ? RESULT_SUCCESS : RESULT_ERROR;
}

bool CAntiTheftEngine::IsServiceRunning()
{
    CServiceHandle manager(OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT));
    if (!manager)
        return false;
    CServiceHandle service(OpenServiceW(manager.Get(), kServiceName, SERVICE_QUERY_STATUS));
    if (!service)
        return false;
    SERVICE_STATUS status = {};
    return QueryServiceStatus(service.Get(), &status) && status.dwCurrentState != SERVICE_STOPPED;
}

int CAntiTheftEngine::SendPipeCommand(const wchar_t* command, TStrW& reply)
{
    reply.Empty();
    const DWORD start = GetTickCount();
    HANDLE opened;
    // no more than the service grants users; the server may learn who asks but not act as them
    while ((opened = CreateFileW(kPipeName, kPipeClientAccess, 0, nullptr, OPEN_EXISTING,
                                 SECURITY_SQOS_PRESENT | SECURITY_IDENTIFICATION, nullptr))
           == INVALID_HANDLE_VALUE) {
        m_lastError = GetLastError();
        if (m_lastError != ERROR_PIPE_BUSY)
            return RESULT_FILE_CREATE_ERROR;
        // another client is being served: wait for the instance, but not for ever
        const DWORD waited = GetTickCount() - start;
        if (waited >= kBusyPipeWaitMs)
            return RESULT_TIME_OUT;
        if (!WaitNamedPipeW(kPipeName, kBusyPipeWaitMs - waited) && GetLastError() == ERROR_SEM_TIMEOUT)
            return RESULT_TIME_OUT;
    }
    const CKernelHandle pipe(opened);   // closed on every path
    if (!IsServicePipe(pipe.Get())) {
        // another program holds the name while the service is stopped: it hears nothing
        m_lastError = ERROR_ACCESS_DENIED;
        return RESULT_ACCESSDENIED;
    }
    // a reply longer than one message then fails the read instead of coming in pieces
    DWORD mode = PIPE_READMODE_MESSAGE;
    SetNamedPipeHandleState(pipe.Get(), &mode, nullptr, nullptr);
    const DWORD bytes = DWORD(wcslen(command ? command : L"") * sizeof(wchar_t));
    DWORD count = 0;
    if (!WriteFile(pipe.Get(), command ? command : L"", bytes, &count, nullptr) || count != bytes)
        return RESULT_FILE_WRITE_ERROR;
    wchar_t buffer[kPipeMessageBytes / sizeof(wchar_t) + 1] = {};
    if (!ReadFile(pipe.Get(), buffer, kPipeMessageBytes, &count, nullptr)) {
        SecureZeroMemory(buffer, sizeof(buffer));
        return RESULT_FILE_READ_ERROR;
    }
    reply = buffer;
    SecureZeroMemory(buffer, sizeof(buffer));
    return RESULT_SUCCESS;
}

bool CAntiTheftEngine::IsServicePipe(HANDLE pipe)
{
    using ServerProcessId = BOOL(WINAPI*)(HANDLE, ULONG*);
    const auto serverProcessId = reinterpret_cast<ServerProcessId>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleW(L"kernel32.dll"), "GetNamedPipeServerProcessId")));
    if (!serverProcessId)
        return true;  // Windows XP cannot tell; there the service holds its name while it runs
    ULONG server = 0;
    if (!serverProcessId(pipe, &server) || server == 0)
        return false;
    return server == ServiceProcessId();
}

TStrW CAntiTheftEngine::Enable()
{
    TStrW reply;
    (void)SendPipeCommand(L"ENABLE", reply);  // a failed exchange leaves the reply empty
    return reply;
}

TStrW CAntiTheftEngine::Disable()
{
    TStrW reply;
    (void)SendPipeCommand(L"DISABLE", reply);  // a failed exchange leaves the reply empty
    return reply;
}

bool CAntiTheftEngine::IsActive()
{
    TStrW reply;
    (void)SendPipeCommand(L"ISACTIVE", reply);  // no reply: not active
    return reply == L"ACTIVE";
}

TStrW CAntiTheftEngine::GetUrlSaveTime()
{
    TStrW reply;
    (void)SendPipeCommand(L"GETURLSAVETIME", reply);  // no reply: no save time
    return reply == L"NOSAVETIME" ? TStrW() : reply;
}

int CAntiTheftEngine::SetTarget(const wchar_t* address)
{
    TStrW reply;
    (void)SendPipeCommand(TStrW(L"SETTARGET:") + (address ? address : L""), reply);  // no reply: an error
    if (reply == L"OK")
        return RESULT_SUCCESS;
    return reply == kTooLongReply ? RESULT_PARAMETER_TOOLONG : RESULT_ERROR;
}

TStrW CAntiTheftEngine::GetGuid()
{
    TStrW reply;
    (void)SendPipeCommand(L"GETGUID", reply);  // no reply: no identifier
    return reply == L"NOGUID" ? TStrW() : reply;
}

TStrW CAntiTheftEngine::GetLastResult(int part)
{
    TStrW reply;
    (void)SendPipeCommand(L"LASTRESULT", reply);  // no reply: an empty result
    return LastResultPart(reply, part);
}

int CAntiTheftEngine::Connect()
{
    TStrW reply;
    (void)SendPipeCommand(L"CONNECT", reply);  // no reply: an error
    if (reply == L"OK")
        return RESULT_SUCCESS;
    return reply == L"NOURL" ? RESULT_ITEM_NOT_SPECIFIED : RESULT_ERROR;
}

} // namespace AntiTheftEngine
} // namespace Velmorak
