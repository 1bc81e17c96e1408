// CIPCStation: a hidden window through which the programs of the suite find each other and
// exchange small messages and remote calls. All stations of one name form a channel.
//
// A message travels as WM_COPYDATA {dwData = code, cbData = 8, lpData -> {u32 size, u32
// mapping handle}}; the payload lies in an anonymous page-file mapping (duplicated into a peer
// of another process), so the receiver answers by writing into it. A station serves a message
// only from a window of its own channel whose process runs as the same user in the same session.
#pragma once
#include "core/containers/Array.h"
#include "core/ipc/IPCStationEvents.h"
#include <memory>

namespace Velmorak {

class CIPCSendWorker;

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
    ~CIPCStation() override;
    CIPCStation(const CIPCStation&) = delete;
    CIPCStation& operator=(const CIPCStation&) = delete;

    // Opens the station "Velmorak.IPCWindow." + name and announces it to the channel. A
    // restricted station sends and serves remote calls only.
    [[nodiscard]] int Create(const wchar_t* name, bool restricted = false);
    // Announces the closing and destroys the window; nothing when not open.
    int Close();
    bool IsOpen() const { return m_opened != 0; }
    bool IsRestricted() const { return m_restricted != 0; }
    HWND GetWindow() const { return m_window; }
    const TStrW& GetFullName() const { return m_fullName; }
    UINT GetRegisteredMessage() const { return m_registeredMessage; }

    // Sends one message to one window: its payload travels there and back. Within the process
    // the receiver's result; across processes 0 (answers are in the payload). threaded: the
    // wait runs on a worker while this thread pumps its messages; shortTimeout: 10 ms, not 5000.
    int SendTo(HWND window, uint32_t code, void* payload, uint32_t size, bool threaded, bool shortTimeout);
    // SendTo every station of the channel in turn with the same payload buffer.
    int Broadcast(uint32_t code, void* payload, uint32_t size, bool includeOwn, bool threaded, bool shortTimeout);
    // Appends the channel's windows in EnumWindows order (the own one only when asked).
    void EnumerateStations(TArray<HWND, HWND>& windows, bool includeOwn);

    void PingPeers();
    // The quit answer after all peers saw it (sent as 1; a peer that refuses writes 0).
    uint32_t RequestPeersQuit();
    // The found word after the broadcast (0 when a peer has a dialog to show); its window.
    uint32_t QueryActiveDialog(HWND* window);
    HWND BroadcastDialogWindowQuery();
    HWND BroadcastMainWindowQuery();
    // Asks one peer after the other; the first non-zero window answer, with that peer.
    HWND FindDialogWindowPeer(HWND* peer);
    HWND FindMainWindowPeer(HWND* peer, bool includeOwn);
    // The first peer that reports the resident run mode (5); null when none does.
    HWND FindResidentPeer();
    void BroadcastRefresh();
    int SendUserMessage(HWND window, uint32_t type, int32_t& a, int32_t& b, bool shortTimeout);
    void BroadcastUserMessage(uint32_t type, int32_t& a, int32_t& b, bool includeOwn, bool shortTimeout);
    // The text is cut to 259 characters first; the answer text replaces it.
    int SendTextCall(HWND window, uint32_t value, int32_t& a, int32_t& b, TStrW& text, bool shortTimeout);
    void BroadcastTextCall(uint32_t value, int32_t& a, int32_t& b, TStrW& text, bool includeOwn, bool shortTimeout);

    // How remote calls are sent: on a worker (default) and with the long time-out (default).
    void SetThreadedRemoteCalls(bool threaded) { m_threadedCalls = threaded ? 1 : 0; }
    void SetShortTimeoutRemoteCalls(bool shortTimeout) { m_shortTimeoutCalls = shortTimeout ? 1 : 0; }

    // The remote-call transport: broadcasts the block to the other stations of the channel.
    int Transport(unsigned char* block, uint32_t size) override;

private:
    friend LRESULT CALLBACK IPCStationWindowProc(HWND, UINT, WPARAM, LPARAM);
    struct CAnswerQuery;
    HWND FindPeerAnswer(uint32_t code, HWND* peer, bool includeOwn);
    void FillUserMessage(unsigned char* payload, uint32_t type, int32_t a, int32_t b, bool shortTimeout) const;
    LRESULT OnCopyData(HWND sender, const COPYDATASTRUCT* data);
    void Serve(HWND sender, uint32_t code, unsigned char* payload, uint32_t size);
    void ServeTextCall(HWND sender, unsigned char* payload);
    void SendAcross(const CCopyDataJob& job, bool threaded);

    TStrW m_fullName;
    TStrA m_propertyName;
    int m_opened;
    UINT m_registeredMessage;
    int m_restricted;
    int m_threadedCalls;
    int m_shortTimeoutCalls;
    HWND m_window;
    std::unique_ptr<CIPCSendWorker> m_sender;
};

} // namespace Velmorak
