// The station's message codes, its interface and the interface of the objects that hear its
// messages.
#pragma once
#include "core/base/Result.h"
#include "core/containers/Event.h"
#include "core/ipc/RPC.h"
#include <cstdint>

namespace Velmorak {

// Station message codes (WM_COPYDATA dwData).
enum : uint32_t {
    IPC_PEER_OPENED = 0x57364205,       // 28 zero bytes
    IPC_PEER_ANSWERED = 0x57364206,     // 28 zero bytes: answer to a ping
    IPC_PEER_CLOSING = 0x57364207,      // 28 zero bytes
    IPC_MESSAGE_08 = 0x57364208,        // no sender in the suite
    IPC_QUERY_RUN_MODE = 0x57364209,    // u32, the peer writes its run mode
    IPC_PING = 0x5736420A,              // 28 zero bytes; answered by the station itself
    IPC_QUIT_REQUEST = 0x5736420B,      // u32, 1 when sent
    IPC_QUERY_ACTIVE_DIALOG = 0x5736420C, // {u32 found flag, u32 window}
    IPC_REFRESH = 0x5736420D,           // u32 0
    IPC_QUERY_DIALOG_WINDOW = 0x5736420E, // u32 window
    IPC_QUERY_MAIN_WINDOW = 0x5736420F, // u32 window
    IPC_USER_MESSAGE = 0x57364210,      // {u32 type, i32 A, i32 B, u32 short flag}
    IPC_TEXT_CALL = 0x57364211,         // {u32 value, i32 A, i32 B, u32 short flag, u16 text[260]}
    IPC_REMOTE_CALL = 0x57364212,       // the remote-call block
};

// The value of the station property, and the run mode that makes a peer the resident one.
constexpr uint32_t IPC_PROPERTY_VALUE = 0x57364205;
constexpr uint32_t IPC_RUN_MODE_RESIDENT = 5;
// Characters a text call carries (and the field's size with its terminator).
constexpr int IPC_TEXT_CHARS = 259;
constexpr uint32_t IPC_TEXT_CALL_SIZE = 536;

// Window handles travel as 32 bits: only those are significant, also in 64-bit processes.
inline uint32_t WindowToWire(HWND hwnd) { return static_cast<uint32_t>(reinterpret_cast<uintptr_t>(hwnd)); }
inline HWND WindowFromWire(uint32_t value) { return reinterpret_cast<HWND>(static_cast<uintptr_t>(value)); }

class IIPCStationEventHandler;

// A station: its events go to IIPCStationEventHandler objects, its remote calls to its table.
// Whoever holds one (a dialog, a feature) sends and answers through these operations; the
// station's own class (CIPCStation) says what each does.
class IIPCStation : public TIEventSender<IIPCStationEventHandler>, public CRPC {
public:
    [[nodiscard]] virtual int SendTo(HWND window, uint32_t code, void* payload, uint32_t size, bool threaded,
                       bool shortTimeout) = 0;
    [[nodiscard]] virtual int Broadcast(uint32_t code, void* payload, uint32_t size, bool includeOwn, bool threaded,
                          bool shortTimeout) = 0;
    virtual void PingPeers() = 0;
    virtual uint32_t RequestPeersQuit() = 0;
    virtual uint32_t QueryActiveDialog(HWND* window) = 0;
    virtual HWND BroadcastDialogWindowQuery() = 0;
    virtual HWND FindDialogWindowPeer(HWND* peer) = 0;
    virtual HWND FindMainWindowPeer(HWND* peer, bool includeOwn) = 0;
    virtual HWND BroadcastMainWindowQuery() = 0;
    virtual void BroadcastRefresh() = 0;
    virtual void EnumerateStations(TArray<HWND, HWND>& windows, bool includeOwn) = 0;
    [[nodiscard]] virtual int SendUserMessage(HWND window, uint32_t type, int32_t& a, int32_t& b, bool shortTimeout) = 0;
    [[nodiscard]] virtual int SendTextCall(HWND window, uint32_t value, int32_t& a, int32_t& b, TStrW& text,
                             bool shortTimeout) = 0;
    virtual void BroadcastUserMessage(uint32_t type, int32_t& a, int32_t& b, bool includeOwn, bool shortTimeout) = 0;
    virtual void BroadcastTextCall(uint32_t value, int32_t& a, int32_t& b, TStrW& text, bool includeOwn,
                                   bool shortTimeout) = 0;
    virtual HWND FindResidentPeer() = 0;
    virtual void SetThreadedRemoteCalls(bool threaded) = 0;
    virtual void SetShortTimeoutRemoteCalls(bool shortTimeout) = 0;
};

// The answer record of IPC_QUERY_ACTIVE_DIALOG: a peer with a dialog to show writes 0 and
// its window.
struct CIPCActiveDialogQuery {
    uint32_t m_found;
    uint32_t m_window;
};

// Every notification gets the station and the sending peer's window first; pointers lead into
// the shared payload, where an answer is written. Results are not used by the station.
class IIPCStationEventHandler : public TIEventHandler<IIPCStation> {
public:
    [[nodiscard]] virtual int OnPeerOpened(IIPCStation* station, HWND peer) = 0;
    [[nodiscard]] virtual int OnPeerClosing(IIPCStation* station, HWND peer) = 0;
    [[nodiscard]] virtual int OnMessage08(IIPCStation* station, HWND peer, void* payload, uint32_t size) = 0;
    [[nodiscard]] virtual int OnQueryRunMode(IIPCStation* station, HWND peer, uint32_t* runMode) = 0;
    [[nodiscard]] virtual int OnPeerAnswered(IIPCStation* station, HWND peer) = 0;
    [[nodiscard]] virtual int OnQuitRequest(IIPCStation* station, HWND peer, uint32_t* agree) = 0;
    [[nodiscard]] virtual int OnQueryActiveDialog(IIPCStation* station, HWND peer, CIPCActiveDialogQuery* query) = 0;
    [[nodiscard]] virtual int OnQueryDialogWindow(IIPCStation* station, HWND peer, uint32_t* window) = 0;
    [[nodiscard]] virtual int OnQueryMainWindow(IIPCStation* station, HWND peer, uint32_t* window) = 0;
    [[nodiscard]] virtual int OnUserMessage(IIPCStation* station, HWND peer, uint32_t type, int32_t* a, int32_t* b) = 0;
    [[nodiscard]] virtual int OnRefresh(IIPCStation* station, HWND peer) = 0;
    [[nodiscard]] virtual int OnTextCall(IIPCStation* station, HWND peer, uint32_t value, int32_t* a, int32_t* b, TStrW& text) = 0;
};

// The default handler: answers nothing; features override what they answer.
class CIPCStationEventHandler : public CEventHandlerImpl<IIPCStationEventHandler, IIPCStation> {
public:
    [[nodiscard]] int OnPeerOpened(IIPCStation*, HWND) override { return 0; }
    [[nodiscard]] int OnPeerClosing(IIPCStation*, HWND) override { return 0; }
    [[nodiscard]] int OnMessage08(IIPCStation*, HWND, void*, uint32_t) override { return RESULT_NOT_IMPLEMENTED; }
    [[nodiscard]] int OnQueryRunMode(IIPCStation*, HWND, uint32_t*) override { return RESULT_NOT_IMPLEMENTED; }
    [[nodiscard]] int OnPeerAnswered(IIPCStation*, HWND) override { return 0; }
    [[nodiscard]] int OnQuitRequest(IIPCStation*, HWND, uint32_t*) override { return 0; }
    [[nodiscard]] int OnQueryActiveDialog(IIPCStation*, HWND, CIPCActiveDialogQuery*) override { return 0; }
    [[nodiscard]] int OnQueryDialogWindow(IIPCStation*, HWND, uint32_t*) override { return RESULT_NOT_IMPLEMENTED; }
    [[nodiscard]] int OnQueryMainWindow(IIPCStation*, HWND, uint32_t*) override { return RESULT_NOT_IMPLEMENTED; }
    [[nodiscard]] int OnUserMessage(IIPCStation*, HWND, uint32_t, int32_t*, int32_t*) override { return RESULT_NOT_IMPLEMENTED; }
    [[nodiscard]] int OnRefresh(IIPCStation*, HWND) override { return RESULT_NOT_IMPLEMENTED; }
    [[nodiscard]] int OnTextCall(IIPCStation*, HWND, uint32_t, int32_t*, int32_t*, TStrW&) override { return RESULT_NOT_IMPLEMENTED; }
};

} // namespace Velmorak
