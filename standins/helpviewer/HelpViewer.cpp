// Stand-in for the Windows HTML help viewer "hh.exe", for the tests of the product's help: it
// shows nothing, writes the arguments it was started with (one a line, UTF-8, after their
// count) to "hh-record.txt" in its own folder, and then sets the event
// "Velmorak.HelpViewerStandIn.Started" when a test created it.
#include <windows.h>
#include <shellapi.h>
#include <string>

namespace {

std::string Utf8(const wchar_t* text)
{
    int size = WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr);
    std::string bytes(size > 0 ? size_t(size) : 1, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, &bytes[0], size, nullptr, nullptr);
    bytes.resize(bytes.size() - 1);
    return bytes;
}

std::wstring OwnFolder()
{
    wchar_t path[MAX_PATH] = {};
    DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path, length);
    size_t slash = folder.find_last_of(L"\\/");
    return slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash + 1);
}

// Written under a temporary name and then put in place: a test reads it only once it is whole.
bool WriteRecord(const std::wstring& folder, const std::string& record)
{
    std::wstring temporary = folder + L"hh-record.tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, record.data(), DWORD(record.size()), &written, nullptr) && written == record.size();
    CloseHandle(file);
    return ok && MoveFileExW(temporary.c_str(), (folder + L"hh-record.txt").c_str(), MOVEFILE_REPLACE_EXISTING);
}

} // namespace

int WINAPI wWinMain(HINSTANCE, HINSTANCE, LPWSTR, int)
{
    int count = 0;
    LPWSTR* arguments = CommandLineToArgvW(GetCommandLineW(), &count);
    std::string record = std::to_string(count > 0 ? count - 1 : 0) + "\n";
    for (int i = 1; i < count; ++i)
        record += Utf8(arguments[i]) + "\n";
    LocalFree(arguments);
    bool written = WriteRecord(OwnFolder(), record);
    if (HANDLE started = OpenEventW(EVENT_MODIFY_STATE, FALSE, L"Velmorak.HelpViewerStandIn.Started")) {
        SetEvent(started);
        CloseHandle(started);
    }
    return written ? 0 : 1;
}
