// A second process for the station tests: opens a station and answers as the commands say.
//
//   station_peer serve <name> <run mode> [restricted]
//       answers the run-mode query with <run mode>; user message 1 reports how many peers it
//       saw open (A) and close (B); user message 2 reports its handle count (A) and the value
//       of a fresh handle (B); user message 3 makes a mapping that stays until the end and
//       reports its handle value (A): with B = 0 a plain one, with B = 1 one that holds a ready
//       user message of 16 bytes from this station to the asking one; user message 4
//       broadcasts a refresh when B is 1, then sleeps A milliseconds; a text call answers with
//       the text reversed and A + 1; serves the remote method
//       "PasswordManager8.PasswordManager.GetStatus" (length of the text + 1000); quits on
//       a quit request or the remote call "StationPeer.Quit" (which restricted stations serve).
//   station_peer hang <name> <event name>
//       opens the station and then stops serving messages until the named event is set (the
//       test's release), or the process is ended.
//   station_peer forge <receiver> <named sender> <code> <size> <handle value> <count>
//       opens no station: sends WM_COPYDATA <count> times to the window <receiver>, naming the
//       window <named sender> in wParam, with the descriptor {size, handle value}; windows and
//       values in decimal. Exit code 0 when every send was answered.
//   station_peer ask <name> user <type>
//   station_peer ask <name> mainwindow
//   station_peer ask <name> call <method> <value>
//       as another program of the suite asks the stations of a channel (the tray a feature's
//       window): opens a station of the name, asks once and ends with the answer as its exit
//       code. user: broadcasts the user message with A = B = 0, the answer is A; mainwindow:
//       the main-window query, the answer is the window's value (0 when none answered); call:
//       the remote method with one in/out int of that value, the answer is the value after the
//       call. Exit code kAskFailed when the station cannot be opened or the call not be sent.
#include "core/ipc/IPCMessage.h"
#include "core/system/KernelHandle.h"
#include "core/ipc/IPCStation.h"
#include "core/ipc/IPCStationWire.h"
#include "core/system/MemoryMapping.h"
#include "core/threads/MessagePump.h"
#include <cwchar>
#include <memory>
#include <vector>

using namespace Velmorak;

namespace {

class CPeerHandler : public CIPCStationEventHandler {
public:
    CPeerHandler(CIPCStation& station, uint32_t runMode) : m_station(station), m_runMode(runMode) {}
    int OnPeerOpened(IIPCStation*, HWND) override { return ++m_opened, 0; }
    int OnPeerClosing(IIPCStation*, HWND) override { return ++m_closed, 0; }
    int OnQueryRunMode(IIPCStation*, HWND, uint32_t* runMode) override
    {
        *runMode = m_runMode;
        return 0;
    }
    int OnQuitRequest(IIPCStation*, HWND, uint32_t*) override
    {
        PostQuitMessage(0);
        return 0;
    }
    int OnUserMessage(IIPCStation* station, HWND peer, uint32_t type, int32_t* a, int32_t* b) override
    {
        if (type == 1) {
            *a = m_opened;
            *b = m_closed;
        } else if (type == 2) {
            DWORD handles = 0;
            GetProcessHandleCount(GetCurrentProcess(), &handles);
            *a = int32_t(handles);
            const CKernelHandle fresh(CreateEventW(nullptr, FALSE, FALSE, nullptr));
            *b = int32_t(reinterpret_cast<uintptr_t>(fresh.Get()));
        } else if (type == 3) {
            *a = int32_t(KeepMapping(peer, *b == 1));
        } else if (type == 4) {
            if (*b == 1)
                station->BroadcastRefresh();
            Sleep(DWORD(*a));
        }
        return 0;
    }
    int OnTextCall(IIPCStation*, HWND, uint32_t, int32_t* a, int32_t*, TStrW& text) override
    {
        text.Reverse();
        *a += 1;
        return 0;
    }
    int GetStatus(const wchar_t* text, unsigned long& status)
    {
        status = 1000 + wcslen(text);
        return 0;
    }
    int Quit()
    {
        PostQuitMessage(0);
        return 0;
    }

private:
    // A mapping of 64 bytes: filled with 0x5A, or holding a ready user message to peer.
    uint32_t KeepMapping(HWND peer, bool readyMessage)
    {
        auto mapping = std::make_unique<CMemoryMapping>();
        if (mapping->Create(nullptr, 64))
            return 0;
        auto* bytes = static_cast<unsigned char*>(mapping->Data());
        if (readyMessage) {
            PrepareStationMapping(bytes, IPC_USER_MESSAGE, 16, m_station.GetWindow(), peer);
            PublishStationMapping(bytes);
        } else {
            memset(bytes, 0x5A, 64);
        }
        uint32_t value = uint32_t(reinterpret_cast<uintptr_t>(mapping->Handle()));
        m_mappings.push_back(std::move(mapping));
        return value;
    }

    CIPCStation& m_station;
    uint32_t m_runMode;
    int m_opened = 0;
    int m_closed = 0;
    std::vector<std::unique_ptr<CMemoryMapping>> m_mappings;
};

int Serve(const wchar_t* name, uint32_t runMode, bool restricted)
{
    CIPCStation station;
    CPeerHandler handler(station, runMode);
    station.AddHandler(&handler);
    station.RegisterMethod(L"PasswordManager8.PasswordManager.GetStatus", &handler, &CPeerHandler::GetStatus);
    station.RegisterMethod(L"StationPeer.Quit", &handler, &CPeerHandler::Quit);
    if (station.Create(name, restricted))
        return 2;
    MSG msg;
    while (WaitForNextMessage(&msg))
        DispatchMessageW(&msg);
    (void)station.Close(); // the peer ends here: nobody is left to tell
    return 0;
}

int Hang(const wchar_t* name, const wchar_t* release)
{
    const CKernelHandle event(OpenEventW(SYNCHRONIZE, FALSE, release));
    if (!event)
        return 3;
    CIPCStation station;
    if (station.Create(name))
        return 2;
    // the test ends the process when it fails before its release
    (void)WaitForSingleObject(event.Get(), INFINITE);
    return 0;
}

uint32_t Number(const wchar_t* text)
{
    return uint32_t(wcstoul(text, nullptr, 10));
}

int Forge(wchar_t** argv)
{
    HWND receiver = WindowFromWire(Number(argv[0]));
    HWND named = WindowFromWire(Number(argv[1]));
    uint32_t descriptor[2] = {Number(argv[3]), Number(argv[4])};
    COPYDATASTRUCT data = {Number(argv[2]), sizeof(descriptor), descriptor};
    int unanswered = 0;
    for (uint32_t i = Number(argv[5]); i > 0; --i) {
        DWORD_PTR answer = 0;
        unanswered += !SendMessageTimeoutW(receiver, WM_COPYDATA, reinterpret_cast<WPARAM>(named),
                                           reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000, &answer);
    }
    return unanswered ? 3 : 0;
}

// Not an answer any of the questions gives.
constexpr DWORD kAskFailed = 0xA5C0FA11;

DWORD Ask(int count, wchar_t** argv)
{
    CIPCStation station;
    if (station.Create(argv[0]))
        return kAskFailed;
    DWORD answer = kAskFailed;
    if (count == 3 && !wcscmp(argv[1], L"user")) {
        int32_t a = 0, b = 0;
        station.BroadcastUserMessage(Number(argv[2]), a, b, false, false);
        answer = DWORD(a);
    } else if (count == 2 && !wcscmp(argv[1], L"mainwindow")) {
        answer = WindowToWire(station.BroadcastMainWindowQuery());
    } else if (count == 4 && !wcscmp(argv[1], L"call")) {
        int value = _wtoi(argv[3]);
        CIPCMessage call(argv[2], &station);
        call.AddOut(value);
        if (call.Send() == 0)
            answer = DWORD(value);
    }
    (void)station.Close(); // the peer ends here: nobody is left to tell
    return answer;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    if (argc >= 4 && !wcscmp(argv[1], L"serve"))
        return Serve(argv[2], uint32_t(_wtoi(argv[3])), argc >= 5);
    if (argc >= 4 && !wcscmp(argv[1], L"hang"))
        return Hang(argv[2], argv[3]);
    if (argc >= 8 && !wcscmp(argv[1], L"forge"))
        return Forge(argv + 2);
    if (argc >= 4 && !wcscmp(argv[1], L"ask"))
        return int(Ask(argc - 2, argv + 2));
    return 1;
}
