// Helpers of the tests that erase (run only through private-prefix.sh): the fixture root, the
// declaration of the places that may change, fixture files with links, and snapshots of a
// folder tree and a registry key tree to compare before and after.
#pragma once
#include "core/testing/TestLinks.h"
#include <gtest/gtest.h>
#include <windows.h>
#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace Ground {

// Every fixture lives below this folder of the throw-away prefix.
inline const std::wstring& Root()
{
    static const std::wstring root = L"C:/ground/";
    return root;
}

inline std::wstring Backslash(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    return path;
}

// True only inside the throw-away prefix: these tests must never erase in a shared one.
inline bool InPrivatePrefix()
{
    wchar_t value[8] = {};
    return GetEnvironmentVariableW(L"VELMORAK_GROUND", value, 8) && !wcscmp(value, L"1");
}

#define GROUND_REQUIRE_PRIVATE_PREFIX()                                                        \
    do {                                                                                       \
        if (!Ground::InPrivatePrefix())                                                        \
            GTEST_FAIL() << "erase tests run only through tests/ground/private-prefix.sh";     \
    } while (0)

// The places the host may see change: "path <below drive_c>" and "key <HKCU|HKLM>\<key>"
// lines of C:/ground/expected.txt, each a prefix.
class CDeclaration {
public:
    void Path(const std::wstring& belowDriveC) { m_lines.push_back(L"path " + belowDriveC); }
    void Key(const std::wstring& rootAndKey) { m_lines.push_back(L"key " + rootAndKey); }
    bool Write() const
    {
        FILE* file = _wfopen(Backslash(Root() + L"expected.txt").c_str(), L"wb");
        if (!file)
            return false;
        for (const std::wstring& line : m_lines) {
            char narrow[1024] = {};
            WideCharToMultiByte(CP_UTF8, 0, line.c_str(), -1, narrow, sizeof(narrow) - 1, nullptr, nullptr);
            fprintf(file, "%s\n", narrow);
        }
        return fclose(file) == 0;
    }

private:
    std::vector<std::wstring> m_lines;
};

inline bool MakeFolder(const std::wstring& path)
{
    return CreateDirectoryW(Backslash(path).c_str(), nullptr) || GetLastError() == ERROR_ALREADY_EXISTS;
}

inline bool WriteFile(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(Backslash(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    return CloseHandle(file) && ok;
}

inline std::string ReadFile(const std::wstring& path)
{
    std::string bytes;
    HANDLE file = CreateFileW(Backslash(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return bytes;
    char buffer[4096];
    DWORD got = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &got, nullptr) && got)
        bytes.append(buffer, got);
    CloseHandle(file);
    return bytes;
}

inline bool Exists(const std::wstring& path)
{
    std::wstring system = Backslash(path);
    if (system.size() > 3 && system.back() == L'\\')
        system.pop_back();
    return GetFileAttributesW(system.c_str()) != INVALID_FILE_ATTRIBUTES;
}

// A REG_SZ value, its key created when missing.
inline bool PutString(HKEY root, const std::wstring& key, const wchar_t* name, const wchar_t* text)
{
    HKEY handle = nullptr;
    if (RegCreateKeyExW(root, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle, nullptr) != ERROR_SUCCESS)
        return false;
    const bool written = RegSetValueExW(handle, name, 0, REG_SZ, reinterpret_cast<const BYTE*>(text),
                                        DWORD((wcslen(text) + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
    RegCloseKey(handle);
    return written;
}

inline bool KeyExists(HKEY root, const std::wstring& key)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return false;
    RegCloseKey(handle);
    return true;
}

// A junction from link (a new folder) to target; false where the file system holds none.
inline bool MakeTestJunction(const std::wstring& link, const std::wstring& target)
{
    return Velmorak::MakeTestJunction(Backslash(link).c_str(), Backslash(target).c_str());
}

inline bool MakeHardLink(const std::wstring& link, const std::wstring& existing)
{
    return CreateHardLinkW(Backslash(link).c_str(), Backslash(existing).c_str(), nullptr) != FALSE;
}

// Path -> what is there: "D" for a folder, "L" for a link (not entered), else the bytes.
using CSnapshot = std::map<std::wstring, std::string>;

inline void AddFolder(CSnapshot& snapshot, const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW(Backslash(folder + L"*").c_str(), &entry);
    if (find == INVALID_HANDLE_VALUE)
        return;
    do {
        if (!wcscmp(entry.cFileName, L".") || !wcscmp(entry.cFileName, L".."))
            continue;
        const std::wstring path = folder + entry.cFileName;
        if (entry.dwFileAttributes & FILE_ATTRIBUTE_REPARSE_POINT) {
            snapshot[path] = "L";
        } else if (entry.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
            snapshot[path + L"/"] = "D";
            AddFolder(snapshot, path + L"/");
        } else {
            snapshot[path] = "F" + std::to_string(entry.dwFileAttributes & FILE_ATTRIBUTE_READONLY) + ReadFile(path);
        }
    } while (FindNextFileW(find, &entry));
    FindClose(find);
}

inline void AddKey(CSnapshot& snapshot, HKEY root, const std::wstring& key, const std::wstring& label)
{
    HKEY handle = nullptr;
    if (RegOpenKeyExW(root, key.c_str(), 0, KEY_READ, &handle) != ERROR_SUCCESS)
        return;
    snapshot[label + key + L"\\"] = "K";
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        BYTE data[2048];
        DWORD nameLength = 256, dataLength = sizeof(data), type = 0;
        if (RegEnumValueW(handle, i, name, &nameLength, nullptr, &type, data, &dataLength) != ERROR_SUCCESS)
            break;
        snapshot[label + key + L"|" + name] = std::to_string(type) + ":" + std::string(reinterpret_cast<char*>(data), dataLength);
    }
    std::vector<std::wstring> subkeys;
    for (DWORD i = 0;; ++i) {
        wchar_t name[256];
        DWORD nameLength = 256;
        if (RegEnumKeyExW(handle, i, name, &nameLength, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS)
            break;
        subkeys.push_back(name);
    }
    RegCloseKey(handle);
    for (const std::wstring& subkey : subkeys)
        AddKey(snapshot, root, key + L"\\" + subkey, label);
}

// Every path whose entry differs between the two snapshots.
inline std::vector<std::wstring> Differences(const CSnapshot& before, const CSnapshot& after)
{
    std::vector<std::wstring> changed;
    for (const auto& [path, what] : before) {
        auto found = after.find(path);
        if (found == after.end() || found->second != what)
            changed.push_back(path);
    }
    for (const auto& [path, what] : after)
        if (!before.count(path))
            changed.push_back(path);
    return changed;
}

} // namespace Ground
