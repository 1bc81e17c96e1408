// Test switches from the environment, and the working area.
#include "standins/kryvol/Switches.h"
#include <windows.h>
#include <shlobj.h>
#include <cwchar>

namespace Velmorak {
namespace Kryvol {

namespace {

std::wstring Variable(const wchar_t* name)
{
    wchar_t buffer[MAX_PATH];
    const DWORD n = GetEnvironmentVariableW(name, buffer, MAX_PATH);
    return n > 0 && n < MAX_PATH ? std::wstring(buffer, n) : std::wstring();
}

} // namespace

int64_t SwitchNumber(const wchar_t* name, int64_t fallback, bool* present)
{
    const std::wstring text = Variable(name);
    wchar_t* end = nullptr;
    const long long value = text.empty() ? 0 : wcstoll(text.c_str(), &end, 0);
    const bool ok = !text.empty() && end && *end == 0;
    if (present)
        *present = ok;
    return ok ? int64_t(value) : fallback;
}

std::wstring WorkArea()
{
    std::wstring area = Variable(L"KRYVOL_STANDIN_WORKAREA");
    if (area.empty()) {
        wchar_t local[MAX_PATH];
        if (FAILED(SHGetFolderPathW(nullptr, CSIDL_LOCAL_APPDATA | CSIDL_FLAG_CREATE, nullptr, 0, local)))
            return std::wstring();
        area = std::wstring(local) + L"\\Kryvol\\Work";
    }
    wchar_t full[MAX_PATH];
    const DWORD n = GetFullPathNameW(area.c_str(), MAX_PATH, full, nullptr);
    if (n == 0 || n >= MAX_PATH)
        return std::wstring();
    area.assign(full, n);
    while (area.size() > 3 && (area.back() == L'\\' || area.back() == L'/'))
        area.pop_back();
    const int made = SHCreateDirectoryExW(nullptr, area.c_str(), nullptr);
    if (made != ERROR_SUCCESS && made != ERROR_ALREADY_EXISTS && made != ERROR_FILE_EXISTS)
        return std::wstring();
    return area;
}

} // namespace Kryvol
} // namespace Velmorak
