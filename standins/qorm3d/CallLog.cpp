// The call log: the file stays open while its name stays the same, and every line is one
// append, so a log survives a crash and a reader sees whole lines.
#include "standins/qorm3d/CallLog.h"
#include <cstdarg>
#include <cstdio>
#include <cwchar>

namespace Qorm::Standin {

namespace {

CRITICAL_SECTION* LogLock()
{
    static CRITICAL_SECTION* lock = [] {
        static CRITICAL_SECTION section;
        InitializeCriticalSection(&section);
        return &section;
    }();
    return lock;
}

wchar_t s_openPath[MAX_PATH] = {};
HANDLE s_file = INVALID_HANDLE_VALUE;

} // namespace

void LogCall(const char* format, ...)
{
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetEnvironmentVariableW(L"QORM3D_CALL_LOG", path, MAX_PATH);
    if (n == 0 || n >= MAX_PATH)
        return;
    char line[1024];
    va_list args;
    va_start(args, format);
    int length = vsnprintf(line, sizeof(line) - 1, format, args);
    va_end(args);
    if (length < 0)
        return;
    if (length > int(sizeof(line)) - 2)
        length = int(sizeof(line)) - 2;
    line[length++] = '\n';
    EnterCriticalSection(LogLock());
    if (s_file == INVALID_HANDLE_VALUE || wcscmp(path, s_openPath) != 0) {
        if (s_file != INVALID_HANDLE_VALUE)
            CloseHandle(s_file);
        s_file = CreateFileW(path, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        wcscpy(s_openPath, s_file != INVALID_HANDLE_VALUE ? path : L"");
    }
    if (s_file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(s_file, line, DWORD(length), &written, nullptr);
    }
    LeaveCriticalSection(LogLock());
}

void CloseCallLog()
{
    EnterCriticalSection(LogLock());
    if (s_file != INVALID_HANDLE_VALUE)
        CloseHandle(s_file);
    s_file = INVALID_HANDLE_VALUE;
    s_openPath[0] = 0;
    LeaveCriticalSection(LogLock());
}

} // namespace Qorm::Standin
