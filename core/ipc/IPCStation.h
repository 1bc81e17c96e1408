// CIPCStation: a hidden window through which the programs of the suite find each other and
// exchange small messages and remote calls. All stations of one name form a channel.
//
// A message travels as WM_COPYDATA {dwData = code, cbData = 8, lpData -> {u32 size, u32
// mapping handle in the sending process}}; the payload lies in an anonymous page-file mapping
// behind a header that names the message (IPCStationWire.h). The receiver copies the mapping
// out of the sending process itself and answers by writing into it. A station serves a message
// only from a window of its own channel whose process runs as the same user in the same session
// and holds that very message (see CIPCStation::OnCopyData).
#pragma once
#include "core/containers/Array.h"
#include "core/ipc/IPCStationEvents.h"
#include <memory>

namespace Velmorak {

class CIPCSendWorker;

// The process whose remote call this thread's station is serving: set while a received call's
// method runs (nested calls restore the outer one), 0 otherwise. A method that answers with
// secrets decides by it whom it answers.
DWORD GetRemoteCallerProcessId();

// One WM_COPYDATA send to a window of another process.
struct CCopyDataJob {
    HWND m_target;
    HWND m_from;
    COPYDATASTRUCT* m_data;
    DWORD m_timeout;
};

class CIPCStation : public CEventSenderImpl<IIPCStation, IIPCStationEventHandler> {
public:
    CIPCStation();
    // May run inside a handler of the station while one of its sends waits: the calls still on
    // the stack then return without touching the station, and a worker waiting for a peer is
    // stopped and joined before its handles are closed.
    ~CIPCStation() override;
    CIPCStation(const CIPCStation&) = delete;
    CIPCStation& operator=(const CIPCStation&) = delete;

    // Opens the station "Velmorak.IPCWindow." + name and announces it to the channel. A
    // restricted station sends and serves remote calls only. On an open station: 0 and nothing
    // changes when name and restriction are the ones it has, else it closes and opens anew.
    [[nodiscard]] int Create(const wchar_t* name, bool restricted = false);
    // Announces the closing and destroys the window; nothing when not open.
    [[nodiscard]] int Close();
    bool IsOpen() const { return m_opened != 0; }
    bool IsRestricted() const { return m_restricted != 0; }
    HWND GetWindow() const { return m_window; }
    const TStrW& GetFullName() const { return m_fullName; }
    UINT GetRegisteredMessage() const { return m_registeredMessage; }

    // Sends one message to one window: its payload travels there and back. Within the process
    // the receiver's result; across processes 0 (answers are in the payload, which stays as it
    // was when the peer did not answer in time). threaded: the wait runs on a worker while this
    // thread pumps its messages; shortTimeout: 10 ms, not 5000.
    [[nodiscard]] int SendTo(HWND window, uint32_t code, void* payload, uint32_t size, bool threaded, bool shortTimeout) override;
    // SendTo every station of the channel in turn with the same payload buffer.
    [[nodiscard]] int Broadcast(uint32_t code, void* payload, uint32_t size, bool includeOwn, bool threaded,
                  bool shortTimeout) override;
    void PingPeers() override;
    // The quit answer after all peers saw it (sent as 1; a peer that refuses writes 0).
    uint32_t RequestPeersQuit() override;
    // The found word after the broadcast (0 when a peer has a dialog to show); its window.
    uint32_t QueryActiveDialog(HWND* window) override;
    HWND BroadcastDialogWindowQuery() override;
    // Asks one peer after the other; the first non-zero window answer, with that peer.
    HWND FindDialogWindowPeer(HWND* peer) override;
    HWND FindMainWindowPeer(HWND* peer, bool includeOwn) override;
    HWND BroadcastMainWindowQuery() override;
    void BroadcastRefresh() override;
    // Appends the channel's windows in EnumWindows order (the own one only when asked).
    void EnumerateStations(TArray<HWND, HWND>& windows, bool includeOwn) override;
    [[nodiscard]] int SendUserMessage(HWND window, uint32_t type, int32_t& a, int32_t& b, bool shortTimeout) override;
    // The text is cut to 259 characters first; the answer text replaces it.
    [[nodiscard]] int SendTextCall(HWND window, uint32_t value, int32_t& a, int32_t& b, TStrW& text, bool shortTimeout) override;
    void BroadcastUserMessage(uint32_t type, int32_t& a, int32_t& b, bool includeOwn, bool shortTimeout) override;
    void BroadcastTextCall(uint32_t value, int32_t& a, int32_t& b, TStrW& text, bool includeOwn,
                           bool shortTimeout) override;
    // The first peer that reports the resident run mode (5); null when none does.
    HWND FindResidentPeer() override;
    // How remote calls are sent: on a worker (default) and with the long time-out (default).
    void SetThreadedRemoteCalls(bool threaded) override { m_threadedCalls = threaded ? 1 : 0; }
    void SetShortTimeoutRemoteCalls(bool shortTimeout) override { m_shortTimeoutCalls = shortTimeout ? 1 : 0; }

    // The remote-call transport: broadcasts the block to the other stations of the channel.
    [[nodiscard]] int Transport(unsigned char* block, uint32_t size) override;

private:
    friend LRESULT CALLBACK IPCStationWindowProc(HWND, UINT, WPARAM, LPARAM);
    // A call of the station that may run handlers: every send may, while it waits. A handler
    // may delete the station; its destructor marks the calls still on the stack, which then
    // return without touching it. Calls nest with the stack of the station's thread.
    class CFrame {
    public:
        explicit CFrame(CIPCStation* station) : m_station(station), m_outer(station->m_frames), m_gone(false)
        {
            station->m_frames = this;
        }
        ~CFrame()
        {
            if (!m_gone)
                m_station->m_frames = m_outer;
        }
        CFrame(const CFrame&) = delete;
        CFrame& operator=(const CFrame&) = delete;
        bool Gone() const { return m_gone; }
        const bool* GoneFlag() const { return &m_gone; }

    private:
        friend class CIPCStation;
        CIPCStation* m_station;
        CFrame* m_outer;
        bool m_gone;
    };

    HWND FindPeerAnswer(uint32_t code, HWND* peer, bool includeOwn);
    void FillUserMessage(unsigned char* payload, uint32_t type, int32_t a, int32_t b, bool shortTimeout) const;
    LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT* data);
    void Serve(HWND sender, DWORD senderProcess, uint32_t code, unsigned char* payload, uint32_t size);
    void ServeTextCall(HWND sender, unsigned char* payload);
    bool SendAcross(const CCopyDataJob& job, bool threaded, const CFrame& frame);

    TStrW m_fullName;
    TStrA m_propertyName;
    int m_opened;
    UINT m_registeredMessage;
    int m_restricted;
    int m_threadedCalls;
    int m_shortTimeoutCalls;
    HWND m_window;
    std::unique_ptr<CIPCSendWorker> m_sender;
    CFrame* m_frames;   // the innermost call of this station that may run handlers
};

} // namespace Velmorak
