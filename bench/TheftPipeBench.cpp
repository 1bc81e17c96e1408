// LASTRESULT round trips per second over the anti-theft service's command pipe (its server
// thread, as the service runs it), against a plain message-mode echo pipe served the same way
// (one instance, one client after another) in the same run.
//
//   theftpipe_bench [calls]      prints one line per kind: name, calls, seconds, calls/s
#include "bench/BenchTiming.h"
#include "theftsrv/PipeServer.h"
#include "theftsrv/Service.h"
#include "theftsrv/TheftState.h"
#include <cstdio>
#include <cwchar>
#include <string>

using namespace Velmorak;

namespace {

const wchar_t kEchoPipe[] = L"\\\\.\\pipe\\TheftPipeBench.Echo";
volatile LONG g_echoRunning = 0;

DWORD WINAPI EchoServer(void*)
{
    HANDLE pipe = CreateNamedPipeW(kEchoPipe, PIPE_ACCESS_DUPLEX, PIPE_TYPE_MESSAGE | PIPE_READMODE_MESSAGE | PIPE_WAIT,
                                   1, 256, 256, 100, nullptr);
    if (pipe == INVALID_HANDLE_VALUE)
        return 1;
    while (g_echoRunning) {
        if (!ConnectNamedPipe(pipe, nullptr) && GetLastError() != ERROR_PIPE_CONNECTED)
            continue;
        wchar_t buffer[129] = {};
        DWORD count = 0;
        if (ReadFile(pipe, buffer, 256, &count, nullptr))
            WriteFile(pipe, buffer, count, &count, nullptr);
        FlushFileBuffers(pipe);
        DisconnectNamedPipe(pipe);
    }
    CloseHandle(pipe);
    return 0;
}

// One connection, one request, one reply, as the front end asks; the reply's length in bytes.
DWORD RoundTrip(const wchar_t* name, const wchar_t* request)
{
    HANDLE pipe;
    while ((pipe = CreateFileW(name, GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0, nullptr))
           == INVALID_HANDLE_VALUE) {
        if (GetLastError() != ERROR_PIPE_BUSY)
            return 0;
    }
    DWORD mode = PIPE_READMODE_MESSAGE, count = 0;
    SetNamedPipeHandleState(pipe, &mode, nullptr, nullptr);
    wchar_t reply[129] = {};
    if (WriteFile(pipe, request, DWORD(wcslen(request) * sizeof(wchar_t)), &count, nullptr))
        ReadFile(pipe, reply, 256, &count, nullptr);
    CloseHandle(pipe);
    return count;
}

void Run(const char* kind, const wchar_t* name, const wchar_t* request, int calls)
{
    RoundTrip(name, request);
    const double start = Bench::Now();
    int retries = 0;
    // a client that comes while the one instance is between two clients finds no pipe: it
    // tries again, as the front end does
    for (int i = 0; i < calls; ++i) {
        while (!RoundTrip(name, request))
            ++retries;
    }
    const double seconds = Bench::Now() - start;
    printf("%-34s %7d calls %8.3f s %10.0f calls/s (%d retries)\n", kind, calls, seconds,
           seconds > 0 ? calls / seconds : 0.0, retries);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int calls = argc > 1 ? _wtoi(argv[1]) : 2000;
    TheftSrv::State().workState = TheftSrv::WORK_UNREGISTERED;
    TheftSrv::State().Record(L"INACTIVE");
    HANDLE server = CreateThread(nullptr, 0, &TheftSrv::PipeServerThread, nullptr, 0, nullptr);
    Run("TheftSrv pipe LASTRESULT", TheftSrv::kPipeName, L"LASTRESULT", calls);
    TheftSrv::ServiceStopRoutine();
    WaitForSingleObject(server, INFINITE);

    g_echoRunning = 1;
    HANDLE echo = CreateThread(nullptr, 0, &EchoServer, nullptr, 0, nullptr);
    Run("plain message-mode echo pipe", kEchoPipe, L"LASTRESULT", calls);
    g_echoRunning = 0;
    RoundTrip(kEchoPipe, L"end");
    WaitForSingleObject(echo, INFINITE);
    return 0;
}
