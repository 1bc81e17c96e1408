// CIPCStation: opening and closing, finding the channel and sending.
#include "core/ipc/IPCStation.h"
#include "core/system/MemoryMapping.h"
#include "core/threads/MessagePump.h"
#include "core/ipc/PeerCheck.h"
#include "core/base/Result.h"
#include "core/threads/Thread.h"
#include "core/base/Wipe.h"
#include <atomic>
#include <new>

namespace Velmorak {

HWND CreateStationWindow(CIPCStation* station);

namespace {

constexpr DWORD kLongTimeout = 5000;
constexpr DWORD kShortTimeout = 10;
constexpr uint32_t kAnnouncementSize = 28;

// Pumps this thread's messages until the event is set: the sending thread goes on serving its
// own windows (its station included) while a worker waits for the peer.
void PumpUntilSet(HANDLE done)
{
    for (;;) {
        PumpMessages(0);
        if (WaitForSingleObject(done, 0) == WAIT_OBJECT_0)
            return;
        MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT);
    }
}

void SendCopyDataDirectly(const CCopyDataJob& job)
{
    DWORD_PTR answer = 0;
    SendMessageTimeoutW(job.m_target, WM_COPYDATA, reinterpret_cast<WPARAM>(job.m_from),
                        reinterpret_cast<LPARAM>(job.m_data), SMTO_ABORTIFHUNG, job.m_timeout, &answer);
}

} // namespace

// The worker of threaded sends. A station keeps one for its life, since a thread per send
// costs more than the send; a send made while it is busy (from a handler that runs during
// the wait) gets a worker of its own.
class CIPCSendWorker : public CThread<CIPCSendWorker> {
public:
    CIPCSendWorker()
        : m_job(CreateEventW(nullptr, FALSE, FALSE, nullptr)), m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_quit(false), m_busy(false), m_current{}
    {
    }
    ~CIPCSendWorker()
    {
        m_quit = true;
        if (m_job)
            SetEvent(m_job);
        Close();
        if (m_job)
            CloseHandle(m_job);
        if (m_done)
            CloseHandle(m_done);
    }
    CIPCSendWorker(const CIPCSendWorker&) = delete;
    CIPCSendWorker& operator=(const CIPCSendWorker&) = delete;

    bool IsBusy() const { return m_busy; }
    // Runs the send on the worker while this thread pumps; false when there is no worker.
    bool Send(const CCopyDataJob& job)
    {
        if (!m_job || !m_done || (!IsRunning() && !Start()))
            return false;
        m_busy = true;
        m_current = job;
        ResetEvent(m_done);
        SetEvent(m_job);
        PumpUntilSet(m_done);
        m_busy = false;
        return true;
    }
    void ThreadMain()
    {
        while (WaitForSingleObject(m_job, INFINITE) == WAIT_OBJECT_0 && !m_quit) {
            SendCopyDataDirectly(m_current);
            SetEvent(m_done);
        }
    }

private:
    HANDLE m_job;
    HANDLE m_done;
    std::atomic<bool> m_quit;
    bool m_busy;
    CCopyDataJob m_current;
};

namespace {

// A worker for one send only, when the station's own is busy.
class COneSendWorker : public CThread<COneSendWorker> {
public:
    explicit COneSendWorker(const CCopyDataJob& job) : m_job(job), m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr)) {}
    ~COneSendWorker()
    {
        Close();
        if (m_done)
            CloseHandle(m_done);
    }
    COneSendWorker(const COneSendWorker&) = delete;
    COneSendWorker& operator=(const COneSendWorker&) = delete;
    bool Send()
    {
        if (!m_done || !Start())
            return false;
        PumpUntilSet(m_done);
        return true;
    }
    void ThreadMain()
    {
        SendCopyDataDirectly(m_job);
        SetEvent(m_done);
    }

private:
    CCopyDataJob m_job;
    HANDLE m_done;
};

uint32_t HandleToWire(HANDLE handle)
{
    return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(handle));
}

struct CEnumerateContext {
    const char* m_property;
    HWND m_own;
    bool m_includeOwn;
    TArray<HWND, HWND>* m_windows;
};

BOOL CALLBACK CollectStation(HWND hwnd, LPARAM context)
{
    auto* c = reinterpret_cast<CEnumerateContext*>(context);
    if (reinterpret_cast<uintptr_t>(GetPropA(hwnd, c->m_property)) == IPC_PROPERTY_VALUE &&
        (c->m_includeOwn || hwnd != c->m_own))
        c->m_windows->Add(hwnd);
    return TRUE;
}

} // namespace

CIPCStation::CIPCStation()
    : m_opened(0), m_registeredMessage(0), m_restricted(0), m_threadedCalls(1), m_shortTimeoutCalls(0),
      m_window(nullptr)
{
}

CIPCStation::~CIPCStation()
{
    m_sender.reset();
    // no announcement here: the owner closes the station while its peers can still be told
    if (m_window)
        DestroyWindow(m_window);
    m_window = nullptr;
}

int CIPCStation::Create(const wchar_t* name, bool restricted)
{
    if (!name)
        return RESULT_PARAMETER_INVALID;
    if (m_opened)
        return RESULT_OBJECT_ALREADY_ACTIVE;
    m_restricted = restricted ? 1 : 0;
    m_fullName = TStrW(L"Velmorak.IPCWindow.") + name;
    m_propertyName = TStrA(m_fullName.GetBuffer());
    m_registeredMessage = RegisterWindowMessageW(m_fullName);
    m_window = CreateStationWindow(this);
    if (!m_window)
        return RESULT_OBJECT_INIT_FAILED;
    SetPropA(m_window, m_propertyName, reinterpret_cast<HANDLE>(uintptr_t(IPC_PROPERTY_VALUE)));
    m_opened = 1;
    unsigned char zeros[kAnnouncementSize] = {};
    (void)Broadcast(IPC_PEER_OPENED, zeros, kAnnouncementSize, false, true, false);
    return RESULT_SUCCESS;
}

int CIPCStation::Close()
{
    if (!m_opened)
        return RESULT_SUCCESS;
    if (m_window) {
        unsigned char zeros[kAnnouncementSize] = {};
        (void)Broadcast(IPC_PEER_CLOSING, zeros, kAnnouncementSize, false, false, false);
        DestroyWindow(m_window);
        m_window = nullptr;
    }
    m_opened = 0;
    return RESULT_SUCCESS;
}

void CIPCStation::EnumerateStations(TArray<HWND, HWND>& windows, bool includeOwn)
{
    if (m_propertyName.IsEmpty())
        return;
    CEnumerateContext context = {m_propertyName, m_window, includeOwn, &windows};
    EnumWindows(CollectStation, reinterpret_cast<LPARAM>(&context));
}

int CIPCStation::SendTo(HWND window, uint32_t code, void* payload, uint32_t size, bool threaded, bool shortTimeout)
{
    if (m_restricted && code != IPC_REMOTE_CALL)
        return RESULT_SUCCESS;
    if (!m_window)
        return RESULT_OBJECT_NOT_INIT;
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(window, &processId))
        return RESULT_SUCCESS;
    CMemoryMapping mapping;
    // a page-file mapping cannot be empty
    if (mapping.Create(nullptr, size ? size : 1))
        return RESULT_MEMORY_ERROR;
    unsigned char* shared = static_cast<unsigned char*>(mapping.Data());
    memcpy(shared, payload, size);
    uint32_t descriptor[2] = {size, 0};
    COPYDATASTRUCT data = {code, sizeof(descriptor), descriptor};
    LRESULT result = 0;
    if (processId == GetCurrentProcessId()) {
        descriptor[1] = HandleToWire(mapping.Handle());
        result = SendMessageW(window, WM_COPYDATA, reinterpret_cast<WPARAM>(m_window), reinterpret_cast<LPARAM>(&data));
        memcpy(payload, shared, size);
    } else if (HANDLE process = OpenCheckedPeer(processId)) {
        // payloads carry passwords: they go only to processes of this user in this session
        HANDLE duplicate = nullptr;
        if (DuplicateHandle(GetCurrentProcess(), mapping.Handle(), process, &duplicate, 0, FALSE,
                            DUPLICATE_SAME_ACCESS) && duplicate) {
            descriptor[1] = HandleToWire(duplicate);
            SendAcross({window, m_window, &data, shortTimeout ? kShortTimeout : kLongTimeout}, threaded);
            memcpy(payload, shared, size);
        }
    }
    WipeMemory(shared, size);
    return int(result);
}

void CIPCStation::SendAcross(const CCopyDataJob& job, bool threaded)
{
    if (threaded) {
        if (!m_sender)
            m_sender.reset(new (std::nothrow) CIPCSendWorker);
        if (m_sender && !m_sender->IsBusy() && m_sender->Send(job))
            return;
        if (COneSendWorker(job).Send())
            return;
    }
    SendCopyDataDirectly(job);
}

int CIPCStation::Broadcast(uint32_t code, void* payload, uint32_t size, bool includeOwn, bool threaded,
                           bool shortTimeout)
{
    if (m_restricted && code != IPC_REMOTE_CALL)
        return RESULT_SUCCESS;
    TArray<HWND, HWND> windows;
    EnumerateStations(windows, includeOwn);
    int result = RESULT_SUCCESS;
    for (HWND window : windows) {
        int sent = SendTo(window, code, payload, size, threaded, shortTimeout);
        if (sent == RESULT_MEMORY_ERROR && !result)
            result = sent;
    }
    return result;
}

int CIPCStation::Transport(unsigned char* block, uint32_t size)
{
    return Broadcast(IPC_REMOTE_CALL, block, size, false, m_threadedCalls != 0, m_shortTimeoutCalls != 0);
}

} // namespace Velmorak
