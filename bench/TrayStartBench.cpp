// Start of a program to its notification-area icon: Tavrix.exe started as the resident agent
// ("-boot") against a bare Win32 program (this one with "--bare") that adds an icon at once, in
// one run under Wine. The benchmark stands in for the shell: it owns the "Shell_TrayWnd" window
// to which Wine's Shell_NotifyIconW sends each call as WM_COPYDATA, so the time is taken when the
// icon reaches the shell.
//   tray_start_bench <Tavrix.exe> [runs]
#include "bench/BenchTiming.h"
#include <windows.h>
#include <shellapi.h>
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <vector>

using namespace Velmorak::Bench;

namespace {

DWORD s_addedBy = 0;   // the process whose NIM_ADD arrived last

LRESULT CALLBACK TrayProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (data && data->dwData == NIM_ADD) {
            DWORD process = 0;
            GetWindowThreadProcessId(reinterpret_cast<HWND>(wParam), &process);
            s_addedBy = process ? process : 1;
        }
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The bare program: a hidden window and its icon, until it is ended.
int RunBare()
{
    HWND window = CreateWindowExW(0, L"STATIC", L"bare", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    NOTIFYICONDATAW icon = {};
    icon.cbSize = sizeof(icon);
    icon.hWnd = window;
    icon.uID = 1;
    icon.uFlags = NIF_ICON | NIF_TIP | NIF_MESSAGE;
    icon.uCallbackMessage = WM_APP;
    icon.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wcscpy(icon.szTip, L"bare");
    Shell_NotifyIconW(NIM_ADD, &icon);
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    return 0;
}

// Seconds from the start of the command line to its icon; negative when none came in 30 s.
double TimeToIcon(const wchar_t* commandLine)
{
    std::vector<wchar_t> line(commandLine, commandLine + wcslen(commandLine) + 1);
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    s_addedBy = 0;
    double start = Now();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return -1;
    double seconds = -1;
    while (Now() - start < 30) {
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        if (s_addedBy == process.dwProcessId) {
            seconds = Now() - start;
            break;
        }
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
    }
    TerminateProcess(process.hProcess, 0);
    WaitForSingleObject(process.hProcess, 10000);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return seconds;
}

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc >= 2 && !wcscmp(argv[1], L"--bare"))
        return RunBare();
    if (argc < 2) {
        fwprintf(stderr, L"usage: tray_start_bench <Tavrix.exe> [runs]\n");
        return 2;
    }
    int runs = argc >= 3 ? std::max(1, _wtoi(argv[2])) : 5;
    WNDCLASSW trayClass = {};
    trayClass.lpfnWndProc = TrayProc;
    trayClass.hInstance = GetModuleHandleW(nullptr);
    trayClass.lpszClassName = L"Shell_TrayWnd";
    RegisterClassW(&trayClass);
    HWND tray = CreateWindowExW(0, L"Shell_TrayWnd", nullptr, WS_POPUP, 0, 0, 0, 0, nullptr, nullptr,
                                GetModuleHandleW(nullptr), nullptr);
    if (!tray || FindWindowW(L"Shell_TrayWnd", nullptr) != tray) {
        fwprintf(stderr, L"another notification area answers first; nothing measured\n");
        return 1;
    }
    wchar_t self[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    wchar_t bare[MAX_PATH + 16], tavrix[MAX_PATH + 16];
    swprintf(bare, MAX_PATH + 16, L"\"%ls\" --bare", self);
    swprintf(tavrix, MAX_PATH + 16, L"\"%ls\" -boot", argv[1]);
    std::vector<double> bareTimes, tavrixTimes;
    for (int run = 0; run < runs; ++run) {
        double b = TimeToIcon(bare), t = TimeToIcon(tavrix);
        if (b < 0 || t < 0) {
            fwprintf(stderr, L"run %d: no icon arrived (bare %.3f s, Tavrix %.3f s)\n", run + 1, b, t);
            return 1;
        }
        bareTimes.push_back(b);
        tavrixTimes.push_back(t);
    }
    double b = Median(bareTimes), t = Median(tavrixTimes);
    wprintf(L"start to tray icon, median of %d runs:\n", runs);
    wprintf(L"  bare Win32 program  %8.1f ms\n", b * 1000);
    wprintf(L"  Tavrix.exe -boot    %8.1f ms\n", t * 1000);
    wprintf(L"  ratio               %8.2f\n", t / b);
    DestroyWindow(tray);
    return 0;
}
