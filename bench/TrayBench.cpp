// From the start of a program to its icon in the notification area: the suite's resident agent
// (Tavrix.exe -agent) against a bare program that adds one icon (this program started as
// "bare"), alternately in one run under Wine. The same watch serves both programs; an icon
// counts as shown once Wine's shell shows it, in whichever tray the display has:
//  - an X tray (a desktop's notification area) or, without one, Wine's own "Wine System Tray"
//    window: each icon is a window of the class "__winex11_tray_icon", top-level or a child of
//    that window;
//  - the taskbar of a Wine desktop (explorer /desktop): the icons are drawn into the taskbar
//    window ("Shell_TrayWnd"), and each icon added gives it a tooltip tool, in a tooltip window
//    it owns. These tools are never taken back when an icon goes, so they tell only that a new
//    icon came.
//
//   tray_bench <Tavrix.exe> [runs]   prints per program the best and the median milliseconds,
//                                    then the ratio of the medians
//   tray_bench bare                  adds an icon and keeps it until WM_QUIT
#include "bench/BenchTiming.h"
#include <windows.h>
#include <commctrl.h>
#include <shellapi.h>
#include <algorithm>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

using Velmorak::Bench::Now;

namespace {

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

// What the trays show at one moment.
struct CTrayIcons {
    int windows = 0; // icon windows of an X tray or of Wine's own tray window
    int tools = 0;   // tooltip tools of a desktop's taskbar: one more for every icon added

    bool HasNewIcon(const CTrayIcons& before) const { return windows > before.windows || tools > before.tools; }
};

bool IsClass(HWND window, const wchar_t* name)
{
    wchar_t found[64] = {};
    GetClassNameW(window, found, 64);
    return wcscmp(found, name) == 0;
}

BOOL CALLBACK CountIconWindow(HWND window, LPARAM icons)
{
    if (IsClass(window, L"__winex11_tray_icon"))
        ++reinterpret_cast<CTrayIcons*>(icons)->windows;
    return TRUE;
}

BOOL CALLBACK CountIconsOf(HWND window, LPARAM icons)
{
    CountIconWindow(window, icons);
    EnumChildWindows(window, CountIconWindow, icons);
    // TTM_GETTOOLCOUNT carries no pointer: it may be sent to another process's window
    HWND owner = GetWindow(window, GW_OWNER);
    if (owner && IsClass(window, TOOLTIPS_CLASSW) && IsClass(owner, L"Shell_TrayWnd")) {
        DWORD_PTR count = 0;
        if (SendMessageTimeoutW(window, TTM_GETTOOLCOUNT, 0, 0, SMTO_ABORTIFHUNG, 1000, &count))
            reinterpret_cast<CTrayIcons*>(icons)->tools += int(count);
    }
    return TRUE;
}

CTrayIcons CountIcons()
{
    CTrayIcons icons;
    EnumWindows(CountIconsOf, reinterpret_cast<LPARAM>(&icons));
    return icons;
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
    const CTrayIcons before = CountIcons();
    std::vector<wchar_t> line(commandLine.begin(), commandLine.end());
    line.push_back(0);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    double start = Now();
    if (!CreateProcessW(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    bool shown = WaitFor([&] { return CountIcons().HasNewIcon(before); }, kLimit);
    double seconds = Now() - start;
    // Both end their message loop on WM_QUIT and remove their icon.
    PostThreadMessageW(pi.dwThreadId, WM_QUIT, 0, 0);
    if (WaitForSingleObject(pi.hProcess, 15000) != WAIT_OBJECT_0)
        TerminateProcess(pi.hProcess, 1);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    // the icon windows go with the icons; a taskbar keeps its tools
    WaitFor([&] { return CountIcons().windows <= before.windows; }, 10.0);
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
