// The anti-theft service's pipe server.
#include "theftsrv/PipeServer.h"
#include "theftsrv/Service.h"
#include "theftsrv/TheftState.h"
#include "core/system/CurrentUser.h"
#include "core/system/KernelHandle.h"
#include <sddl.h>
#include <algorithm>
#include <atomic>
#include <memory>
#include <vector>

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

// One instance of the pipe and the client it serves: waiting for a client, reading its request,
// writing the reply and waiting for the client to go. Every step is overlapped, so one thread
// serves all instances, and every step but the first has a deadline.
class CInstance {
public:
    explicit CInstance(HANDLE pipe) : m_pipe(pipe), m_event(CreateEventW(nullptr, TRUE, FALSE, nullptr))
    {
        m_overlapped.hEvent = m_event.Get();
    }
    ~CInstance()
    {
        Abandon();
        SecureZeroMemory(m_request, sizeof(m_request));
    }
    CInstance(const CInstance&) = delete;
    CInstance& operator=(const CInstance&) = delete;

    bool Usable() const { return m_pipe != INVALID_HANDLE_VALUE && m_event; }
    HANDLE Event() const { return m_event.Get(); }
    HANDLE Pipe() const { return m_pipe; }
    // Milliseconds until the current client's deadline at `now`, INFINITE while none waits.
    DWORD Remaining(DWORD now) const
    {
        if (m_stage == STAGE_LISTENING || (m_stage == STAGE_IDLE && !m_retry))
            return INFINITE;
        const DWORD passed = now - m_start;
        return passed >= m_limit ? 0 : m_limit - passed;
    }

    void Listen()
    {
        m_retry = false;
        m_stage = STAGE_LISTENING;
        ResetEvent(m_event.Get());
        const BOOL connected = ConnectNamedPipe(m_pipe, &m_overlapped);
        const DWORD error = connected ? NO_ERROR : GetLastError();
        if (!connected && error == ERROR_PIPE_CONNECTED)
            Advance(TRUE, 0, NO_ERROR);  // the client came first; nothing was queued
        else
            Issued(connected, error);
    }

    // The event was signalled: the pending step's outcome.
    void Signalled()
    {
        if (!m_pending) {
            ResetEvent(m_event.Get());  // a step that completed at once left it set
            return;
        }
        DWORD bytes = 0;
        const BOOL done = GetOverlappedResult(m_pipe, &m_overlapped, &bytes, FALSE);
        const DWORD error = done ? NO_ERROR : GetLastError();
        if (!done && error == ERROR_IO_INCOMPLETE)
            return;
        m_pending = false;
        Advance(done, bytes, error);
    }

    // The deadline passed: the client is dropped and the instance waits for the next one.
    void Expired()
    {
        if (m_stage == STAGE_IDLE) {
            Listen();
            return;
        }
        Abandon();
        DisconnectNamedPipe(m_pipe);
        Listen();
    }

    // Cancels the pending step and waits until the system has let go of the buffers.
    void Abandon()
    {
        if (!m_pending)
            return;
        CancelIo(m_pipe);
        DWORD bytes = 0;
        (void)GetOverlappedResult(m_pipe, &m_overlapped, &bytes, TRUE);  // cancelled: nothing to use
        m_pending = false;
    }

private:
    enum EStage { STAGE_IDLE, STAGE_LISTENING, STAGE_READING, STAGE_WRITING, STAGE_CLOSING };

    // Starts an overlapped read into the request (or into the drain once it is full).
    void Read()
    {
        BYTE* into = m_tooLong ? m_drain : reinterpret_cast<BYTE*>(m_request) + m_received;
        const DWORD room = m_tooLong ? DWORD(sizeof(m_drain)) : kMaxRequestChars * sizeof(wchar_t) - m_received;
        ResetEvent(m_event.Get());
        const BOOL read = ReadFile(m_pipe, into, room, nullptr, &m_overlapped);
        Issued(read, read ? NO_ERROR : GetLastError());
    }

    // After a step was issued: one that was queued (also one that completed at once, whose
    // count GetOverlappedResult gives) ends through the event; one that was refused ends here.
    void Issued(BOOL done, DWORD error)
    {
        if (done || error == ERROR_IO_PENDING || error == ERROR_MORE_DATA)
            m_pending = true;
        else
            Advance(FALSE, 0, error);
    }

    void Begin(EStage stage)
    {
        m_stage = stage;
        m_start = GetTickCount();
        m_limit = kClientLimitMs;
    }

    // Drops the client; the instance waits for the next one.
    void Drop()
    {
        DisconnectNamedPipe(m_pipe);
        Listen();
    }

    void Advance(BOOL done, DWORD bytes, DWORD error)
    {
        switch (m_stage) {
        case STAGE_IDLE:
            break;
        case STAGE_LISTENING:
            if (!done) {
                // a client that came and went before the call leaves the instance closing: until
                // it is disconnected, every later call fails the same way and no client gets in
                DisconnectNamedPipe(m_pipe);
                m_stage = STAGE_IDLE;
                m_retry = true;
                m_start = GetTickCount();
                m_limit = 100;
                return;
            }
            SecureZeroMemory(m_request, sizeof(m_request));
            m_received = 0;
            m_tooLong = false;
            Begin(STAGE_READING);
            Read();
            return;
        case STAGE_READING:
            if (!done && error != ERROR_MORE_DATA) {
                Drop();  // the client went or the pipe broke: there is no one to answer
                return;
            }
            if (!m_tooLong)
                m_received += bytes;
            if (error == ERROR_MORE_DATA) {
                m_tooLong = m_tooLong || m_received >= kMaxRequestChars * sizeof(wchar_t);
                Read();
                return;
            }
            Answer();
            return;
        case STAGE_WRITING:
            if (!done) {
                Drop();
                return;
            }
            // the reply is taken once the client closes its end; until then the data must stay
            m_stage = STAGE_CLOSING;
            m_tooLong = true;
            Read();
            return;
        case STAGE_CLOSING:
            if (done || error == ERROR_MORE_DATA) {
                Read();  // a client that goes on talking gets no more answers, and its time runs
                return;
            }
            Drop();
            return;
        }
    }

    void Answer()
    {
        TStrW reply;
        const bool replies = m_tooLong || HandleRequest(m_request, m_pipe, reply);
        if (m_tooLong)
            reply = kTooLongReply;
        SecureZeroMemory(m_request, sizeof(m_request));
        if (!replies) {
            Drop();  // TERMINATE
            return;
        }
        m_reply = reply;
        m_stage = STAGE_WRITING;
        const DWORD bytes = DWORD(m_reply.GetLength() * sizeof(wchar_t));
        ResetEvent(m_event.Get());
        const BOOL written = WriteFile(m_pipe, m_reply.GetBuffer(), bytes, nullptr, &m_overlapped);
        Issued(written, written ? NO_ERROR : GetLastError());
    }

    HANDLE m_pipe;   // ServeClients owns the pipes: they outlive the instance's last cancelled step
    CKernelHandle m_event;
    OVERLAPPED m_overlapped = {};
    EStage m_stage = STAGE_IDLE;
    bool m_pending = false;
    bool m_retry = false;
    bool m_tooLong = false;
    DWORD m_start = 0;
    DWORD m_limit = 0;
    DWORD m_received = 0;
    wchar_t m_request[kMaxRequestChars + 1] = {};
    BYTE m_drain[kPipeMessageBytes] = {};
    TStrW m_reply;
};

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

HANDLE CreateCommandPipe(bool first)
{
    CPipeSecurity security;
    if (!security.Attributes())
        return INVALID_HANDLE_VALUE;
    // the flag settles it where the system honours it; where it is ignored (Wine), a name that
    // answers or is busy already belongs to someone else
    if (first && (WaitNamedPipeW(kPipeName, 1) || GetLastError() != ERROR_FILE_NOT_FOUND)) {
        SetLastError(ERROR_ACCESS_DENIED);
        return INVALID_HANDLE_VALUE;
    }
    const DWORD openMode = PIPE_ACCESS_DUPLEX | FILE_FLAG_OVERLAPPED | (first ? FILE_FLAG_FIRST_PIPE_INSTANCE : 0);
    return CreateNamedPipeW(kPipeName, openMode, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                            kPipeInstances, kPipeMessageBytes, kMaxRequestChars * sizeof(wchar_t), 100,
                            security.Attributes());
}

void ServeClients(HANDLE first)
{
    CSharedState& state = State();
    if (!state.WakeEvent())
        return;  // a server that could not be stopped does not start
    // the instances go first (each cancels its step), then the pipes made here close; the first
    // pipe is the thread's
    std::vector<CKernelHandle> pipes;
    std::vector<std::unique_ptr<CInstance>> instances;
    instances.push_back(std::make_unique<CInstance>(first));
    for (DWORD more = 1; more < kPipeInstances; ++more) {
        // fewer instances serve all the same, only fewer clients at once
        CKernelHandle pipe(CreateCommandPipe(false));
        if (!pipe)
            break;
        instances.push_back(std::make_unique<CInstance>(pipe.Get()));
        pipes.push_back(std::move(pipe));
    }
    // the wake event first, then one event per instance that has one
    std::vector<HANDLE> events{state.WakeEvent()};
    std::vector<CInstance*> live;
    for (auto& instance : instances) {
        if (!instance->Usable())
            continue;
        live.push_back(instance.get());
        events.push_back(instance->Event());
        instance->Listen();
    }
    while (!live.empty() && state.workState != WORK_STOPPING) {
        DWORD now = GetTickCount(), wait = INFINITE;
        for (CInstance* instance : live)
            wait = std::min(wait, instance->Remaining(now));
        const DWORD signalled = WaitForMultipleObjects(DWORD(events.size()), events.data(), FALSE, wait);
        if (signalled == WAIT_FAILED || signalled == WAIT_OBJECT_0 || state.workState == WORK_STOPPING)
            break;
        if (signalled > WAIT_OBJECT_0 && signalled < WAIT_OBJECT_0 + events.size())
            live[signalled - WAIT_OBJECT_0 - 1]->Signalled();
        now = GetTickCount();
        for (CInstance* instance : live)
            if (instance->Remaining(now) == 0)
                instance->Expired();
    }
    for (auto& instance : instances)
        instance->Abandon();
}

DWORD WINAPI PipeServerThread(void* firstInstance)
{
    CSharedState& state = State();
    state.pipeServerFinished = 0;
    {
        // the first instance's pipe is handed to the thread, which closes it before it says it ended
        const CKernelHandle pipe(static_cast<HANDLE>(firstInstance));
        ServeClients(pipe.Get());
    }
    state.pipeServerFinished = 1;
    return 0;
}

} // namespace TheftSrv
} // namespace Velmorak
