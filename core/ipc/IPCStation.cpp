// CIPCStation: opening and closing, finding the channel and sending; the queries and user
// messages built on sending; receiving, with the sender check, and what the station serves.
#include "core/ipc/IPCStation.h"
#include "core/base/LittleEndian.h"
#include "core/system/KernelHandle.h"
#include "core/system/MappedView.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "core/ipc/IPCStationWindow.h"
#include "core/ipc/IPCStationWire.h"
#include "core/ipc/PeerCheck.h"
#include "core/system/MemoryMapping.h"
#include "core/threads/MessagePump.h"
#include "core/threads/Thread.h"
#include <atomic>
#include <cstring>
#include <new>

namespace Velmorak {

namespace {

constexpr DWORD kLongTimeout = 5000;
constexpr DWORD kShortTimeout = 10;
constexpr uint32_t kAnnouncementSize = 28;

// Pumps this thread's messages until the event is set; true then. gone, when given, is set by
// the destructor of a station that a handler deleted meanwhile: the event was closed with it,
// so the pumping ends (false) without looking at it again.
bool PumpUntilSet(HANDLE done, const bool* gone)
{
    for (;;) {
        PumpMessages(0);
        if (gone && *gone)
            return false;
        if (WaitForSingleObject(done, 0) == WAIT_OBJECT_0)
            return true;
        MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_ALLINPUT);
    }
}

// Waits for the event while serving only the messages other threads send to this one: a peer
// whose answer we wait for may itself be sending to this thread first.
void WaitServingSentMessages(HANDLE done)
{
    do {
        // serves what is pending first: the wait below wakes only for messages that arrive later
        MSG message;
        PeekMessageW(&message, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    } while (MsgWaitForMultipleObjects(1, &done, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1);
}

// True when the peer answered; false when it did not within the time-out.
bool SendCopyDataDirectly(const CCopyDataJob& job)
{
    DWORD_PTR answer = 0;
    return SendMessageTimeoutW(job.m_target, WM_COPYDATA, reinterpret_cast<WPARAM>(job.m_from),
                               reinterpret_cast<LPARAM>(job.m_data), SMTO_ABORTIFHUNG, job.m_timeout, &answer) != 0;
}

} // namespace

// The worker of threaded sends. A station keeps one for its life, since a thread per send
// costs more than the send; a send made while it is busy (from a handler that runs during
// the wait) gets a worker of its own.
class CIPCSendWorker : public CThread<CIPCSendWorker> {
public:
    CIPCSendWorker()
        : m_job(CreateEventW(nullptr, FALSE, FALSE, nullptr)), m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr)),
          m_quit(false), m_busy(false), m_answered(false), m_current{}
    {
    }
    // Runs on the station's thread, possibly inside a handler while Send pumps further up the
    // stack. A send in flight is waited for first: its thread uses the job, and the events
    // are closed only once it has ended.
    ~CIPCSendWorker()
    {
        if (m_busy && m_done) {
            // The peer we wait for may be waiting for this very thread, when this runs inside
            // a message it sent: answer that message now, or both sides sit out their time-outs.
            if (InSendMessage())
                ReplyMessage(0);
            WaitServingSentMessages(m_done.Get());
        }
        m_quit = true;
        if (m_job)
            SetEvent(m_job.Get());
        Close();   // the thread is between jobs and ends at once; the events close after it
    }
    CIPCSendWorker(const CIPCSendWorker&) = delete;
    CIPCSendWorker& operator=(const CIPCSendWorker&) = delete;

    bool IsBusy() const { return m_busy; }
    // Runs the send on the worker while this thread pumps. False when there is no worker
    // (nothing was sent); *answered tells whether the peer answered in time. When *gone is set
    // on return, the station and this worker were deleted during the pumping.
    bool Send(const CCopyDataJob& job, const bool* gone, bool* answered)
    {
        if (!m_job || !m_done || (!IsRunning() && !Start()))
            return false;
        m_busy = true;
        m_current = job;
        ResetEvent(m_done.Get());
        SetEvent(m_job.Get());
        if (!PumpUntilSet(m_done.Get(), gone)) {
            *answered = false;
            return true;   // this object is gone: not one member more
        }
        m_busy = false;
        *answered = m_answered;
        return true;
    }
    void ThreadMain()
    {
        while (WaitForSingleObject(m_job.Get(), INFINITE) == WAIT_OBJECT_0 && !m_quit) {
            m_answered = SendCopyDataDirectly(m_current);
            SetEvent(m_done.Get());
        }
    }

private:
    CKernelHandle m_job;
    CKernelHandle m_done;
    std::atomic<bool> m_quit;
    bool m_busy;
    std::atomic<bool> m_answered;
    CCopyDataJob m_current;
};

namespace {

// A worker for one send only, when the station's own is busy. It belongs to the sending call,
// so it waits for its send even when the station is deleted meanwhile.
class COneSendWorker : public CThread<COneSendWorker> {
public:
    explicit COneSendWorker(const CCopyDataJob& job)
        : m_job(job), m_done(CreateEventW(nullptr, TRUE, FALSE, nullptr)), m_answered(false)
    {
    }
    ~COneSendWorker()
    {
        Close();   // the event closes after the thread has ended
    }
    COneSendWorker(const COneSendWorker&) = delete;
    COneSendWorker& operator=(const COneSendWorker&) = delete;
    // False when no thread could be started (nothing was sent).
    bool Send(bool* answered)
    {
        if (!m_done || !Start())
            return false;
        (void)PumpUntilSet(m_done.Get(), nullptr);   // without a flag it ends only when the event is set
        *answered = m_answered;
        return true;
    }
    void ThreadMain()
    {
        m_answered = SendCopyDataDirectly(m_job);
        SetEvent(m_done.Get());
    }

private:
    CCopyDataJob m_job;
    CKernelHandle m_done;
    std::atomic<bool> m_answered;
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
      m_window(nullptr), m_frames(nullptr)
{
}

CIPCStation::~CIPCStation()
{
    for (CFrame* frame = m_frames; frame; frame = frame->m_outer)
        frame->m_gone = true;
    m_frames = nullptr;
    // nothing reaches this object through its window from here on, also while the worker is
    // waited for; no announcement: the owner closes the station while its peers can be told
    HWND window = m_window;
    m_window = nullptr;
    if (window)
        UnbindStationWindow(window);
    m_sender.reset();
    if (window)
        DestroyStationWindow(window);
}

int CIPCStation::Create(const wchar_t* name, bool restricted)
{
    if (!name)
        return RESULT_PARAMETER_INVALID;
    TStrW fullName = TStrW(L"Velmorak.IPCWindow.") + name;
    if (m_opened) {
        if (fullName == m_fullName && m_restricted == (restricted ? 1 : 0))
            return RESULT_SUCCESS;
        CFrame frame(this);
        (void)Close(); // the station opens afresh under the new name whatever the old one answered
        if (frame.Gone())
            return RESULT_OBJECT_NOT_INIT;   // a handler deleted the station meanwhile
    }
    m_restricted = restricted ? 1 : 0;
    m_fullName = fullName;
    m_propertyName = TStrA(m_fullName.GetBuffer());
    m_registeredMessage = RegisterWindowMessageW(m_fullName);
    m_window = CreateStationWindow(this);
    if (!m_window)
        return RESULT_OBJECT_INIT_FAILED;
    SetPropA(m_window, m_propertyName, reinterpret_cast<HANDLE>(uintptr_t(IPC_PROPERTY_VALUE)));
    m_opened = 1;
    unsigned char zeros[kAnnouncementSize] = {};
    (void)Broadcast(IPC_PEER_OPENED, zeros, kAnnouncementSize, false, true, false); // the station is open: a peer that misses it finds it at its next search
    return RESULT_SUCCESS;
}

int CIPCStation::Close()
{
    if (!m_opened)
        return RESULT_SUCCESS;
    // closed from here on: a handler that closes it again during the announcement does nothing
    m_opened = 0;
    if (HWND window = m_window) {
        CFrame frame(this);
        unsigned char zeros[kAnnouncementSize] = {};
        (void)Broadcast(IPC_PEER_CLOSING, zeros, kAnnouncementSize, false, false, false); // closing goes on: a peer that misses it finds the window gone
        if (frame.Gone())
            return RESULT_SUCCESS;
        DestroyStationWindow(window);
        if (m_window == window)
            m_window = nullptr;
    }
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
    uint32_t total = StationMappingSize(size);
    if (!total)
        return RESULT_PARAMETER_INVALID;
    CMemoryMapping mapping;
    if (mapping.Create(nullptr, total))
        return RESULT_MEMORY_ERROR;
    unsigned char* shared = static_cast<unsigned char*>(mapping.Data());
    PrepareStationMapping(shared, code, size, m_window, window);
    if (size)
        memcpy(shared + IPC_MAPPING_HEADER_SIZE, payload, size);
    PublishStationMapping(shared);
    // The receiver copies the mapping out of this process by the handle value it has here,
    // which the system allows only a process of our user (or an administrator): nothing is
    // placed into the receiver, so nothing can be left behind there when it refuses.
    uint32_t descriptor[2] = {size, HandleToWire(mapping.Handle())};
    COPYDATASTRUCT data = {code, sizeof(descriptor), descriptor};
    LRESULT result = 0;
    bool answered = true;
    CFrame frame(this);
    if (processId == GetCurrentProcessId())
        result = SendMessageW(window, WM_COPYDATA, reinterpret_cast<WPARAM>(m_window), reinterpret_cast<LPARAM>(&data));
    else
        answered = SendAcross({window, m_window, &data, shortTimeout ? kShortTimeout : kLongTimeout}, threaded, frame);
    // a receiver that comes to it late finds it withdrawn; a peer that did not answer in
    // time leaves the payload as it was
    WithdrawStationMapping(shared);
    if (answered && size)
        memcpy(payload, shared + IPC_MAPPING_HEADER_SIZE, size);
    WipeMemory(shared, total);
    return int(result);
}

bool CIPCStation::SendAcross(const CCopyDataJob& job, bool threaded, const CFrame& frame)
{
    bool answered = false;
    if (threaded) {
        if (!m_sender)
            m_sender.reset(new (std::nothrow) CIPCSendWorker);
        // after a send on the station's worker the station may be gone (frame.Gone())
        if (m_sender && !m_sender->IsBusy() && m_sender->Send(job, frame.GoneFlag(), &answered))
            return answered;
        if (COneSendWorker(job).Send(&answered))
            return answered;
    }
    return SendCopyDataDirectly(job);
}

int CIPCStation::Broadcast(uint32_t code, void* payload, uint32_t size, bool includeOwn, bool threaded,
                           bool shortTimeout)
{
    if (m_restricted && code != IPC_REMOTE_CALL)
        return RESULT_SUCCESS;
    TArray<HWND, HWND> windows;
    EnumerateStations(windows, includeOwn);
    CFrame frame(this);
    int result = RESULT_SUCCESS;
    for (HWND window : windows) {
        int sent = SendTo(window, code, payload, size, threaded, shortTimeout);
        if (frame.Gone())
            return result;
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

// The queries and user messages built on SendTo and Broadcast.

namespace Velmorak {

namespace {

constexpr uint32_t kUserMessageSize = 16;
constexpr uint32_t kTextOffset = 16;

int32_t ReadI32(const unsigned char* p)
{
    int32_t v;
    memcpy(&v, p, 4);
    return v;
}

// The 536-byte text call: value, A, B, short flag, then the text cut to 259 characters.
void FillTextCall(unsigned char* payload, uint32_t value, int32_t a, int32_t b, bool shortTimeout, const TStrW& text)
{
    memset(payload, 0, IPC_TEXT_CALL_SIZE);
    WriteLE32(payload, value);
    memcpy(payload + 4, &a, 4);
    memcpy(payload + 8, &b, 4);
    WriteLE32(payload + 12, shortTimeout ? 1 : 0);
    if (text.GetLength())
        memcpy(payload + kTextOffset, text.GetBuffer(), sizeof(wchar_t) * size_t(text.GetLength()));
}

// The text a peer left, read up to its terminator but never past the field.
TStrW ReadTextField(const unsigned char* payload)
{
    wchar_t text[IPC_TEXT_CHARS + 1] = {};
    memcpy(text, payload + kTextOffset, sizeof(wchar_t) * IPC_TEXT_CHARS);
    return TStrW(text);
}

void CutText(TStrW& text)
{
    if (text.GetLength() > IPC_TEXT_CHARS)
        text = text.Left(IPC_TEXT_CHARS);
}

} // namespace

void CIPCStation::PingPeers()
{
    unsigned char zeros[kAnnouncementSize] = {};
    (void)Broadcast(IPC_PING, zeros, kAnnouncementSize, false, true, false); // the answers arrive as IPC_PEER_ANSWERED
}

uint32_t CIPCStation::RequestPeersQuit()
{
    uint32_t agree = 1;
    (void)Broadcast(IPC_QUIT_REQUEST, &agree, 4, false, true, false); // a peer that does not answer does not object
    return agree;
}

uint32_t CIPCStation::QueryActiveDialog(HWND* window)
{
    CIPCActiveDialogQuery query = {1, 0};
    (void)Broadcast(IPC_QUERY_ACTIVE_DIALOG, &query, sizeof(query), false, true, false); // no answer leaves the query unfound
    if (window)
        *window = WindowFromWire(query.m_window);
    return query.m_found;
}

HWND CIPCStation::BroadcastDialogWindowQuery()
{
    uint32_t window = 0;
    (void)Broadcast(IPC_QUERY_DIALOG_WINDOW, &window, 4, false, true, false); // no answer leaves the window null
    return WindowFromWire(window);
}

HWND CIPCStation::BroadcastMainWindowQuery()
{
    uint32_t window = 0;
    (void)Broadcast(IPC_QUERY_MAIN_WINDOW, &window, 4, false, true, false); // no answer leaves the window null
    return WindowFromWire(window);
}

HWND CIPCStation::FindPeerAnswer(uint32_t code, HWND* peer, bool includeOwn)
{
    TArray<HWND, HWND> windows;
    EnumerateStations(windows, includeOwn);
    CFrame frame(this);
    for (HWND window : windows) {
        uint32_t answer = 0;
        (void)SendTo(window, code, &answer, 4, true, false); // a peer that does not answer leaves the answer 0
        if (answer) {
            if (peer)
                *peer = window;
            return WindowFromWire(answer);
        }
        if (frame.Gone())
            break;
    }
    if (peer)
        *peer = nullptr;
    return nullptr;
}

HWND CIPCStation::FindDialogWindowPeer(HWND* peer)
{
    return FindPeerAnswer(IPC_QUERY_DIALOG_WINDOW, peer, false);
}

HWND CIPCStation::FindMainWindowPeer(HWND* peer, bool includeOwn)
{
    return FindPeerAnswer(IPC_QUERY_MAIN_WINDOW, peer, includeOwn);
}

HWND CIPCStation::FindResidentPeer()
{
    TArray<HWND, HWND> windows;
    EnumerateStations(windows, false);
    CFrame frame(this);
    for (HWND window : windows) {
        uint32_t runMode = 0;
        (void)SendTo(window, IPC_QUERY_RUN_MODE, &runMode, 4, true, false); // a peer that does not answer leaves runMode 0
        if (runMode == IPC_RUN_MODE_RESIDENT)
            return window;
        if (frame.Gone())
            return nullptr;
    }
    return nullptr;
}

void CIPCStation::BroadcastRefresh()
{
    uint32_t zero = 0;
    (void)Broadcast(IPC_REFRESH, &zero, 4, false, true, false); // a peer that misses it refreshes at its next start
}

void CIPCStation::FillUserMessage(unsigned char* payload, uint32_t type, int32_t a, int32_t b, bool shortTimeout) const
{
    WriteLE32(payload, type);
    memcpy(payload + 4, &a, 4);
    memcpy(payload + 8, &b, 4);
    WriteLE32(payload + 12, shortTimeout ? 1 : 0);
}

int CIPCStation::SendUserMessage(HWND window, uint32_t type, int32_t& a, int32_t& b, bool shortTimeout)
{
    unsigned char payload[kUserMessageSize];
    FillUserMessage(payload, type, a, b, shortTimeout);
    int result = SendTo(window, IPC_USER_MESSAGE, payload, kUserMessageSize, true, shortTimeout);
    a = ReadI32(payload + 4);
    b = ReadI32(payload + 8);
    return result;
}

void CIPCStation::BroadcastUserMessage(uint32_t type, int32_t& a, int32_t& b, bool includeOwn, bool shortTimeout)
{
    unsigned char payload[kUserMessageSize];
    FillUserMessage(payload, type, a, b, shortTimeout);
    (void)Broadcast(IPC_USER_MESSAGE, payload, kUserMessageSize, includeOwn, true, shortTimeout); // the answers are read from the payload
    a = ReadI32(payload + 4);
    b = ReadI32(payload + 8);
}

int CIPCStation::SendTextCall(HWND window, uint32_t value, int32_t& a, int32_t& b, TStrW& text, bool shortTimeout)
{
    CutText(text);
    unsigned char payload[IPC_TEXT_CALL_SIZE];
    FillTextCall(payload, value, a, b, shortTimeout, text);
    int result = SendTo(window, IPC_TEXT_CALL, payload, IPC_TEXT_CALL_SIZE, true, shortTimeout);
    a = ReadI32(payload + 4);
    b = ReadI32(payload + 8);
    text = ReadTextField(payload);
    WipeMemory(payload, sizeof(payload));
    return result;
}

void CIPCStation::BroadcastTextCall(uint32_t value, int32_t& a, int32_t& b, TStrW& text, bool includeOwn,
                                    bool shortTimeout)
{
    CutText(text);
    unsigned char payload[IPC_TEXT_CALL_SIZE];
    FillTextCall(payload, value, a, b, shortTimeout, text);
    (void)Broadcast(IPC_TEXT_CALL, payload, IPC_TEXT_CALL_SIZE, includeOwn, true, shortTimeout); // the answers are read from the payload
    a = ReadI32(payload + 4);
    b = ReadI32(payload + 8);
    text = ReadTextField(payload);
    WipeMemory(payload, sizeof(payload));
}

// Serving a text call: the handlers see the text as a string; it goes back cut to fit.
void CIPCStation::ServeTextCall(HWND sender, unsigned char* payload)
{
    uint32_t value;
    memcpy(&value, payload, 4);
    TStrW text = ReadTextField(payload);
    FireEvent(&IIPCStationEventHandler::OnTextCall, sender, value, reinterpret_cast<int32_t*>(payload + 4),
              reinterpret_cast<int32_t*>(payload + 8), text);
    CutText(text);
    memset(payload + kTextOffset, 0, IPC_TEXT_CALL_SIZE - kTextOffset);
    if (text.GetLength())
        memcpy(payload + kTextOffset, text.GetBuffer(), sizeof(wchar_t) * size_t(text.GetLength()));
}

} // namespace Velmorak

// Receiving, with the sender check, and what the station serves.

namespace Velmorak {

namespace {

// The payload a code needs at least; a shorter one is refused before any handler reads it.
uint32_t MinimumPayload(uint32_t code)
{
    switch (code) {
    case IPC_QUERY_RUN_MODE:
    case IPC_QUIT_REQUEST:
    case IPC_REFRESH:
    case IPC_QUERY_DIALOG_WINDOW:
    case IPC_QUERY_MAIN_WINDOW:
        return 4;
    case IPC_QUERY_ACTIVE_DIALOG:
        return sizeof(CIPCActiveDialogQuery);
    case IPC_USER_MESSAGE:
        return 16;
    case IPC_TEXT_CALL:
        return IPC_TEXT_CALL_SIZE;
    default:
        return 0;
    }
}

// A mapping copied out of the process that sent a message: the receiver's own handle, closed at
// once (the view keeps the mapping), and the view, unmapped with the object.
class CPulledMapping {
public:
    CPulledMapping(DWORD processId, uint32_t handleValue)
    {
        // 0 is no handle; values with the top bit set are the pseudo-handles (-1 "current
        // process" and its kin), which DuplicateHandle reads in the sender's context and would
        // turn into a handle to the sender process itself
        if (!handleValue || handleValue >= 0x80000000u)
            return;
        HANDLE source = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(handleValue));
        const CKernelHandle copy(DuplicateFromPeer(processId, source, FILE_MAP_READ | FILE_MAP_WRITE));
        if (!copy)
            return;
        (void)m_view.Map(copy.Get(), FILE_MAP_READ | FILE_MAP_WRITE); // no view: Data() stays null
    }
    unsigned char* Data() const { return m_view.Bytes(); }
    size_t Size() const { return m_view.MappedSize(); }

private:
    CMappedView m_view;
};

} // namespace

// The sender check. What a message says about its sender (the window in wParam, the handle
// value in the descriptor) is chosen freely by whoever sends it, and any program on the desktop
// can send to this window, so none of it is trusted as it stands:
// - The window must carry the channel's property: a cheap filter, not a proof (any program
//   can set a property on its own window, or name a genuine peer's window).
// - The mapping is copied out of the process that owns the named window, by the handle value
//   it holds there (DuplicateHandle). The system grants that only on a process of our user; as
//   an administrator may open any, the process's token must also name our user and session.
//   The copy is ours alone, and it is the only handle this code ever closes: a value read from
//   a message is never used in this process's own handle table.
// - A forger that names a genuine peer's window makes us copy whatever that peer holds under
//   the forged value: nothing, or an object that is not this message. So the mapping must
//   carry the header of exactly this message (code, size, sending and receiving window) and
//   be ready; taking it flips its state, so a message is served once however often its handle
//   is named. At worst a forger gets a message served that the peer itself addressed to us,
//   once, with the peer's own code and payload, and the answer goes back to the peer.
// The copy is made first, while the sender still waits in SendMessage and its handle is alive:
// once a handler pumps messages or calls ReplyMessage, or the sender's time-out ends its wait,
// the sender closes the mapping and its handle value may name something else. The system
// cannot tell us the sending process itself (InSendMessageEx says only that another thread
// sent), which is why the content of the copy decides.
LRESULT CIPCStation::OnCopyData(HWND sender, const COPYDATASTRUCT* data)
{
    if (!data || data->cbData != 8 || !data->lpData)
        return 0;
    uint32_t code = static_cast<uint32_t>(data->dwData);
    if (code < IPC_PEER_OPENED || code > IPC_REMOTE_CALL)
        return 0;
    if (reinterpret_cast<uintptr_t>(GetPropA(sender, m_propertyName)) != IPC_PROPERTY_VALUE)
        return 0;
    DWORD processId = 0;
    if (!GetWindowThreadProcessId(sender, &processId) || !processId)
        return 0;
    uint32_t descriptor[2];
    memcpy(descriptor, data->lpData, sizeof(descriptor));
    CPulledMapping mapping(processId, descriptor[1]);
    unsigned char* payload = TakeStationMapping(mapping.Data(), mapping.Size(), code, descriptor[0], sender, m_window);
    if (payload)
        Serve(sender, processId, code, payload, descriptor[0]);
    // a handler may have deleted the station: nothing of it is touched from here on
    return 0;
}

namespace {

// Thread-wide rather than the station's: a method may delete the station it is served by.
thread_local DWORD t_remoteCaller = 0;

class CRemoteCallerScope {
public:
    explicit CRemoteCallerScope(DWORD processId) : m_outer(t_remoteCaller) { t_remoteCaller = processId; }
    ~CRemoteCallerScope() { t_remoteCaller = m_outer; }
    CRemoteCallerScope(const CRemoteCallerScope&) = delete;
    CRemoteCallerScope& operator=(const CRemoteCallerScope&) = delete;

private:
    DWORD m_outer;
};

} // namespace

DWORD GetRemoteCallerProcessId() { return t_remoteCaller; }

void CIPCStation::Serve(HWND sender, DWORD senderProcess, uint32_t code, unsigned char* payload, uint32_t size)
{
    if (code == IPC_REMOTE_CALL) {
        CRemoteCallerScope caller(senderProcess);
        (void)Dispatch(payload, size); // the call's own result travels back in the payload
        return;
    }
    if (m_restricted || size < MinimumPayload(code))
        return;
    auto* word = reinterpret_cast<uint32_t*>(payload);
    switch (code) {
    case IPC_PEER_OPENED: FireEvent(&IIPCStationEventHandler::OnPeerOpened, sender); break;
    case IPC_PEER_ANSWERED: FireEvent(&IIPCStationEventHandler::OnPeerAnswered, sender); break;
    case IPC_PEER_CLOSING: FireEvent(&IIPCStationEventHandler::OnPeerClosing, sender); break;
    case IPC_MESSAGE_08: FireEvent(&IIPCStationEventHandler::OnMessage08, sender, static_cast<void*>(payload), size); break;
    case IPC_QUERY_RUN_MODE: FireEvent(&IIPCStationEventHandler::OnQueryRunMode, sender, word); break;
    case IPC_PING: {
        unsigned char zeros[28] = {};
        (void)SendTo(sender, IPC_PEER_ANSWERED, zeros, sizeof(zeros), true, false); // a peer that is gone needs no answer
        break;
    }
    case IPC_QUIT_REQUEST: FireEvent(&IIPCStationEventHandler::OnQuitRequest, sender, word); break;
    case IPC_QUERY_ACTIVE_DIALOG:
        FireEvent(&IIPCStationEventHandler::OnQueryActiveDialog, sender, reinterpret_cast<CIPCActiveDialogQuery*>(payload));
        break;
    case IPC_REFRESH: FireEvent(&IIPCStationEventHandler::OnRefresh, sender); break;
    case IPC_QUERY_DIALOG_WINDOW: FireEvent(&IIPCStationEventHandler::OnQueryDialogWindow, sender, word); break;
    case IPC_QUERY_MAIN_WINDOW: FireEvent(&IIPCStationEventHandler::OnQueryMainWindow, sender, word); break;
    case IPC_USER_MESSAGE:
        FireEvent(&IIPCStationEventHandler::OnUserMessage, sender, word[0], reinterpret_cast<int32_t*>(payload + 4),
                  reinterpret_cast<int32_t*>(payload + 8));
        break;
    case IPC_TEXT_CALL: ServeTextCall(sender, payload); break;
    default: break;
    }
}

} // namespace Velmorak
