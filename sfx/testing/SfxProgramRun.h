// Test helpers of the self-extractor: a written program run as a recipient runs it, with the
// temporary folder of the test's choice, and what its run left behind.
#pragma once
#include "sfx/testing/SfxTesting.h"
#include "core/testing/TestPatience.h"
#include <windows.h>
#include <set>
#include <string>

namespace Velmorak {
namespace Sfx {

// TMP and TEMP of this process (and so of the programs it starts) point at the folder while
// the object lives.
class CSfxTempFolderScope {
public:
    explicit CSfxTempFolderScope(const std::string& folder)
    {
        for (int i = 0; i < 2; ++i) {
            char old[MAX_PATH * 2] = {};
            const DWORD n = GetEnvironmentVariableA(kNames[i], old, sizeof(old));
            m_had[i] = n > 0 && n < sizeof(old);
            m_old[i] = m_had[i] ? old : "";
            SetEnvironmentVariableA(kNames[i], ToWindowsPath(StripTrailingSlash(folder.c_str())));
        }
    }
    ~CSfxTempFolderScope()
    {
        for (int i = 0; i < 2; ++i)
            SetEnvironmentVariableA(kNames[i], m_had[i] ? m_old[i].c_str() : nullptr);
    }
    CSfxTempFolderScope(const CSfxTempFolderScope&) = delete;
    CSfxTempFolderScope& operator=(const CSfxTempFolderScope&) = delete;

private:
    static constexpr const char* kNames[2] = {"TMP", "TEMP"};
    bool m_had[2] = {};
    std::string m_old[2];
};

// Runs the program with the text after its name as given (blanks included), waits for its end
// and answers its exit code; 0xDEAD when it did not start or not end in time (then it is ended).
inline DWORD RunSfxProgram(const std::wstring& program, const std::wstring& tail)
{
    std::wstring line = L"\"" + program + L"\"" + tail;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(program.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &process))
        return 0xDEAD;
    DWORD code = 0xDEAD;
    if (WaitForSingleObject(process.hProcess, TestPatience(120000)) == WAIT_OBJECT_0)
        GetExitCodeProcess(process.hProcess, &code);
    else
        TerminateProcess(process.hProcess, 9);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    return code;
}

// The names directly in a folder ('/' after folders).
inline std::set<std::string> FolderNames(const std::string& folder)
{
    std::set<std::string> names;
    ForEachEntry(folder.c_str(), [&](const WIN32_FIND_DATAA& found) {
        names.insert(std::string(found.cFileName) + (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY ? "/" : ""));
        return true;
    });
    return names;
}

inline std::wstring WideOf(const std::string& text)
{
    const int n = MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, nullptr, 0);
    std::wstring wide(size_t(n > 0 ? n : 1), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text.c_str(), -1, &wide[0], n);
    wide.resize(wcslen(wide.c_str()));
    return wide;
}

} // namespace Sfx
} // namespace Velmorak
