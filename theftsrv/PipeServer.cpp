// The anti-theft service's pipe server.
#include "theftsrv/PipeServer.h"
#include "theftsrv/Service.h"
#include "theftsrv/TheftState.h"
#include "core/system/CurrentUser.h"
#include <sddl.h>
#include <atomic>

namespace Velmorak {
namespace TheftSrv {

namespace {

// Deny network logons first (a deny ACE only counts before the allows); interactive users get
// FILE_GENERIC_READ | FILE_WRITE_DATA | FILE_WRITE_ATTRIBUTES (0x12018B): they may send requests
// and set the read mode, but not create pipe instances of their own under this name.
const wchar_t kPipeSddl[] = L"D:P(D;;GA;;;NU)(A;;GA;;;SY)(A;;GA;;;BA)(A;;0x12018B;;;IU)";

std::atomic<CallerCheck> g_callerCheck{&CallerIsAdministrator};

bool Is(const wchar_t* request, const wchar_t* command)
{
    return wcscmp(request, command) == 0;
}

// A request that the caller may send only as an administrator.
bool IsChange(const wchar_t* request)
{
    return Is(request, L"ENABLE") || Is(request, L"DISABLE") || wcsncmp(request, L"SETTARGET", 9) == 0;
}

// Reads one whole message into the zero-filled buffer; a longer one is drained and refused.
bool ReadRequest(HANDLE pipe, wchar_t (&request)[kPipeMessageBytes / sizeof(wchar_t) + 1])
{
    DWORD read = 0;
    if (ReadFile(pipe, request, kPipeMessageBytes, &read, nullptr))
        return true;
    if (GetLastError() == ERROR_MORE_DATA) {
        BYTE rest[kPipeMessageBytes];
        while (!ReadFile(pipe, rest, sizeof(rest), &read, nullptr) && GetLastError() == ERROR_MORE_DATA) {
        }
    }
    SecureZeroMemory(request, sizeof(request));
    return false;
}

void ServeClient(HANDLE pipe)
{
    wchar_t request[kPipeMessageBytes / sizeof(wchar_t) + 1] = {};
    TStrW reply;
    if (ReadRequest(pipe, request) && HandleRequest(request, pipe, reply)) {
        DWORD written = 0;
        WriteFile(pipe, reply.GetBuffer(), DWORD(reply.GetLength() * sizeof(wchar_t)), &written, nullptr);
    }
    FlushFileBuffers(pipe);
    DisconnectNamedPipe(pipe);
    SecureZeroMemory(request, sizeof(request));
}

} // namespace

CPipeSecurity::CPipeSecurity()
{
    if (!ConvertStringSecurityDescriptorToSecurityDescriptorW(kPipeSddl, SDDL_REVISION_1, &m_descriptor, nullptr))
        m_descriptor = nullptr;
    m_attributes.nLength = sizeof(m_attributes);
    m_attributes.lpSecurityDescriptor = m_descriptor;
    m_attributes.bInheritHandle = FALSE;
}

CPipeSecurity::~CPipeSecurity()
{
    if (m_descriptor)
        LocalFree(m_descriptor);
}

bool CallerIsAdministrator(HANDLE pipe)
{
    if (!ImpersonateNamedPipeClient(pipe))
        return false;
    const bool admin = IsUserAdmin();
    // a thread that cannot return to its own token must not go on serving as the client
    if (!RevertToSelf())
        ExitProcess(1);
    return admin;
}

void SetCallerCheck(CallerCheck check)
{
    g_callerCheck = check ? check : &CallerIsAdministrator;
}

bool HandleRequest(const wchar_t* request, HANDLE pipe, TStrW& reply)
{
    CSharedState& state = State();
    if (IsChange(request) && !g_callerCheck.load()(pipe)) {
        reply = L"UNKNOWN";
        return true;
    }
    if (Is(request, L"CONNECT")) {
        if (state.ServerAddress().IsEmpty()) {
            reply = L"NOURL";
        } else {
            state.workState = WORK_REPORT_DUE;
            reply = L"OK";
        }
    } else if (Is(request, L"GETGUID")) {
        reply = state.Guid();
        if (reply.IsEmpty())
            reply = L"NOGUID";
    } else if (Is(request, L"LASTRESULT")) {
        reply = state.LastResult();
    } else if (wcsncmp(request, L"SETTARGET", 9) == 0) {
        const TStrW address(wcslen(request) > 10 ? request + 10 : L"");
        state.SetServerAddress(address);
        WriteServerAddress(address.GetBuffer());
        reply = L"OK";
    } else if (Is(request, L"GETURLSAVETIME")) {
        reply = state.UrlSaveTime();
        if (reply.IsEmpty())
            reply = L"NOSAVETIME";
    } else if (Is(request, L"ISACTIVE")) {
        reply = state.active ? L"ACTIVE" : L"INACTIVE";
    } else if (Is(request, L"TERMINATE")) {
        return false;
    } else if (Is(request, L"ENABLE")) {
        state.active = 1;
        WriteDWORDValue(L"ServiceActive", 1);
        reply = L"OK";
    } else if (Is(request, L"DISABLE")) {
        state.active = 0;
        WriteDWORDValue(L"ServiceActive", 0);
        state.Record(L"INACTIVE");
        reply = L"OK";
    } else {
        reply = L"UNKNOWN";
    }
    return true;
}

HANDLE CreateCommandPipe()
{
    CPipeSecurity security;
    if (!security.Attributes())
        return INVALID_HANDLE_VALUE;
    return CreateNamedPipeW(kPipeName, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                            PIPE_UNLIMITED_INSTANCES, kPipeMessageBytes, kPipeMessageBytes, 100,
                            security.Attributes());
}

void ServeClients(HANDLE pipe)
{
    while (State().workState != WORK_STOPPING) {
        if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED) {
            // a client that came and went before the call leaves the instance closing: until it
            // is disconnected, every later call fails the same way and no client gets in
            DisconnectNamedPipe(pipe);
            Sleep(100);
            continue;
        }
        ServeClient(pipe);
    }
}

DWORD WINAPI PipeServerThread(void*)
{
    CSharedState& state = State();
    state.pipeServerFinished = 0;
    HANDLE pipe = CreateCommandPipe();
    if (pipe == INVALID_HANDLE_VALUE) {
        state.pipeServerFinished = 1;
        ServiceStopRoutine();
        return 0;
    }
    ServeClients(pipe);
    CloseHandle(pipe);
    state.pipeServerFinished = 1;
    return 0;
}

} // namespace TheftSrv
} // namespace Velmorak
