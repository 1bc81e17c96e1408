// Test support: a second process started beside the test program, a message pump that waits for
// a condition, and the station window a process opened.
#pragma once
#include "core/containers/Array.h"
#include "core/testing/TestPatience.h"
#include "core/text/Str.h"
#include <windows.h>
#include <cwchar>
#include <functional>

namespace Velmorak {

// Dispatches this thread's messages until the condition holds or the time (stretched by the
// run's test patience) is up.
inline bool PumpUntil(const std::function<bool()>& condition, DWORD milliseconds = 15000)
{
    const DWORD start = GetTickCount(), limit = TestPatience(milliseconds);
    while (!condition()) {
        if (GetTickCount() - start > limit)
            return false;
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 10, QS_ALLINPUT);
    }
    return true;
}

// The window of a station's channel that belongs to a process; null when there is none.
template <class Station>
HWND StationWindowOf(Station& station, DWORD processId)
{
    TArray<HWND, HWND> windows;
    station.EnumerateStations(windows, false);
    for (HWND window : windows) {
        DWORD owner = 0;
        GetWindowThreadProcessId(window, &owner);
        if (owner == processId)
            return window;
    }
    return nullptr;
}

// A program of the test program's folder, or one at a full path ("Z:/..."), run
// with the arguments; waited for (5 s at most, then ended) when the object goes.
class CPeerProcess {
public:
    CPeerProcess(const wchar_t* program, const TStrW& arguments)
    {
        wchar_t path[MAX_PATH];
        if (wcschr(program, L':')) {
            lstrcpynW(path, program, MAX_PATH);
            for (wchar_t* c = path; *c; ++c)
                if (*c == L'/')
                    *c = L'\\';
        } else {
            GetModuleFileNameW(nullptr, path, MAX_PATH);
            wchar_t* slash = wcsrchr(path, L'\\');
            wcscpy(slash ? slash + 1 : path, program);
        }
        TStrW command = TStrW(L"\"") + path + L"\" " + arguments;
        STARTUPINFOW si = {};
        si.cb = sizeof(si);
        m_started = CreateProcessW(path, command.GetBuffer(command.GetLength() + 1), nullptr, nullptr, FALSE, 0,
                                   nullptr, nullptr, &si, &m_process) != FALSE;
    }
    ~CPeerProcess()
    {
        if (!m_started)
            return;
        if (WaitForSingleObject(m_process.hProcess, 5000) == WAIT_TIMEOUT)
            TerminateProcess(m_process.hProcess, 9);
        CloseHandle(m_process.hThread);
        CloseHandle(m_process.hProcess);
    }
    CPeerProcess(const CPeerProcess&) = delete;
    CPeerProcess& operator=(const CPeerProcess&) = delete;

    bool Started() const { return m_started; }
    DWORD Id() const { return m_process.dwProcessId; }
    HANDLE Handle() const { return m_started ? m_process.hProcess : nullptr; }
    DWORD ExitCode() const
    {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_process.hProcess, &code);
        return code;
    }
    bool Ended(DWORD milliseconds) const
    {
        return PumpUntil([&] { return WaitForSingleObject(m_process.hProcess, 0) == WAIT_OBJECT_0; }, milliseconds);
    }
    // Ends a process that would not end by itself, and waits for it.
    void Kill()
    {
        if (m_started && TerminateProcess(m_process.hProcess, 9))
            WaitForSingleObject(m_process.hProcess, 5000);
    }

private:
    PROCESS_INFORMATION m_process = {};
    bool m_started = false;
};

} // namespace Velmorak
