// Test support: a recording program in place of the prefix's web browser. While a CUrlRecorder
// lives, the shell's "open" of an http address starts this test program with the entry
// AntiTheftUrlRecorder.DISABLED_Record, which writes the address to a file instead of browsing;
// the test reads the addresses from there, in no particular order. The program that uses it defines the entry once:
//     TEST(AntiTheftUrlRecorder, DISABLED_Record) { Velmorak::AntiTheftTesting::RecordUrl(); }
#pragma once
#include "core/testing/TestFolder.h"
#include "core/testing/TestPatience.h"
#include <windows.h>
#include <shellapi.h>
#include <tlhelp32.h>
#include <string>
#include <vector>

namespace Velmorak {
namespace AntiTheftTesting {

constexpr wchar_t kHttpCommandKey[] = L"http\\shell\\open\\command";

// The entry's body: the last two arguments are the folder and the address. Each recorder writes
// a file of its own, so that recorders started together do not meet.
inline void RecordUrl()
{
    int count = 0;
    wchar_t** args = CommandLineToArgvW(GetCommandLineW(), &count);
    if (!args || count < 3)
        return;
    wchar_t name[64];
    swprintf(name, 64, L"url_%lu_%lu.txt", GetCurrentProcessId(), GetTickCount());
    const std::wstring file = std::wstring(args[count - 2]) + L"\\" + name;
    const std::wstring url = args[count - 1];
    LocalFree(args);
    HANDLE out = CreateFileW(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE)
        return;
    DWORD written = 0;
    WriteFile(out, url.data(), DWORD(url.size() * sizeof(wchar_t)), &written, nullptr);
    CloseHandle(out);
}

class CUrlRecorder {
public:
    CUrlRecorder()
    {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        TStrW folder = m_folder.Path().Left(m_folder.Path().GetLength() - 1);
        folder.Replace(L'/', L'\\');
        m_dir = folder.GetBuffer();
        HKEY key = nullptr;
        if (RegCreateKeyExW(HKEY_CLASSES_ROOT, kHttpCommandKey, 0, nullptr, 0, KEY_READ | KEY_WRITE, nullptr, &key,
                            nullptr) != ERROR_SUCCESS)
            return;
        wchar_t previous[1024] = {};
        DWORD size = sizeof(previous) - sizeof(wchar_t);
        m_hadPrevious = RegQueryValueExW(key, nullptr, nullptr, nullptr, reinterpret_cast<BYTE*>(previous), &size) ==
                        ERROR_SUCCESS;
        m_previous = previous;
        const std::wstring command = std::wstring(L"\"") + self +
                                     L"\" --gtest_also_run_disabled_tests "
                                     L"--gtest_filter=AntiTheftUrlRecorder.DISABLED_Record \"" +
                                     m_dir + L"\" \"%1\"";
        m_ready = RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(command.c_str()),
                                 DWORD((command.size() + 1) * sizeof(wchar_t))) == ERROR_SUCCESS;
        RegCloseKey(key);
    }
    ~CUrlRecorder()
    {
        HKEY key = nullptr;
        if (RegOpenKeyExW(HKEY_CLASSES_ROOT, kHttpCommandKey, 0, KEY_WRITE, &key) != ERROR_SUCCESS)
            return;
        if (m_hadPrevious)
            RegSetValueExW(key, nullptr, 0, REG_SZ, reinterpret_cast<const BYTE*>(m_previous.c_str()),
                           DWORD((m_previous.size() + 1) * sizeof(wchar_t)));
        else
            RegDeleteValueW(key, nullptr);
        RegCloseKey(key);
    }
    CUrlRecorder(const CUrlRecorder&) = delete;
    CUrlRecorder& operator=(const CUrlRecorder&) = delete;

    bool Ready() const { return m_ready; }

    // The addresses recorded so far, once there are at least count of them or the wait ran out.
    std::vector<std::wstring> Urls(size_t count, DWORD waitMs = 60000)
    {
        const DWORD start = GetTickCount();
        std::vector<std::wstring> urls = Read();
        while (urls.size() < count && GetTickCount() - start < TestPatience(waitMs)) {
            Sleep(50);
            urls = Read();
        }
        return urls;
    }
    // Opens a marker address and waits until it is recorded and every recorder this process
    // started has ended: the recorders started before it have had their turn (on a busy machine
    // a recorder started earlier can still be writing after the marker's one). The addresses
    // before the marker.
    std::vector<std::wstring> UrlsBeforeMarker()
    {
        const wchar_t marker[] = L"http://marker.invalid/";
        const size_t before = Read().size();
        ShellExecuteW(nullptr, L"open", marker, L"", nullptr, SW_SHOWNORMAL);
        std::vector<std::wstring> urls = Urls(before + 1);
        const DWORD start = GetTickCount();
        while (RecordersRunning() && GetTickCount() - start < TestPatience(60000))
            Sleep(50);
        urls = Read();
        std::vector<std::wstring> others;
        for (const std::wstring& url : urls)
            if (url != marker)
                others.push_back(url);
        return others;
    }

private:
    // Whether a recorder started by this process, a child running this program, still runs.
    static bool RecordersRunning()
    {
        wchar_t self[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, self, MAX_PATH);
        const wchar_t* name = wcsrchr(self, L'\\') ? wcsrchr(self, L'\\') + 1 : self;
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        if (snapshot == INVALID_HANDLE_VALUE)
            return false;
        bool running = false;
        PROCESSENTRY32W entry = {};
        entry.dwSize = sizeof(entry);
        for (BOOL more = Process32FirstW(snapshot, &entry); more && !running; more = Process32NextW(snapshot, &entry))
            running = entry.th32ParentProcessID == GetCurrentProcessId() && _wcsicmp(entry.szExeFile, name) == 0;
        CloseHandle(snapshot);
        return running;
    }
    // Every recorder's address; a file still being written may be empty and is read again.
    std::vector<std::wstring> Read() const
    {
        std::vector<std::wstring> urls;
        WIN32_FIND_DATAW found;
        HANDLE search = FindFirstFileW((m_dir + L"\\url_*.txt").c_str(), &found);
        if (search == INVALID_HANDLE_VALUE)
            return urls;
        do {
            HANDLE in = CreateFileW((m_dir + L"\\" + found.cFileName).c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                    OPEN_EXISTING, 0, nullptr);
            if (in == INVALID_HANDLE_VALUE)
                continue;
            std::wstring text;
            wchar_t buffer[1024];
            DWORD got = 0;
            while (ReadFile(in, buffer, sizeof(buffer), &got, nullptr) && got > 0)
                text.append(buffer, got / sizeof(wchar_t));
            CloseHandle(in);
            if (!text.empty())
                urls.push_back(text);
        } while (FindNextFileW(search, &found));
        FindClose(search);
        return urls;
    }

    CTestFolder m_folder;
    std::wstring m_dir;
    std::wstring m_previous;
    bool m_hadPrevious = false;
    bool m_ready = false;
};

} // namespace AntiTheftTesting
} // namespace Velmorak
