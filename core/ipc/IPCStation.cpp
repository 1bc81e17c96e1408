// CIPCStation: opening and closing, finding the channel and sending; the queries and user
// messages built on sending; the station window and what it serves.
#include "core/ipc/IPCStation.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "core/ipc/PeerCheck.h"
#include "core/system/Guid.h"
#include "core/system/MemoryMapping.h"
#include "core/threads/MessagePump.h"
#include "core/threads/Thread.h"
#include <atomic>
#include <cstring>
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

void WriteU32(unsigned char* p, uint32_t v)
{
    memcpy(p, &v, 4);
}

// The 536-byte text call: value, A, B, short flag, then the text cut to 259 characters.
void FillTextCall(unsigned char* payload, uint32_t value, int32_t a, int32_t b, bool shortTimeout, const TStrW& text)
{
    memset(payload, 0, IPC_TEXT_CALL_SIZE);
    WriteU32(payload, value);
    memcpy(payload + 4, &a, 4);
    memcpy(payload + 8, &b, 4);
    WriteU32(payload + 12, shortTimeout ? 1 : 0);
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
    (void)Broadcast(IPC_PING, zeros, kAnnouncementSize, false, true, false);
}

uint32_t CIPCStation::RequestPeersQuit()
{
    uint32_t agree = 1;
    (void)Broadcast(IPC_QUIT_REQUEST, &agree, 4, false, true, false);
    return agree;
}

uint32_t CIPCStation::QueryActiveDialog(HWND* window)
{
    CIPCActiveDialogQuery query = {1, 0};
    (void)Broadcast(IPC_QUERY_ACTIVE_DIALOG, &query, sizeof(query), false, true, false);
    if (window)
        *window = WindowFromWire(query.m_window);
    return query.m_found;
}

HWND CIPCStation::BroadcastDialogWindowQuery()
{
    uint32_t window = 0;
    (void)Broadcast(IPC_QUERY_DIALOG_WINDOW, &window, 4, false, true, false);
    return WindowFromWire(window);
}

HWND CIPCStation::BroadcastMainWindowQuery()
{
    uint32_t window = 0;
    (void)Broadcast(IPC_QUERY_MAIN_WINDOW, &window, 4, false, true, false);
    return WindowFromWire(window);
}

HWND CIPCStation::FindPeerAnswer(uint32_t code, HWND* peer, bool includeOwn)
{
    TArray<HWND, HWND> windows;
    EnumerateStations(windows, includeOwn);
    for (HWND window : windows) {
        uint32_t answer = 0;
        (void)SendTo(window, code, &answer, 4, true, false);
        if (answer) {
            if (peer)
                *peer = window;
            return WindowFromWire(answer);
        }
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
    for (HWND window : windows) {
        uint32_t runMode = 0;
        (void)SendTo(window, IPC_QUERY_RUN_MODE, &runMode, 4, true, false);
        if (runMode == IPC_RUN_MODE_RESIDENT)
            return window;
    }
    return nullptr;
}

void CIPCStation::BroadcastRefresh()
{
    uint32_t zero = 0;
    (void)Broadcast(IPC_REFRESH, &zero, 4, false, true, false);
}

void CIPCStation::FillUserMessage(unsigned char* payload, uint32_t type, int32_t a, int32_t b, bool shortTimeout) const
{
    WriteU32(payload, type);
    memcpy(payload + 4, &a, 4);
    memcpy(payload + 8, &b, 4);
    WriteU32(payload + 12, shortTimeout ? 1 : 0);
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
    (void)Broadcast(IPC_USER_MESSAGE, payload, kUserMessageSize, includeOwn, true, shortTimeout);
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
    (void)Broadcast(IPC_TEXT_CALL, payload, IPC_TEXT_CALL_SIZE, includeOwn, true, shortTimeout);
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

// The station window and what it serves.

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace Velmorak {

LRESULT CALLBACK IPCStationWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);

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

// The window class of every station of the process, registered once.
ATOM StationClass()
{
    static const ATOM s_atom = [] {
        static TStrW s_name = L"Zuli:" + NewGuidString(false);
        WNDCLASSEXW wc = {};
        wc.cbSize = sizeof(wc);
        wc.lpfnWndProc = IPCStationWindowProc;
        wc.hInstance = reinterpret_cast<HINSTANCE>(&__ImageBase);
        wc.lpszClassName = s_name;
        return RegisterClassExW(&wc);
    }();
    return s_atom;
}

// A view of a mapping handle a peer sent; the bytes reachable through it.
class CReceivedView {
public:
    explicit CReceivedView(HANDLE mapping)
        : m_view(static_cast<unsigned char*>(MapViewOfFile(mapping, FILE_MAP_ALL_ACCESS, 0, 0, 0))), m_size(0)
    {
        MEMORY_BASIC_INFORMATION info;
        if (m_view && VirtualQuery(m_view, &info, sizeof(info)))
            m_size = info.RegionSize;
    }
    ~CReceivedView()
    {
        if (m_view)
            UnmapViewOfFile(m_view);
    }
    CReceivedView(const CReceivedView&) = delete;
    CReceivedView& operator=(const CReceivedView&) = delete;
    unsigned char* Data() const { return m_view; }
    size_t Size() const { return m_size; }

private:
    unsigned char* m_view;
    size_t m_size;
};

} // namespace

HWND CreateStationWindow(CIPCStation* station)
{
    ATOM atom = StationClass();
    if (!atom)
        return nullptr;
    return CreateWindowExW(0, MAKEINTATOM(atom), nullptr, WS_POPUP, 0, 0, 10, 10, nullptr, nullptr,
                           reinterpret_cast<HINSTANCE>(&__ImageBase), station);
}

LRESULT CALLBACK IPCStationWindowProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        SetWindowLongPtrW(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* station = reinterpret_cast<CIPCStation*>(GetWindowLongPtrW(hwnd, GWLP_USERDATA));
    if (message == WM_COPYDATA && station && station->m_window == hwnd) {
        try {
            return station->OnCopyData(reinterpret_cast<HWND>(wParam), reinterpret_cast<COPYDATASTRUCT*>(lParam));
        } catch (...) {
            // nothing may unwind through the system's window procedure
            return 0;
        }
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

LRESULT CIPCStation::OnCopyData(HWND sender, const COPYDATASTRUCT* data)
{
    if (!data || data->cbData != 8 || !data->lpData)
        return 0;
    uint32_t code = static_cast<uint32_t>(data->dwData);
    if (code < IPC_PEER_OPENED || code > IPC_REMOTE_CALL)
        return 0;
    // the channel's property alone can be set by any program on the desktop; the process
    // behind the window must also run as our user in our session
    if (reinterpret_cast<uintptr_t>(GetPropA(sender, m_propertyName)) != IPC_PROPERTY_VALUE)
        return 0;
    DWORD processId = 0;
    GetWindowThreadProcessId(sender, &processId);
    bool own = processId == GetCurrentProcessId();
    if (!processId || !IsSameUserAndSession(processId))
        return 0;
    uint32_t descriptor[2];
    memcpy(descriptor, data->lpData, sizeof(descriptor));
    HANDLE mapping = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(descriptor[1]));
    {
        CReceivedView view(mapping);
        if (view.Data() && descriptor[0] <= view.Size())
            Serve(sender, code, view.Data(), descriptor[0]);
    }
    // a peer of another process duplicated the handle into this process for this message
    // alone; within the process it is the sender's own handle, which the sender closes
    if (!own && mapping)
        CloseHandle(mapping);
    return 0;
}

void CIPCStation::Serve(HWND sender, uint32_t code, unsigned char* payload, uint32_t size)
{
    if (code == IPC_REMOTE_CALL) {
        (void)Dispatch(payload, size);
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
        (void)SendTo(sender, IPC_PEER_ANSWERED, zeros, sizeof(zeros), true, false);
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
