// Stand-in for the program files of Word, Excel, PowerPoint, Access and Outlook: only its
// version resource matters. Started with "-running <marker>" it plays an application the user
// has open: it writes the unsaved-document marker, signals that it is ready and waits until
// told to stop.
#include "standins/office/OfficeIds.h"
#include <windows.h>
#include <shellapi.h>
#include <cwchar>

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int count = 0;
    LPWSTR* args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count < 3 || wcscmp(args[1], L"-running") != 0)
        return 0;
    HANDLE marker = CreateFileW(args[2], GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (marker == INVALID_HANDLE_VALUE)
        return 2;
    DWORD done = 0;
    WriteFile(marker, "unsaved", 7, &done, nullptr);
    CloseHandle(marker);
    HANDLE stop = CreateEventW(nullptr, TRUE, FALSE, OfficeStandin::kStopEvent);
    HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, OfficeStandin::kReadyEvent);
    SetEvent(ready);
    // bounded, so that a test that failed half-way leaves no program behind for long
    WaitForSingleObject(stop, 120000);
    CloseHandle(ready);
    CloseHandle(stop);
    LocalFree(args);
    return 0;
}
