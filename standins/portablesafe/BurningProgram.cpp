// Stand-in for the disc burning program "nero.exe" that the portable safe builder hands its image
// to, found through its registration (HKLM "SOFTWARE\Ahead\shared\" "NeroAPI", the folder). It
// takes one argument, the image, and records in the file named by NERO_STANDIN_LOG (UTF-8):
//     the number of arguments
//     each argument, one a line
//     "iso" when the first one names an ISO 9660 image (a volume descriptor "CD001" at
//     sector 16), else "no iso"
// It ends with 0 for an image, 1 otherwise.
#include <windows.h>
#include <cstring>
#include <string>

namespace {

std::string Utf8(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    const int size = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

bool IsIsoImage(const wchar_t* path)
{
    HANDLE file = CreateFileW(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char descriptor[7] = {};
    DWORD read = 0;
    LARGE_INTEGER at;
    at.QuadPart = 16 * 2048;
    const bool ok = SetFilePointerEx(file, at, nullptr, FILE_BEGIN) && ReadFile(file, descriptor, 7, &read, nullptr) &&
                    read == 7 && descriptor[0] == 1 && memcmp(descriptor + 1, "CD001", 5) == 0;
    CloseHandle(file);
    return ok;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const bool image = argc == 2 && IsIsoImage(argv[1]);
    wchar_t log[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(L"NERO_STANDIN_LOG", log, MAX_PATH);
    if (n && n < MAX_PATH) {
        std::string text = std::to_string(argc - 1) + "\n";
        for (int i = 1; i < argc; ++i)
            text += Utf8(argv[i]) + "\n";
        text += image ? "iso\n" : "no iso\n";
        // written under a temporary name and renamed: a reader never sees half a record
        const std::wstring temporary = std::wstring(log) + L".part";
        HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            DWORD written = 0;
            WriteFile(file, text.data(), DWORD(text.size()), &written, nullptr);
            CloseHandle(file);
            MoveFileExW(temporary.c_str(), log, MOVEFILE_REPLACE_EXISTING);
        }
    }
    return image ? 0 : 1;
}
