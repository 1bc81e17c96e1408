// A second process for the station tests: opens a station and answers as the commands say.
//
//   station_peer serve <name> <run mode> [restricted]
//       answers the run-mode query with <run mode>; user message 1 reports how many peers it
//       saw open (A) and close (B); user message 2 reports its handle count (A) and the value
//       of a fresh handle (B); a text call
//       answers with the text reversed and A + 1; serves the remote method
//       "PasswordManager8.PasswordManager.GetStatus" (length of the text + 1000); quits on
//       a quit request or the remote call "StationPeer.Quit" (which restricted stations serve).
//   station_peer hang <name> <milliseconds>
//       opens the station and then stops serving messages for that long.
#include "core/ipc/IPCStation.h"
#include <cwchar>
#include <shellapi.h>

using namespace Velmorak;

namespace {

class CPeerHandler : public CIPCStationEventHandler {
public:
    explicit CPeerHandler(uint32_t runMode) : m_runMode(runMode) {}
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
    int OnUserMessage(IIPCStation*, HWND, uint32_t type, int32_t* a, int32_t* b) override
    {
        if (type == 1) {
            *a = m_opened;
            *b = m_closed;
        } else if (type == 2) {
            DWORD handles = 0;
            GetProcessHandleCount(GetCurrentProcess(), &handles);
            *a = int32_t(handles);
            HANDLE fresh = CreateEventW(nullptr, FALSE, FALSE, nullptr);
            *b = int32_t(reinterpret_cast<uintptr_t>(fresh));
            CloseHandle(fresh);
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
    uint32_t m_runMode;
    int m_opened = 0;
    int m_closed = 0;
};

int Serve(const wchar_t* name, uint32_t runMode, bool restricted)
{
    CIPCStation station;
    CPeerHandler handler(runMode);
    station.AddHandler(&handler);
    station.RegisterMethod(L"PasswordManager8.PasswordManager.GetStatus", &handler, &CPeerHandler::GetStatus);
    station.RegisterMethod(L"StationPeer.Quit", &handler, &CPeerHandler::Quit);
    if (station.Create(name, restricted))
        return 2;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    station.Close();
    return 0;
}

int Hang(const wchar_t* name, DWORD milliseconds)
{
    CIPCStation station;
    if (station.Create(name))
        return 2;
    Sleep(milliseconds);
    return 0;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
    if (argc >= 4 && !wcscmp(argv[1], L"serve"))
        return Serve(argv[2], uint32_t(_wtoi(argv[3])), argc >= 5);
    if (argc >= 4 && !wcscmp(argv[1], L"hang"))
        return Hang(argv[2], DWORD(_wtoi(argv[3])));
    return 1;
}
