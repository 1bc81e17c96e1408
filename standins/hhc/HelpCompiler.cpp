// Stand-in for the HTML Help compiler "hhc.exe" of the HTML Help Workshop, for the tests of the
// product's help build. Called as "hhc.exe <project.hhp>", it reads the project (8-bit text in
// the system's code page), checks that the contents file and every entry of [FILES] lie in the
// project's folder, and writes the file named by "Compiled file=": a text that starts with
// "ITSF" and lists the contents file and the files, one a line. What it does goes to the
// standard output, as the real compiler's log does. Like the real compiler it ends with 1 when
// it compiled and with 0 when it did not.
#include <windows.h>
#include <cstdio>
#include <string>
#include <vector>

namespace {

bool ReadBytes(const std::wstring& path, std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD read = 0;
    while (ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read)
        bytes.append(buffer, read);
    CloseHandle(file);
    return true;
}

std::wstring Wide(const std::string& bytes)
{
    if (bytes.empty())
        return std::wstring();
    int size = MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), nullptr, 0);
    std::wstring text(size_t(size), L'\0');
    MultiByteToWideChar(CP_ACP, 0, bytes.data(), int(bytes.size()), &text[0], size);
    return text;
}

std::string Narrow(const std::wstring& text)
{
    if (text.empty())
        return std::string();
    int size = WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string bytes(size_t(size), '\0');
    WideCharToMultiByte(CP_ACP, 0, text.data(), int(text.size()), &bytes[0], size, nullptr, nullptr);
    return bytes;
}

void Say(const std::wstring& line)
{
    std::string bytes = Narrow(line) + "\r\n";
    fwrite(bytes.data(), 1, bytes.size(), stdout);
    fflush(stdout);
}

bool Exists(const std::wstring& path)
{
    DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Written under a temporary name and then put in place: a test sees the file only when whole.
bool WriteCompiled(const std::wstring& path, const std::string& bytes)
{
    std::wstring temporary = path + L".tmp";
    HANDLE file = CreateFileW(temporary.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    BOOL ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return ok && MoveFileExW(temporary.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING);
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    Say(L"Microsoft HTML Help Compiler stand-in");
    std::string bytes;
    if (argc < 2 || !ReadBytes(argv[1], bytes)) {
        Say(L"HHC5010: Error: Cannot open the project file.");
        return 0;
    }
    std::wstring project = argv[1];
    std::wstring folder = project.substr(0, project.find_last_of(L"\\/") + 1);
    std::wstring text = Wide(bytes), section, compiled, contents;
    std::vector<std::wstring> files;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find(L'\n', start);
        std::wstring line = text.substr(start, end == std::wstring::npos ? std::wstring::npos : end - start);
        start = end == std::wstring::npos ? text.size() : end + 1;
        if (!line.empty() && line.back() == L'\r')
            line.pop_back();
        if (!line.empty() && line[0] == L'[') {
            section = line;
        } else if (section == L"[OPTIONS]" && line.rfind(L"Compiled file=", 0) == 0) {
            compiled = line.substr(14);
        } else if (section == L"[OPTIONS]" && line.rfind(L"Contents file=", 0) == 0) {
            contents = line.substr(14);
        } else if (section == L"[FILES]" && !line.empty()) {
            files.push_back(line);
        }
    }
    std::string output = "ITSF\r\n" + Narrow(contents) + "\r\n";
    bool complete = !compiled.empty() && !contents.empty() && Exists(folder + contents);
    if (!complete)
        Say(L"HHC5003: Error: Compilation failed: no compiled file or contents file " + contents);
    for (const std::wstring& file : files) {
        if (!Exists(folder + file)) {
            Say(L"HHC5003: Error: File not found: " + file);
            complete = false;
        }
        output += Narrow(file) + "\r\n";
    }
    if (!complete || !WriteCompiled(compiled, output)) {
        Say(L"Compilation failed.");
        return 0;
    }
    Say(L"Compiled file: " + compiled);
    return 1;
}
