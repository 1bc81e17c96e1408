// CIPCStation: the queries and user messages built on SendTo and Broadcast.
#include "core/ipc/IPCStation.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include <cstring>

namespace Velmorak {

namespace {

constexpr uint32_t kAnnouncementSize = 28;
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
