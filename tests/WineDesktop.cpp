// Starts the desktop of a Wine session before its tests create windows, and keeps it in use while
// they run (scripts/ctest-under-wine.sh runs it in each prefix, right after the prefix's server).
//   wine_desktop          starts explorer.exe /desktop, waits until it answers, checks that a
//                         window can be made, starts the keeper; exit status 0 when all holds
//   wine_desktop --keep EVENT
//                         the keeper: a user of the desktop until the desktop's process ends;
//                         sets the inherited event EVENT (a handle value) once it is one
//   wine_desktop --check  exit status 0 when a process manages the session's desktop and a
//                         keeper of it runs (the ctest entry pipeline.desktop_kept)
//
// Wine makes the desktop lazily: the first process that asks for a window starts
// "explorer.exe /desktop" and waits at most 10 s for it to answer, then goes on without it.
// Under qemu that start takes 5 s on a quiet machine and 24 s beside a CPU hog, while the first
// tests of the run start their windows: in two loaded runs no process of such a session could
// make any window, from the first test on. Started here and waited for, the desktop has
// answered before any test asks for it. It also closes one second after its last user process
// has ended, so that between two tests the next window would start it afresh: the keeper stays
// one of its users.
#include <windows.h>
#include <tlhelp32.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <cwchar>

namespace {

// a last guard against a hang only: the wait ends when explorer answers
const DWORD kDesktopGuardMs = 600000;

void Fail(const char* what, DWORD error)
{
    std::fprintf(stderr, "wine_desktop: %s (error %lu)\n", what, static_cast<unsigned long>(error));
}

bool StartProcess(const wchar_t* program, const wchar_t* arguments, const wchar_t* folder, bool inherit,
                  PROCESS_INFORMATION& pi)
{
    wchar_t command[2 * MAX_PATH + 32];
    if (_snwprintf(command, sizeof(command) / sizeof(command[0]), L"\"%ls\" %ls", program, arguments) < 0)
        return false;
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    // no standard handles: a reader of the pipe that started the session would wait for them
    si.dwFlags = STARTF_USESTDHANDLES;
    return CreateProcessW(program, command, nullptr, nullptr, inherit ? TRUE : FALSE, DETACHED_PROCESS, nullptr,
                          folder, &si, &pi) != FALSE;
}

// The process that manages the desktop window, 0 when no process does.
DWORD DesktopOwner()
{
    DWORD owner = 0;
    (void)GetWindowThreadProcessId(GetDesktopWindow(), &owner);   // 0 stays 0 on failure
    return owner;
}

int Keep(const char* eventValue)
{
    HANDLE owner = OpenProcess(SYNCHRONIZE, FALSE, DesktopOwner());
    if (!owner) {
        Fail("the keeper finds no desktop process to wait for", GetLastError());
        return 1;
    }
    // a user of the desktop since its user32 connected to it, before main
    HANDLE isUser = reinterpret_cast<HANDLE>(static_cast<uintptr_t>(std::strtoull(eventValue, nullptr, 10)));
    if (!SetEvent(isUser)) {
        Fail("the keeper cannot tell its starter", GetLastError());
        CloseHandle(owner);
        return 1;
    }
    CloseHandle(isUser);
    // killed with the session's server at the end of the run, or ends with the desktop
    (void)WaitForSingleObject(owner, INFINITE);
    CloseHandle(owner);
    return 0;
}

// True when another process of this program runs in the session: the starter has ended before
// the tests began, so that is the keeper.
bool KeeperRuns()
{
    wchar_t self[MAX_PATH];
    const DWORD length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return false;
    const wchar_t* name = wcsrchr(self, L'\\');
    name = name ? name + 1 : self;
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return false;
    bool found = false;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot, &entry); more && !found; more = Process32NextW(snapshot, &entry))
        found = entry.th32ProcessID != GetCurrentProcessId() && _wcsicmp(entry.szExeFile, name) == 0;
    CloseHandle(snapshot);
    return found;
}

int Check()
{
    const DWORD owner = DesktopOwner();
    if (owner == 0) {
        Fail("no process manages the desktop window", 0);
        return 1;
    }
    if (!KeeperRuns()) {
        Fail("no keeper runs: the desktop was not started before the tests, and may close between two", 0);
        return 1;
    }
    std::printf("wine_desktop: the desktop of process %lu is kept\n", static_cast<unsigned long>(owner));
    return 0;
}

int Start()
{
    wchar_t windows[MAX_PATH], explorer[MAX_PATH], self[MAX_PATH];
    UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH || _snwprintf(explorer, MAX_PATH, L"%ls\\explorer.exe", windows) < 0) {
        Fail("no Windows folder", GetLastError());
        return 1;
    }
    length = GetModuleFileNameW(nullptr, self, MAX_PATH);
    if (length == 0 || length >= MAX_PATH) {
        Fail("cannot name its own program", GetLastError());
        return 1;
    }
    const DWORD started = GetTickCount();
    PROCESS_INFORMATION desktop = {};
    if (!StartProcess(explorer, L"/desktop", windows, false, desktop)) {
        Fail("cannot start explorer.exe /desktop", GetLastError());
        return 1;
    }
    CloseHandle(desktop.hThread);
    // Input idle comes once explorer waits for messages, after it made the desktop window. An
    // explorer that finds a desktop managed already ends instead: the owner is checked below.
    DWORD waited = WaitForInputIdle(desktop.hProcess, kDesktopGuardMs);
    if (waited == WAIT_FAILED && WaitForSingleObject(desktop.hProcess, 0) == WAIT_OBJECT_0)
        waited = 0;   // ended at once: another explorer manages this desktop
    CloseHandle(desktop.hProcess);
    if (waited != 0) {
        Fail(waited == WAIT_TIMEOUT ? "explorer.exe /desktop did not answer" : "cannot wait for explorer.exe",
             waited == WAIT_TIMEOUT ? 0 : GetLastError());
        return 1;
    }
    const DWORD owner = DesktopOwner();
    if (owner == 0) {
        Fail("no process manages the desktop window", 0);
        return 1;
    }
    HWND probe = CreateWindowExW(0, L"STATIC", nullptr, WS_POPUP, 0, 0, 1, 1, nullptr, nullptr, nullptr, nullptr);
    if (!probe) {
        Fail("no window can be made on the desktop", GetLastError());
        return 1;
    }
    DestroyWindow(probe);
    // The desktop closes a second after its last user has gone: this process stays one until the
    // keeper has become one.
    SECURITY_ATTRIBUTES inheritable = { sizeof(inheritable), nullptr, TRUE };
    HANDLE isUser = CreateEventW(&inheritable, TRUE, FALSE, nullptr);
    if (!isUser) {
        Fail("cannot make an event", GetLastError());
        return 1;
    }
    wchar_t arguments[64];
    // fits: the switch and at most 20 digits
    (void)_snwprintf(arguments, 64, L"--keep %llu", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(isUser)));
    PROCESS_INFORMATION keeper = {};
    if (!StartProcess(self, arguments, windows, true, keeper)) {
        Fail("cannot start the keeper", GetLastError());
        CloseHandle(isUser);
        return 1;
    }
    CloseHandle(keeper.hThread);
    const HANDLE keeperWaits[] = { isUser, keeper.hProcess };
    waited = WaitForMultipleObjects(2, keeperWaits, FALSE, kDesktopGuardMs);
    CloseHandle(keeper.hProcess);
    CloseHandle(isUser);
    if (waited != WAIT_OBJECT_0) {
        Fail(waited == WAIT_OBJECT_0 + 1 ? "the keeper ended" : "the keeper did not start", 0);
        return 1;
    }
    std::printf("wine_desktop: the desktop of process %lu answers, %lu ms after its start\n",
                static_cast<unsigned long>(owner), static_cast<unsigned long>(GetTickCount() - started));
    return 0;
}

}   // namespace

int main(int argc, char** argv)
{
    if (argc == 3 && std::strcmp(argv[1], "--keep") == 0)
        return Keep(argv[2]);
    if (argc == 2 && std::strcmp(argv[1], "--check") == 0)
        return Check();
    if (argc != 1) {
        std::fprintf(stderr, "usage: wine_desktop [--keep EVENT | --check]\n");
        return 2;
    }
    return Start();
}
