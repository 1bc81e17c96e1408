// Test support: shell command lines run on the host (Wine starts Unix programs), for the
// servers and the signing tool the update's tests need.
#pragma once
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPatience.h"
#include <windows.h>
#include <string>

namespace Velmorak {
namespace HostCommand {

// The host's path of a Windows path; empty outside Wine.
inline std::string UnixPath(const TStrW& path)
{
    TStrW system(path);
    return TestDriveDetail::UnixPathOf(system.Replace(L'/', L'\\'));
}

// Starts "sh -c line" without waiting. The line travels inside double quotes on a Windows
// command line, so it holds neither a double quote nor a backslash.
inline bool Start(const std::string& line)
{
    if (line.find_first_of("\"\\") != std::string::npos)
        return false;
    // the system's programs (Debian's python3 with its modules), whatever the caller's PATH
    const std::string script = "PATH=/usr/bin:/bin:/usr/sbin:/sbin; export PATH; " + line;
    std::wstring command = L"\"Z:\\bin\\sh\" -c \"" + std::wstring(script.begin(), script.end()) + L"\"";
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW | DETACHED_PROCESS, nullptr,
                        nullptr, &startup, &process))
        return false;
    // a Unix program comes without handles to wait on: callers wait for a file it writes
    if (process.hThread)
        CloseHandle(process.hThread);
    if (process.hProcess)
        CloseHandle(process.hProcess);
    return true;
}

// Waits until the file exists; false after the wait.
inline bool WaitForFile(const TStrW& path, DWORD waitMs)
{
    TStrW system(path);
    system.Replace(L'/', L'\\');
    const DWORD start = GetTickCount();
    while (GetFileAttributesW(system) == INVALID_FILE_ATTRIBUTES) {
        if (GetTickCount() - start > TestPatience(waitMs))
            return false;
        Sleep(10);
    }
    return true;
}

// Runs the line and waits for it; true when it ended with status 0.
inline bool Run(const std::string& line)
{
    CTestFolder control;
    const std::string answer = UnixPath(control / L"answer");
    if (answer.empty())
        return false;
    if (!Start("{ " + line + "; } >/dev/null 2>&1; echo $? >'" + answer + ".new'; mv '" + answer + ".new' '" +
               answer + "'"))
        return false;
    if (!WaitForFile(control / L"answer", 60000))
        return false;
    char text[8] = {};
    TStrW system = control / L"answer";
    HANDLE file = CreateFileW(system.Replace(L'/', L'\\'), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0,
                              nullptr);
    DWORD got = 0;
    if (file != INVALID_HANDLE_VALUE) {
        (void)ReadFile(file, text, sizeof(text) - 1, &got, nullptr);
        CloseHandle(file);
    }
    return got > 0 && text[0] == '0';
}

} // namespace HostCommand
} // namespace Velmorak
