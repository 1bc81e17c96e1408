#include "passwords/keydevices/KeyDeviceRuntime.h"
#include "core/registry/Registry.h"
#include <cwchar>
#include <cwctype>
#include <string>

namespace Velmorak {

namespace {

bool IsFullPath(const std::wstring& path)
{
    const bool drive = path.size() > 2 && iswalpha(path[0]) && path[1] == L':' && path[2] == L'\\';
    return drive || path.compare(0, 2, L"\\\\") == 0;
}

bool IsFile(const std::wstring& path)
{
    const DWORD attributes = GetFileAttributesW(path.c_str());
    return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// Its own dependencies are looked for beside the library first.
HMODULE LoadFullPath(const std::wstring& path)
{
    return IsFullPath(path) && IsFile(path) ? LoadLibraryExW(path.c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH)
                                            : nullptr;
}

HMODULE LoadRegistered(const wchar_t* fileName)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SHARED_DLLS_KEY, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return nullptr;
    CRegistryKey key;
    key.Attach(opened);
    HMODULE library = nullptr;
    for (DWORD index = 0; !library; ++index) {
        wchar_t name[MAX_PATH * 2] = {};
        DWORD length = MAX_PATH * 2;
        const LONG status = RegEnumValueW(key.Handle(), index, name, &length, nullptr, nullptr, nullptr, nullptr);
        if (status == ERROR_MORE_DATA)
            continue;   // no path of ours is that long
        if (status != ERROR_SUCCESS)
            break;
        const std::wstring path(name, length);
        const size_t slash = path.find_last_of(L"\\/");
        if (slash != std::wstring::npos && _wcsicmp(path.c_str() + slash + 1, fileName) == 0)
            library = LoadFullPath(path);
    }
    return library;
}

} // namespace

HMODULE LoadKeyDeviceRuntime(const wchar_t* fileName)
{
    if (!fileName || !*fileName || wcspbrk(fileName, L"\\/:"))
        return nullptr;
    if (HMODULE library = LoadRegistered(fileName))
        return library;
    wchar_t system[MAX_PATH] = {};
    const UINT length = GetSystemDirectoryW(system, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return nullptr;
    return LoadFullPath(std::wstring(system) + L"\\" + fileName);
}

} // namespace Velmorak
