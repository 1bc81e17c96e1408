// Stand-in for the programs the product update runs: the update's setup program and, copied
// into the system folder as msiexec.exe, Windows Installer. It appends one line to the file
// named by the environment variable VELMORAK_RECORDING_SETUP_LOG (UTF-16LE, no byte-order
// mark): its own file name, a tab, its command line after the program, a tab, its working
// folder. It ends with the number in VELMORAK_RECORDING_SETUP_EXIT_<file name without extension,
// in capitals> (0 without one). With VELMORAK_RECORDING_SETUP_COPY naming a folder, it also
// leaves there a copy of the very file that runs, under its own name, and beside it
// "<name>.path" with that file's full path (UTF-16LE): what a test hashes is what ran.
#include <windows.h>
#include <cwchar>
#include <cwctype>
#include <string>

namespace {

std::wstring Environment(const std::wstring& name)
{
    wchar_t value[1024];
    const DWORD length = GetEnvironmentVariableW(name.c_str(), value, 1024);
    return length > 0 && length < 1024 ? std::wstring(value, length) : std::wstring();
}

// The command line without the program, as the program received it.
std::wstring Arguments()
{
    const wchar_t* line = GetCommandLineW();
    if (*line == L'"') {
        line = wcschr(line + 1, L'"');
        line = line ? line + 1 : L"";
    } else {
        while (*line && *line != L' ' && *line != L'\t')
            ++line;
    }
    while (*line == L' ' || *line == L'\t')
        ++line;
    return line;
}

} // namespace

int wmain()
{
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    const wchar_t* slash = wcsrchr(module, L'\\');
    std::wstring name = slash ? slash + 1 : module;
    wchar_t folder[MAX_PATH] = {};
    GetCurrentDirectoryW(MAX_PATH, folder);
    const std::wstring log = Environment(L"VELMORAK_RECORDING_SETUP_LOG");
    if (!log.empty()) {
        const std::wstring line = name + L"\t" + Arguments() + L"\t" + folder + L"\r\n";
        HANDLE file = CreateFileW(log.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, line.data(), DWORD(line.size() * sizeof(wchar_t)), &written, nullptr);
            CloseHandle(file);
        }
    }
    const std::wstring copy = Environment(L"VELMORAK_RECORDING_SETUP_COPY");
    if (!copy.empty()) {
        const std::wstring folder = copy.back() == L'\\' ? copy : copy + L"\\";
        CopyFileW(module, (folder + name).c_str(), FALSE);
        HANDLE file = CreateFileW((folder + name + L".path").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, module, DWORD(wcslen(module) * sizeof(wchar_t)), &written, nullptr);
            CloseHandle(file);
        }
    }
    std::wstring base = name.substr(0, name.rfind(L'.'));
    for (wchar_t& c : base)
        c = wchar_t(towupper(c));
    const std::wstring code = Environment(L"VELMORAK_RECORDING_SETUP_EXIT_" + base);
    return code.empty() ? 0 : _wtoi(code.c_str());
}
