// Stand-in for the separately installed anti-spyware program, Tolvex Anti-Spyware 2006
// ("tolvex2006.exe"): the suite only finds and starts it, so it shows a window that says what it
// is and ends when that is closed. With TOLVEX_STANDIN_STARTED naming an event it only sets that
// event and ends, so that a test can see that the suite started it.
#include <windows.h>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int)
{
    wchar_t name[MAX_PATH] = {};
    DWORD length = GetEnvironmentVariableW(L"TOLVEX_STANDIN_STARTED", name, MAX_PATH);
    if (length && length < MAX_PATH) {
        HANDLE started = OpenEventW(EVENT_MODIFY_STATE, FALSE, name);
        if (started) {
            SetEvent(started);
            CloseHandle(started);
        }
        return 0;
    }
    MessageBoxW(nullptr, L"Tolvex Anti-Spyware 2006 (stand-in): this build has no scan engine.",
                L"Tolvex Anti-Spyware 2006", MB_OK | MB_ICONINFORMATION);
    return 0;
}
