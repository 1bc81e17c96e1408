// From the start of a program to its icon in the notification area: the suite's resident agent
// (Tavrix.exe -agent) against a bare program that adds one icon (this program started as
// "bare"), alternately in one run under Wine. The icon counts as shown once Wine's shell has
// made its window for it (class "__winex11_tray_icon", the tray of a desktop without a window
// manager's tray); the same watch serves both programs.
//
//   tray_bench <Tavrix.exe> [runs]   prints per program the best and the median milliseconds,
//                                    then the ratio of the medians
//   tray_bench bare                  adds an icon and keeps it until WM_QUIT
#include "bench/BenchTiming.h"
#include <windows.h>
#include <shellapi.h>
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

using Velmorak::Bench::Now;

namespace {

const wchar_t kIconClass[] = L"__winex11_tray_icon";
const double kLimit = 60.0;   // seconds a start may take before the run is given up

int RunBare()
{
    WNDCLASSW wc = {};
    wc.lpfnWndProc = DefWindowProcW;
    wc.lpszClassName = L"TrayBench.Bare";
    RegisterClassW(&wc);
    HWND window = CreateWindowExW(0, wc.lpszClassName, L"", WS_POPUP, 0, 0, 10, 10, nullptr, nullptr, nullptr, nullptr);
    NOTIFYICONDATAW data = {};
    data.cbSize = NOTIFYICONDATAW_V1_SIZE;
    data.hWnd = window;
    data.uID = 1;
    data.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    data.uCallbackMessage = WM_APP;
    data.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    wcscpy(data.szTip, L"bare");
    if (!window || !Shell_NotifyIconW(NIM_ADD, &data))
        return 2;
    MSG msg;
    while (GetMessageW(&msg, nullptr, 0, 0) > 0)
        DispatchMessageW(&msg);
    Shell_NotifyIconW(NIM_DELETE, &data);
    DestroyWindow(window);
    return 0;
}

BOOL CALLBACK CountIcon(HWND window, LPARAM count)
{
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (wcscmp(name, kIconClass) == 0)
        ++*reinterpret_cast<int*>(count);
    return TRUE;
}

BOOL CALLBACK CountIconsOf(HWND window, LPARAM count)
{
    CountIcon(window, count);
    EnumChildWindows(window, CountIcon, count);
    return TRUE;
}

// The icons Wine's shell shows, top-level or inside its tray window.
int CountIcons()
{
    int count = 0;
    EnumWindows(CountIconsOf, reinterpret_cast<LPARAM>(&count));
    return count;
}

template <class DONE>
bool WaitFor(DONE done, double seconds)
{
    double start = Now();
    while (!done()) {
        if (Now() - start > seconds)
            return false;
        Sleep(1);
    }
    return true;
}

// Seconds from the start of the command line to a new icon; negative when none came.
double TimeToIcon(const std::wstring& commandLine)
{
    int before = CountIcons();
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    double start = Now();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    bool shown = WaitFor([&] { return CountIcons() > before; }, kLimit);
    double seconds = Now() - start;
    // Both end their message loop on WM_QUIT and remove their icon.
    PostThreadMessageW(pi.dwThreadId, WM_QUIT, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    WaitFor([&] { return CountIcons() <= before; }, 10.0);
    return shown ? seconds : -1;
}

void Report(const char* name, std::vector<double> times)
{
    std::sort(times.begin(), times.end());
    printf("%-28s best %8.1f ms  median %8.1f ms  (%zu runs)\n", name, times.front() * 1000,
           times[times.size() / 2] * 1000, times.size());
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc >= 2 && wcscmp(argv[1], L"bare") == 0)
        return RunBare();
    if (argc < 2) {
        fprintf(stderr, "usage: tray_bench <Tavrix.exe> [runs]\n");
        return 2;
    }
    int runs = argc >= 3 ? _wtoi(argv[2]) : 5;
    wchar_t self[MAX_PATH];
    GetModuleFileNameW(nullptr, self, MAX_PATH);
    std::wstring bare = std::wstring(L"\"") + self + L"\" bare";
    std::wstring agent = std::wstring(L"\"") + argv[1] + L"\" -agent";
    std::vector<double> bareTimes, agentTimes;
    for (int run = 0; run < runs; ++run) {
        double b = TimeToIcon(bare);
        double a = TimeToIcon(agent);
        if (b < 0 || a < 0) {
            fprintf(stderr, "run %d: no icon from the %s program within %.0f s\n", run + 1, b < 0 ? "bare" : "suite's",
                    kLimit);
            return 1;
        }
        bareTimes.push_back(b);
        agentTimes.push_back(a);
    }
    Report("bare program, NIM_ADD", bareTimes);
    Report("Tavrix.exe -agent", agentTimes);
    std::sort(bareTimes.begin(), bareTimes.end());
    std::sort(agentTimes.begin(), agentTimes.end());
    printf("ratio of the medians (Tavrix / bare): %.2f\n", agentTimes[runs / 2] / bareTimes[runs / 2]);
    return 0;
}
