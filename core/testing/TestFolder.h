// A scratch folder of its own for one test, removed with everything in it at the end.
// Tests run in parallel processes, so every folder name is unique.
#pragma once
#include "core/text/Str.h"
#include <cstdio>
#include <string>
#include <windows.h>

namespace Velmorak {

// The bytes of a file, the path with either separator; false when it cannot be opened.
inline bool ReadTestFileBytes(const wchar_t* path, std::string& bytes)
{
    TStrW system(path);
    system.Replace(L'/', L'\\');
    HANDLE file = CreateFileW(system, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    char buffer[4096];
    DWORD read = 0;
    while (::ReadFile(file, buffer, sizeof(buffer), &read, nullptr) && read)
        bytes.append(buffer, read);
    CloseHandle(file);
    return true;
}

class CTestFolder {
public:
    CTestFolder()
    {
        wchar_t temp[MAX_PATH] = {};
        GetTempPathW(MAX_PATH, temp);
        static LONG serial = 0;
        wchar_t name[MAX_PATH];
        swprintf(name, MAX_PATH, L"%lsvtest_%lu_%lu_%ld", temp, GetCurrentProcessId(), GetTickCount(),
                 InterlockedIncrement(&serial));
        CreateDirectoryW(name, nullptr);
        m_system = name;
        m_path = m_system;
        m_path.Replace(L'\\', L'/');
        m_path += L"/";
    }
    ~CTestFolder() { RemoveTree(m_system); }
    CTestFolder(const CTestFolder&) = delete;
    CTestFolder& operator=(const CTestFolder&) = delete;

    // '/' form with the final '/'.
    const TStrW& Path() const { return m_path; }
    TStrW operator/(const wchar_t* relative) const { return m_path + relative; }

    // Writes a file below the folder (relative in '/' form, its folder must exist).
    bool WriteFile(const wchar_t* relative, const void* data, DWORD size) const
    {
        TStrW path = m_path + relative;
        path.Replace(L'/', L'\\');
        HANDLE file = CreateFileW(path, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE)
            return false;
        DWORD written = 0;
        bool ok = ::WriteFile(file, data, size, &written, nullptr) && written == size;
        CloseHandle(file);
        return ok;
    }
    bool MakeFolder(const wchar_t* relative) const
    {
        TStrW path = m_path + relative;
        path.Replace(L'/', L'\\');
        return CreateDirectoryW(path, nullptr) != FALSE;
    }

private:
    static void RemoveTree(const TStrW& folder)
    {
        WIN32_FIND_DATAW data;
        HANDLE find = FindFirstFileW(folder + L"\\*", &data);
        if (find != INVALID_HANDLE_VALUE) {
            do {
                if (!wcscmp(data.cFileName, L".") || !wcscmp(data.cFileName, L".."))
                    continue;
                TStrW child = folder + L"\\" + data.cFileName;
                SetFileAttributesW(child, FILE_ATTRIBUTE_NORMAL);
                if (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                    RemoveTree(child);
                else
                    DeleteFileW(child);
            } while (FindNextFileW(find, &data));
            FindClose(find);
        }
        SetFileAttributesW(folder, FILE_ATTRIBUTE_NORMAL);
        RemoveDirectoryW(folder);
    }

    TStrW m_system;
    TStrW m_path;
};

} // namespace Velmorak
