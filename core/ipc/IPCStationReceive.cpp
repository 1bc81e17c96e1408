// CIPCStation: the station window and what it serves.
#include "core/ipc/IPCStation.h"
#include "core/system/Guid.h"
#include "core/ipc/PeerCheck.h"
#include "core/base/Result.h"
#include <cstring>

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
