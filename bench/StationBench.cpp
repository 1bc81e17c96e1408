// Remote-call round trips per second between two processes, against a bare WM_COPYDATA
// ping-pong between the same two processes in the same run. Starts itself as the peer. Then how
// soon a text call with the short time-out (10 ms) gives up on a peer that serves nothing: the
// station tests only check that it returns without an answer; the speed is this figure.
//
//   station_bench [calls]        prints one line per kind: name, calls, seconds, calls/s
#include "core/system/Guid.h"
#include "bench/BenchTiming.h"
#include "core/ipc/IPCStation.h"
#include "core/base/Result.h"
#include <cstdio>
#include <cwchar>

using namespace Velmorak;

using Velmorak::Bench::Now;

namespace {

const wchar_t kMethod[] = L"Bench.Echo";

// The peer: a station serving "Bench.Echo" and a plain window answering WM_COPYDATA.
class CEcho {
public:
    int Echo(unsigned long in, unsigned long& out)
    {
        out = in + 1;
        return 0;
    }
    int Quit()
    {
        PostQuitMessage(0);
        return 0;
    }
};

LRESULT CALLBACK PlainProc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        auto* data = reinterpret_cast<COPYDATASTRUCT*>(lParam);
        return data->cbData == 4 ? *static_cast<const DWORD*>(data->lpData) + 1 : 0;
    }
    return DefWindowProcW(hwnd, message, wParam, lParam);
}

int RunPeer(const wchar_t* name)
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = PlainProc;
    wc.lpszClassName = L"StationBench.Plain";
    RegisterClassW(&wc);
    HWND plain = CreateWindowExW(0, wc.lpszClassName, name, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    CIPCStation station;
    CEcho echo;
    station.RegisterMethod(kMethod, &echo, &CEcho::Echo);
    station.RegisterMethod(L"Bench.Quit", &echo, &CEcho::Quit);
    if (!plain || station.Create(name))
        return 2;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    DestroyWindow(plain);
    (void)station.Close(); // the peer ends here: nobody is left to tell
    return 0;
}

// A peer whose station is open but never served: it sleeps until it is ended.
int RunHungPeer(const wchar_t* name)
{
    CIPCStation station;
    if (station.Create(name))
        return 2;
    Sleep(INFINITE);
    return 0;
}

void Report(const char* kind, int calls, double seconds)
{
    printf("%-34s %7d calls %8.3f s %10.0f calls/s\n", kind, calls, seconds, seconds > 0 ? calls / seconds : 0.0);
}

// Text calls with the short time-out to a peer that serves nothing: each should give up after
// about 10 ms, far below the 5000 ms of the long one.
int HungPeerCalls(const wchar_t* self)
{
    TStrW name = L"StationBenchHung-" + NewGuidString(false);
    TStrW command = TStrW(L"\"") + self + L"\" hung " + name;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(self, command.GetBuffer(command.GetLength() + 1), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
        return 2;
    CIPCStation station;
    int result = station.Create(name) ? 2 : 0;
    TArray<HWND, HWND> peers;
    for (int i = 0; i < 500 && peers.IsEmpty() && result == 0; ++i, Sleep(10))
        station.EnumerateStations(peers, false);
    if (result == 0 && peers.IsEmpty())
        result = 3;
    if (result == 0) {
        const int calls = 20;
        double slowest = 0;
        const double start = Now();
        for (int i = 0; i < calls; ++i) {
            TStrW text = L"unanswered";
            int32_t a = 0, b = 0;
            const double one = Now();
            (void)station.SendTextCall(peers[0], 3, a, b, text, true);   // no answer comes
            const double took = Now() - one;
            if (took > slowest)
                slowest = took;
        }
        const double seconds = Now() - start;
        printf("%-34s %7d calls %8.3f s %8.1f ms each, slowest %.1f ms (time-out 10 ms)\n",
               "short time-out, peer serving none", calls, seconds, seconds * 1000 / calls, slowest * 1000);
    }
    (void)station.Close(); // the run is measured; the station goes with the process
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return result;
}

int RunParent(int calls)
{
    TStrW name = L"StationBench-" + NewGuidString(false);
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    TStrW command = TStrW(L"\"") + self + L"\" peer " + name;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(self, command.GetBuffer(command.GetLength() + 1), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                        &si, &pi))
        return 2;
    CIPCStation station;
    if (station.Create(name))
        return 2;
    HWND plain = nullptr;
    for (int i = 0; i < 500 && !plain; ++i, Sleep(10))
        plain = FindWindowW(L"StationBench.Plain", name);
    TArray<HWND, HWND> peers;
    for (int i = 0; i < 500 && peers.IsEmpty(); ++i, Sleep(10))
        station.EnumerateStations(peers, false);
    if (!plain || peers.IsEmpty())
        return 3;

    double start = Now();
    for (int i = 0; i < calls; ++i) {
        DWORD value = DWORD(i);
        COPYDATASTRUCT data = {1, sizeof(value), &value};
        DWORD_PTR answer = 0;
        SendMessageTimeoutW(plain, WM_COPYDATA, 0, reinterpret_cast<LPARAM>(&data), SMTO_ABORTIFHUNG, 5000, &answer);
    }
    Report("bare WM_COPYDATA ping-pong", calls, Now() - start);

    start = Now();
    for (int i = 0; i < calls; ++i) {
        TArray<HWND, HWND> windows;
        station.EnumerateStations(windows, false);
    }
    Report("finding the channel's windows", calls, Now() - start);
    start = Now();
    for (int i = 0; i < calls; ++i) {
        uint32_t word = 0;
        (void)station.SendTo(peers[0], IPC_REFRESH, &word, 4, false, false);
    }
    Report("station message to one peer", calls, Now() - start);

    const struct { const char* kind; bool threaded; } modes[] = {
        {"remote call, waiting on a worker", true},
        {"remote call, waiting directly", false},
    };
    for (const auto& mode : modes) {
        station.SetThreadedRemoteCalls(mode.threaded);
        int wrong = 0;
        start = Now();
        for (int i = 0; i < calls; ++i) {
            CIPCMessage call(kMethod, &station);
            call.AddIn(static_cast<unsigned long>(i));
            unsigned long out = 0;
            call.AddOut(out);
            wrong += call.Send() != RESULT_SUCCESS || out != static_cast<unsigned long>(i) + 1;
        }
        Report(mode.kind, calls, Now() - start);
        if (wrong)
            printf("  %d calls came back wrong\n", wrong);
    }
    (void)CIPCMessage(L"Bench.Quit", &station).Send();
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    return HungPeerCalls(self);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc >= 3 && !wcscmp(argv[1], L"peer"))
        return RunPeer(argv[2]);
    if (argc >= 3 && !wcscmp(argv[1], L"hung"))
        return RunHungPeer(argv[2]);
    return RunParent(argc >= 2 ? _wtoi(argv[1]) : 2000);
}
