// Test support for the key devices over the stand-in runtimes: where the test program's stand-ins
// lie, and the bytes of the files that play the devices.
#pragma once
#include "passwords/keydevices/KeyDeviceRuntime.h"
#include <windows.h>
#include <string>

namespace Velmorak::TestKeyDevices {

// The test program's folder, with its final separator; the stand-ins lie in and beside it.
inline std::wstring ProgramFolder()
{
    wchar_t path[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, path, MAX_PATH);
    std::wstring folder(path);
    return folder.substr(0, folder.find_last_of(L"\\/") + 1);
}

// The whole file; empty when it cannot be read.
inline std::string ReadFileBytes(const std::wstring& path)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::string();
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    if (!bytes.empty() && (!ReadFile(file, &bytes[0], DWORD(bytes.size()), &read, nullptr) || read != bytes.size()))
        bytes.clear();
    CloseHandle(file);
    return bytes;
}

// A runtime library registered, as its installer does, under the shared libraries for the scope's
// life; the product loads it from there. The tests that register runtimes share one resource
// lock, since the registration is the prefix's.
class CRegisteredRuntime {
public:
    CRegisteredRuntime() = default;
    explicit CRegisteredRuntime(const std::wstring& path) { Register(path); }
    ~CRegisteredRuntime() { Unregister(); }
    CRegisteredRuntime(const CRegisteredRuntime&) = delete;
    CRegisteredRuntime& operator=(const CRegisteredRuntime&) = delete;

    bool Register(const std::wstring& path)
    {
        Unregister();
        std::wstring full = path;
        for (wchar_t& c : full)
            c = c == L'/' ? L'\\' : c;
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_LOCAL_MACHINE, SHARED_DLLS_KEY, 0, nullptr, 0, KEY_SET_VALUE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return false;
        const DWORD count = 1;
        const bool written = RegSetValueExW(key, full.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&count),
                                            sizeof(count)) == ERROR_SUCCESS;
        RegCloseKey(key);
        if (written)
            m_path = full;
        return written;
    }
    void Unregister()
    {
        if (m_path.empty())
            return;
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, SHARED_DLLS_KEY, 0, KEY_SET_VALUE, &key) == ERROR_SUCCESS) {
            RegDeleteValueW(key, m_path.c_str());
            RegCloseKey(key);
        }
        m_path.clear();
    }

private:
    std::wstring m_path;
};

} // namespace Velmorak::TestKeyDevices
