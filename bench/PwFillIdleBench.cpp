// The form-fill agent's CPU time while nothing happens, for bench/run-pwfill-idle.sh: the real
// PwFillAgent.exe watching three idle browser windows of the stand-in browser (registered for
// the ShellWindows class while the benchmark runs), against a bare GetMessage loop, both over
// the same seconds of one run.
//   pwfill_idle_bench <agent> <stand-in browser library> <seconds>
//       serves the agent's station, starts the agent and the bare loop, prints their CPU times
//       and the ratio (agent / bare loop);
//   pwfill_idle_bench bare
//       the bare loop: GetMessage and DispatchMessage until WM_QUIT.
#include "core/ipc/IPCStation.h"
#include "formfill/protocol/FormFillNames.h"
#include <windows.h>
#include <cstdio>
#include <string>

using namespace Velmorak;

namespace {

const wchar_t kShellWindowsServer[] =
    L"Software\\Classes\\CLSID\\{9BA05972-F6A8-11CF-A442-00A0C90A8F39}\\InprocServer32";

std::string ReadAll(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                              nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD done = 0;
    while (ReadFile(file, buffer, sizeof buffer, &done, nullptr) && done)
        bytes.append(buffer, done);
    CloseHandle(file);
    return bytes;
}

bool WriteAll(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD done = 0;
    const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &done, nullptr) && done == bytes.size();
    CloseHandle(file);
    return ok;
}

// CPU time (kernel and user) of a process in milliseconds.
double CpuMilliseconds(HANDLE process)
{
    FILETIME created, exited, kernel, user;
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    const auto value = [](const FILETIME& t) { return (uint64_t(t.dwHighDateTime) << 32) | t.dwLowDateTime; };
    return double(value(kernel) + value(user)) / 10000.0;
}

void Pump(DWORD milliseconds)
{
    const DWORD start = GetTickCount();
    while (GetTickCount() - start < milliseconds) {
        MsgWaitForMultipleObjects(0, nullptr, FALSE, 50, QS_ALLINPUT);
        MSG msg;
        while (PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE))
            DispatchMessageW(&msg);
    }
}

PROCESS_INFORMATION Start(const std::wstring& program, const std::wstring& arguments)
{
    std::wstring command = L"\"" + program + L"\"" + (arguments.empty() ? L"" : L" " + arguments);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        pi.hProcess = nullptr;
    return pi;
}

void End(PROCESS_INFORMATION& pi)
{
    if (!pi.hProcess)
        return;
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 5000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

int Run(const std::wstring& agentPath, const std::wstring& standin, int seconds)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring folder = std::wstring(temp) + L"pwfill_idle_bench." + std::to_wstring(GetCurrentProcessId());
    CreateDirectoryW(folder.c_str(), nullptr);
    const std::wstring page = folder + L"\\login.html", script = folder + L"\\script.txt",
                       result = folder + L"\\result.txt";
    WriteAll(page, "<html><head><title>Log in</title></head><body><form method=post><input type=\"text\" "
                   "name=\"user\"><input type=\"password\" name=\"pass\"></form></body></html>");
    std::string lines;
    for (int i = 1; i <= 3; ++i) {
        const std::string name = "w" + std::to_string(i), address = "http://h" + std::to_string(i) + "/login";
        std::string pagePath(page.begin(), page.end());
        lines += "open\t" + name + "\t" + address + "\t" + pagePath + "\ncomplete\t" + name + "\n";
    }
    WriteAll(script, lines);
    SetEnvironmentVariableW(L"VELMORAK_IEBROWSER_SCRIPT", script.c_str());
    SetEnvironmentVariableW(L"VELMORAK_IEBROWSER_RESULT", result.c_str());

    // the stand-in browser for the agent's collection; the system's entry is put back at the end
    HKEY key = nullptr;
    if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, kShellWindowsServer, 0, nullptr, 0, KEY_QUERY_VALUE | KEY_SET_VALUE,
                        nullptr, &key, nullptr)) {
        fprintf(stderr, "pwfill_idle_bench: cannot register the stand-in browser\n");
        return 1;
    }
    wchar_t old[MAX_PATH] = {};
    DWORD type = 0, size = sizeof(old) - sizeof(wchar_t);
    const bool hadOld = !RegQueryValueExW(key, nullptr, nullptr, &type, reinterpret_cast<BYTE*>(old), &size) &&
                        type == REG_SZ;
    RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(standin.c_str()),
                   DWORD((standin.size() + 1) * 2));

    // the agent serves only the program that started it, and only while that has a station
    CIPCStation station;
    int code = 0;
    if (station.Create(PWFILLAGENT_STATION, true) != 0) {
        fprintf(stderr, "pwfill_idle_bench: cannot open the station\n");
        code = 1;
    }
    PROCESS_INFORMATION agent = {}, bare = {};
    if (!code) {
        agent = Start(agentPath, L"");
        const DWORD start = GetTickCount();
        while (agent.hProcess && ReadAll(result).find("\ndone\n") == std::string::npos &&
               GetTickCount() - start < 60000 && WaitForSingleObject(agent.hProcess, 0) == WAIT_TIMEOUT)
            Pump(50);
        if (!agent.hProcess || ReadAll(result).find("\ndone\n") == std::string::npos) {
            fprintf(stderr, "pwfill_idle_bench: the agent did not watch the three browsers\n");
            code = 1;
        }
    }
    if (!code) {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        bare = Start(self, L"bare");
        Pump(1000); // both have started and settled
        const double agentBefore = CpuMilliseconds(agent.hProcess), bareBefore = CpuMilliseconds(bare.hProcess);
        Pump(DWORD(seconds) * 1000);
        const double agentCpu = CpuMilliseconds(agent.hProcess) - agentBefore,
                     bareCpu = CpuMilliseconds(bare.hProcess) - bareBefore;
        // a clock tick (about 16 ms) is the least CPU time Windows tells
        const double floor = bareCpu > 15.6 ? bareCpu : 15.6;
        printf("pwfill-idle seconds %d agent-cpu-ms %.1f bare-loop-cpu-ms %.1f ratio %.2f\n", seconds, agentCpu,
               bareCpu, (agentCpu > 15.6 ? agentCpu : 15.6) / floor);
    }
    End(bare);
    End(agent);
    (void)station.Close();
    if (hadOld)
        RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(old), DWORD((wcslen(old) + 1) * 2));
    RegCloseKey(key);
    DeleteFileW(page.c_str());
    DeleteFileW(script.c_str());
    DeleteFileW(result.c_str());
    RemoveDirectoryW(folder.c_str());
    return code;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc == 2 && std::wstring(argv[1]) == L"bare") {
        MSG msg;
        while (GetMessageW(&msg, nullptr, 0, 0) > 0)
            DispatchMessageW(&msg);
        return 0;
    }
    if (argc != 4) {
        fprintf(stderr, "usage: pwfill_idle_bench <agent> <stand-in browser library> <seconds>\n");
        return 2;
    }
    return Run(argv[1], argv[2], _wtoi(argv[3]) > 0 ? _wtoi(argv[3]) : 10);
}
