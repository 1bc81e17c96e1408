// The browser test, the guard of the erase on browser exit and the closing of browser processes.
#include "features/tracedestructor/controller/BrowserWatch.h"
#include "core/base/Result.h"
#include "core/system/KernelHandle.h"
#include <tlhelp32.h>
#include <cstdint>
#include <cwchar>
#include <vector>

namespace Velmorak {

namespace {

// A browser that ignores WM_CLOSE gets this long, then is terminated; a process that shows up
// again after every termination is given up after the last pass.
constexpr DWORD kCloseWaitMs = 3000;
constexpr DWORD kTerminateWaitMs = 1000;
constexpr int kEndPasses = 3;

struct CWindowSearch {
    const wchar_t* className;
    BOOL visibleOnly;
    HWND found;
};

BOOL CALLBACK MatchWindow(HWND window, LPARAM parameter)
{
    auto* search = reinterpret_cast<CWindowSearch*>(parameter);
    wchar_t name[257] = {};
    if (!GetClassNameW(window, name, 257) || wcscmp(name, search->className) != 0)
        return TRUE;
    if (search->visibleOnly && !IsWindowVisible(window))
        return TRUE;
    search->found = window;
    return FALSE;
}

std::vector<DWORD> ProcessIds(const wchar_t* programFileName)
{
    std::vector<DWORD> ids;
    const CKernelHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0));
    if (!snapshot)
        return ids;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    for (BOOL more = Process32FirstW(snapshot.Get(), &entry); more; more = Process32NextW(snapshot.Get(), &entry)) {
        // the snapshot may give a path on some systems: the file name is what is compared
        const wchar_t* name = entry.szExeFile;
        for (const wchar_t* p = entry.szExeFile; *p; ++p)
            if (*p == L'\\' || *p == L'/')
                name = p + 1;
        if (_wcsicmp(name, programFileName) == 0)
            ids.push_back(entry.th32ProcessID);
    }
    return ids;
}

// The token user of a process, as bytes of its SID; empty when it cannot be read.
std::vector<BYTE> ProcessUser(HANDLE process)
{
    HANDLE opened = nullptr;
    if (!OpenProcessToken(process, TOKEN_QUERY, &opened))
        return {};
    const CKernelHandle token(opened);
    std::vector<BYTE> info(256);
    DWORD size = 0;
    std::vector<BYTE> sid;
    if (GetTokenInformation(token.Get(), TokenUser, info.data(), DWORD(info.size()), &size)) {
        PSID user = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
        if (IsValidSid(user)) {
            const BYTE* bytes = static_cast<const BYTE*>(user);
            sid.assign(bytes, bytes + GetLengthSid(user));
        }
    }
    return sid;
}

bool IsOfThisSession(DWORD processId)
{
    DWORD own = 0, theirs = 0;
    if (!ProcessIdToSessionId(GetCurrentProcessId(), &own) || !ProcessIdToSessionId(processId, &theirs) ||
        own != theirs)
        return false;
    const CKernelHandle process(OpenProcess(PROCESS_QUERY_INFORMATION, FALSE, processId));
    if (!process)
        return false;
    const std::vector<BYTE> user = ProcessUser(process.Get());
    const std::vector<BYTE> self = ProcessUser(GetCurrentProcess());
    return !user.empty() && user == self;
}

BOOL CALLBACK CloseWindowOfProcess(HWND window, LPARAM processId)
{
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    if (owner == DWORD(processId))
        PostMessageW(window, WM_CLOSE, 0, 0);
    return TRUE;
}

// True when the process is gone (or was never there to be seen).
bool EndProcess(DWORD processId)
{
    const CKernelHandle process(OpenProcess(SYNCHRONIZE | PROCESS_TERMINATE, FALSE, processId));
    if (!process)
        return false;
    EnumWindows(&CloseWindowOfProcess, LPARAM(processId));
    bool ended = WaitForSingleObject(process.Get(), kCloseWaitMs) == WAIT_OBJECT_0;
    if (!ended && TerminateProcess(process.Get(), 0))
        ended = WaitForSingleObject(process.Get(), kTerminateWaitMs) == WAIT_OBJECT_0;
    return ended;
}

} // namespace

HWND FindTopLevelWindow(const wchar_t* className, BOOL visibleOnly)
{
    CWindowSearch search = {className, visibleOnly, nullptr};
    if (className)
        EnumWindows(&MatchWindow, reinterpret_cast<LPARAM>(&search));
    return search.found;
}

BOOL IsProgramRunning(const wchar_t* programFileName)
{
    return ProcessIds(programFileName).empty() ? FALSE : TRUE;
}

BOOL IsBrowserRunning()
{
    return FindTopLevelWindow(L"IEFrame", TRUE) || FindTopLevelWindow(L"MozillaWindowClass", TRUE) ||
                   FindTopLevelWindow(L"MozillaUIWindowClass", TRUE) || IsProgramRunning(L"opera.exe")
               ? TRUE
               : FALSE;
}

int EndProgramInThisSession(const wchar_t* programFileName)
{
    int ended = 0;
    for (int pass = 0; pass < kEndPasses; ++pass) {
        int candidates = 0;
        for (DWORD id : ProcessIds(programFileName)) {
            if (id == GetCurrentProcessId() || !IsOfThisSession(id))
                continue;
            ++candidates;
            if (EndProcess(id))
                ++ended;
        }
        if (!candidates)
            break;
    }
    return ended;
}

bool CBrowserExitGuard::Take(const wchar_t* name)
{
    if (m_held)
        return true;
    if (m_mapping.Create(name, sizeof(uint32_t)) != RESULT_SUCCESS)
        return false;
    auto* word = static_cast<volatile LONG*>(m_mapping.Data());
    if (InterlockedCompareExchange(word, 1, 0) != 0) {
        (void)m_mapping.Close(); // another instance holds it; our handle only kept it alive
        return false;
    }
    m_held = true;
    return true;
}

void CBrowserExitGuard::Release()
{
    if (m_held) {
        InterlockedExchange(static_cast<volatile LONG*>(m_mapping.Data()), 0);
        m_held = false;
    }
    (void)m_mapping.Close(); // the word goes with the last handle
}

} // namespace Velmorak
