// Stand-in for the engine's set-up program "kryvolsetup.exe" that a portable safe carries: it
// only records that it ran, with its arguments, in the file named by KRYVOLSETUP_STANDIN_LOG (one
// line per run, UTF-8), and ends with 0.
#include <windows.h>
#include <string>

int wmain(int argc, wchar_t** argv)
{
    wchar_t log[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"KRYVOLSETUP_STANDIN_LOG", log, MAX_PATH);
    if (!n || n >= MAX_PATH)
        return 0;
    std::wstring line = L"ran";
    for (int i = 1; i < argc; ++i)
        line += std::wstring(L" ") + argv[i];
    line += L"\n";
    const int size = WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, line.data(), int(line.size()), &bytes[0], size, nullptr, nullptr);
    HANDLE file = CreateFileW(log, FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_ALWAYS, 0, nullptr);
    if (file != INVALID_HANDLE_VALUE) {
        DWORD written = 0;
        WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr);
        CloseHandle(file);
    }
    return 0;
}
