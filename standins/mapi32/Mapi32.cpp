// Stand-in for Simple MAPI's "mapi32.dll", for Wine only: MAPISendDocuments writes what it was
// given, one argument a line, into the file named by VELMORAK_MAPI_LOG, then a line with its own
// module path, and answers the number in VELMORAK_MAPI_RESULT (0 when unset).
#include <windows.h>
#include <cstdio>
#include <cstdlib>

namespace {

HMODULE g_module = nullptr;

} // namespace

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID)
{
    if (reason == DLL_PROCESS_ATTACH)
        g_module = instance;
    return TRUE;
}

extern "C" ULONG WINAPI MAPISendDocuments(ULONG_PTR uiParam, LPSTR delimiter, LPSTR paths, LPSTR names, ULONG reserved)
{
    char log[MAX_PATH] = {};
    if (GetEnvironmentVariableA("VELMORAK_MAPI_LOG", log, MAX_PATH) - 1 < MAX_PATH - 1) {
        HANDLE file = CreateFileA(log, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            char self[MAX_PATH] = {};
            GetModuleFileNameA(g_module, self, MAX_PATH);
            char numbers[2][32];
            std::snprintf(numbers[0], sizeof(numbers[0]), "%lu", static_cast<unsigned long>(uiParam));
            std::snprintf(numbers[1], sizeof(numbers[1]), "%lu", static_cast<unsigned long>(reserved));
            const char* lines[] = {numbers[0], delimiter ? delimiter : "(null)", paths ? paths : "(null)",
                                   names ? names : "(null)", numbers[1], self};
            for (const char* line : lines) {
                DWORD written = 0;
                WriteFile(file, line, DWORD(lstrlenA(line)), &written, nullptr);
                WriteFile(file, "\n", 1, &written, nullptr);
            }
            CloseHandle(file);
        }
    }
    char answer[32] = {};
    if (GetEnvironmentVariableA("VELMORAK_MAPI_RESULT", answer, sizeof(answer)) == 0)
        return 0;
    return static_cast<ULONG>(std::strtoul(answer, nullptr, 10));
}
