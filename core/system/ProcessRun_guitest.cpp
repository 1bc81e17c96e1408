// Tests of programs run to their end, the threaded wait with a window whose timer must go on.
#include "core/system/ProcessRun.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <cstdlib>
#include <cwchar>
#include <string>

using namespace Velmorak;

namespace {

const char kEventVariable[] = "VELMORAK_RUNPROCESS_EVENT";

std::wstring OwnProgram()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    return path;
}

// A message-only window whose timer counts its ticks and, at the fifth, lets the child end.
struct CTimerWindow {
    static LRESULT CALLBACK Proc(HWND window, UINT message, WPARAM w, LPARAM l)
    {
        if (message == WM_TIMER && ++s_ticks == 5)
            SetEvent(s_release);
        return DefWindowProcW(window, message, w, l);
    }
    CTimerWindow()
    {
        WNDCLASSW wc = {};
        wc.lpfnWndProc = Proc;
        wc.hInstance = GetModuleHandleW(nullptr);
        wc.lpszClassName = L"Velmorak.ProcessRunTest";
        RegisterClassW(&wc);
        m_window = CreateWindowW(wc.lpszClassName, L"timer", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr,
                                 wc.hInstance, nullptr);
        SetTimer(m_window, 1, 20, nullptr);
    }
    ~CTimerWindow()
    {
        KillTimer(m_window, 1);
        DestroyWindow(m_window);
    }
    HWND m_window;
    static int s_ticks;
    static HANDLE s_release;
};
int CTimerWindow::s_ticks = 0;
HANDLE CTimerWindow::s_release = nullptr;

} // namespace

// A program that cannot start, and one named without quotes, which is not started either.
TEST(ProcessRun, ProgramThatDoesNotStart)
{
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded" : "plain");
        DWORD exitCode = 7;
        EXPECT_EQ(RunProcessAndWait(L"C:\\no\\such\\program.exe", CProcessRunOptions(), &exitCode, threaded), 1);
        EXPECT_EQ(exitCode, 0u);
    }
    EXPECT_EQ(RunProcessAndWait(L"", CProcessRunOptions(), nullptr, false), 1);
    // a program that exists, named without quotes: the system would try the heads of its path
    // first, so it is not started at all
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    const std::wstring unquoted = std::wstring(system) + L"\\cmd.exe /c exit 7";
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded, unquoted" : "plain, unquoted");
        DWORD exitCode = 9;
        EXPECT_EQ(RunProcessAndWait(unquoted.c_str(), CProcessRunOptions(), &exitCode, threaded), 1);
        EXPECT_EQ(exitCode, 0u);
    }
}

TEST(ProcessRun, ExitCodeComesBack)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    std::wstring command = L"\"" + std::wstring(system) + L"\\cmd.exe\" /c exit 7";
    CProcessRunOptions hidden;
    hidden.hidden = true;
    hidden.workingDirectory = L"C:/";
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded" : "plain");
        DWORD exitCode = 0;
        EXPECT_EQ(RunProcessAndWait(command.c_str(), hidden, &exitCode, threaded), 0);
        EXPECT_EQ(exitCode, 7u);
    }
}

TEST(ProcessRun, WindowsGoOnWhileTheThreadedWaitRuns)
{
    // The child ends only when the parent's timer has ticked five times, so it ends at all only
    // when the waiting thread dispatches its messages.
    wchar_t name[64];
    swprintf(name, 64, L"VelmorakRunProcessTest%lu", GetCurrentProcessId());
    CTimerWindow::s_release = CreateEventW(nullptr, TRUE, FALSE, name);
    ASSERT_NE(CTimerWindow::s_release, nullptr);
    SetEnvironmentVariableW(L"VELMORAK_RUNPROCESS_EVENT", name);
    CTimerWindow window;
    ASSERT_NE(window.m_window, nullptr);
    std::wstring command = L"\"" + OwnProgram() +
                           L"\" --gtest_filter=ProcessRunChild.DISABLED_WaitForParent --gtest_also_run_disabled_tests";
    DWORD exitCode = 99;
    EXPECT_EQ(RunProcessAndWait(command.c_str(), CProcessRunOptions(), &exitCode, true), 0);
    EXPECT_EQ(exitCode, 0u);   // released, not timed out
    EXPECT_GE(CTimerWindow::s_ticks, 5);
    SetEnvironmentVariableW(L"VELMORAK_RUNPROCESS_EVENT", nullptr);
    CloseHandle(CTimerWindow::s_release);
}

TEST(ProcessRun, WaitEndsAtTheLimit)
{
    // A program that hangs must not hold the caller for good: the wait gives up at the limit in
    // both forms, answers exit code 0 and leaves the program running.
    wchar_t name[64];
    swprintf(name, 64, L"VelmorakRunProcessLimit%lu", GetCurrentProcessId());
    HANDLE release = CreateEventW(nullptr, TRUE, FALSE, name);
    ASSERT_NE(release, nullptr);
    SetEnvironmentVariableW(L"VELMORAK_RUNPROCESS_EVENT", name);
    std::wstring command = L"\"" + OwnProgram() +
                           L"\" --gtest_filter=ProcessRunChild.DISABLED_WaitForParent --gtest_also_run_disabled_tests";
    CProcessRunOptions options;
    options.hidden = true;
    options.waitLimit = 200;
    for (bool threaded : {false, true}) {
        SCOPED_TRACE(threaded ? "threaded" : "plain");
        DWORD exitCode = 99;
        EXPECT_EQ(RunProcessAndWait(command.c_str(), options, &exitCode, threaded), RESULT_TIME_OUT);
        EXPECT_EQ(exitCode, 0u);
    }
    SetEvent(release);   // the children end well
    SetEnvironmentVariableW(L"VELMORAK_RUNPROCESS_EVENT", nullptr);
    CloseHandle(release);
}

// The child of the tests above: ends well when the parent releases it, badly after 60 s.
TEST(ProcessRunChild, DISABLED_WaitForParent)
{
    const char* name = getenv(kEventVariable);
    ASSERT_NE(name, nullptr);
    HANDLE release = OpenEventA(SYNCHRONIZE, FALSE, name);
    ASSERT_NE(release, nullptr);
    EXPECT_EQ(WaitForSingleObject(release, 60000), WAIT_OBJECT_0);
    CloseHandle(release);
}
