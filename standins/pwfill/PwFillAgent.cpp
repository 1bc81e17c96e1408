// Stand-in for PwFillAgent, the browser form-fill agent: it says in its mapping that it runs
// (and ends at once when another agent already does), opens the form-fill station and sends the
// calls of a script, writing the answers to a result file; without a script it idles until it
// is ended or the program that started it has ended, as the agent does. Built a second time without the mapping as a test client, which also sends the calls
// a hooked process sends the hook library.
//
// Script (UTF-8, one call per line, fields separated by tabs), named by PWFILLAGENT_SCRIPT; the
// answers go to the file named by PWFILLAGENT_RESULT, one line per get:
//   get <url>                       GetHookURLData with four 2050-byte buffers
//   getshort <url> <bytes>          the same with buffers of that size
//   getbad <url>                    the URL marked as output (a malformed call)
//   set <7 texts>                   SetHookURLData
//   setbad <6 texts>                SetHookURLData one argument short
//   hookget <hash>                  "Velmorak.PasswordManager.Hook.Get" to the hook library
//   hookset <hash> <title> <name id> <user> <password id> <password>
#include "core/ipc/RPC.h"
#include "core/ipc/IPCStation.h"
#include "core/system/MemoryMapping.h"
#include "formfill/protocol/FormFillNames.h"
#include "formfill/protocol/PwHookLib.h"
#include <tlhelp32.h>
#include <cstdio>
#include <cwchar>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

uint64_t CreationTime(HANDLE process)
{
    FILETIME created = {}, exited = {}, kernel = {}, user = {};
    if (!GetProcessTimes(process, &created, &exited, &kernel, &user))
        return 0;
    return (uint64_t(created.dwHighDateTime) << 32) | created.dwLowDateTime;
}

// The program that started this one, opened to wait for its end; null when it is gone (an id
// taken over by a later process is not it).
HANDLE OpenStarter()
{
    HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
    if (snapshot == INVALID_HANDLE_VALUE)
        return nullptr;
    PROCESSENTRY32W entry = {};
    entry.dwSize = sizeof(entry);
    DWORD parent = 0;
    for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
        if (entry.th32ProcessID == GetCurrentProcessId()) {
            parent = entry.th32ParentProcessID;
            break;
        }
    }
    CloseHandle(snapshot);
    HANDLE process = parent ? OpenProcess(SYNCHRONIZE | PROCESS_QUERY_INFORMATION, FALSE, parent) : nullptr;
    if (process && CreationTime(process) > CreationTime(GetCurrentProcess())) {
        CloseHandle(process);
        process = nullptr;
    }
    return process;
}

// Dispatches messages until WM_QUIT or the starter's end.
void IdleWhileStarterRuns()
{
    HANDLE starter = OpenStarter();
    const DWORD count = starter ? 1 : 0;
    for (;;) {
        if (MsgWaitForMultipleObjects(count, &starter, FALSE, INFINITE, QS_ALLINPUT) != WAIT_OBJECT_0 + count)
            break; // the starter ended, or the wait failed
        MSG msg;
        bool quit = false;
        while (!quit && PeekMessageW(&msg, nullptr, 0, 0, PM_REMOVE)) {
            quit = msg.message == WM_QUIT;
            if (!quit)
                DispatchMessageW(&msg);
        }
        if (quit)
            break;
    }
    if (starter)
        CloseHandle(starter);
}

std::vector<std::wstring> Split(const std::wstring& line)
{
    std::vector<std::wstring> fields;
    size_t start = 0;
    for (;;) {
        size_t tab = line.find(L'\t', start);
        fields.push_back(line.substr(start, tab == std::wstring::npos ? std::wstring::npos : tab - start));
        if (tab == std::wstring::npos)
            return fields;
        start = tab + 1;
    }
}

std::wstring FromUtf8(const std::string& text)
{
    int n = MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0);
    std::wstring wide(size_t(n), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), int(text.size()), &wide[0], n);
    return wide;
}

std::string ToUtf8(const std::wstring& text)
{
    int n = WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
    std::string narrow(size_t(n), '\0');
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), &narrow[0], n, nullptr, nullptr);
    return narrow;
}

std::wstring Env(const wchar_t* name)
{
    wchar_t value[MAX_PATH * 2] = {};
    DWORD n = GetEnvironmentVariableW(name, value, MAX_PATH * 2);
    return n && n < MAX_PATH * 2 ? value : L"";
}

// The text a buffer holds up to its first zero.
std::wstring TextOf(const std::vector<wchar_t>& buffer)
{
    return std::wstring(buffer.data(), wcsnlen(buffer.data(), buffer.size()));
}

std::wstring RunGet(CIPCStation& station, const std::vector<std::wstring>& f, uint32_t bytes, bool urlAsOutput)
{
    std::vector<std::vector<wchar_t>> buffers(4, std::vector<wchar_t>(bytes / 2 + 1, 0));
    std::wstring url = f.size() > 1 ? f[1] : L"";
    CIPCMessage call(PWFILLAGENT_CALL_GET, &station);
    if (urlAsOutput)
        call.AddTextBuffer(&url[0], uint32_t(2 * url.size() + 2));
    else
        call.AddText(url.c_str());
    for (auto& buffer : buffers)
        call.AddTextBuffer(buffer.data(), bytes);
    (void)call.Send();
    std::wstring line = L"get";
    for (auto& buffer : buffers)
        line += L"\t" + TextOf(buffer);
    return line;
}

void RunSet(CIPCStation& station, const std::vector<std::wstring>& f, size_t count)
{
    CIPCMessage call(PWFILLAGENT_CALL_SET, &station);
    for (size_t i = 1; i <= count; ++i)
        call.AddText(i < f.size() ? f[i].c_str() : L"");
    (void)call.Send();
}

std::wstring RunHookGet(CIPCStation& station, const std::vector<std::wstring>& f)
{
    long nameId = 0, passwordId = 0;
    std::vector<wchar_t> user(1024, 0), password(1024, 0);
    CIPCMessage call(PWHOOKLIB_CALL_GET, &station);
    call.AddText(f.size() > 1 ? f[1].c_str() : L"");
    call.AddOut(nameId);
    call.AddTextBuffer(user.data(), 2048);
    call.AddOut(passwordId);
    call.AddTextBuffer(password.data(), 2048);
    (void)call.Send();
    return L"hookget\t" + std::to_wstring(nameId) + L"\t" + TextOf(user) + L"\t" + std::to_wstring(passwordId) +
           L"\t" + TextOf(password);
}

void RunHookSet(CIPCStation& station, const std::vector<std::wstring>& f)
{
    // the call keeps pointers to the texts until it is sent
    std::vector<std::wstring> field(f);
    field.resize(7);
    CIPCMessage call(PWHOOKLIB_CALL_SET, &station);
    call.AddText(field[1].c_str());
    call.AddText(field[2].c_str());
    call.AddIn<long>(_wtol(field[3].c_str()));
    call.AddText(field[4].c_str());
    call.AddIn<long>(_wtol(field[5].c_str()));
    call.AddText(field[6].c_str());
    (void)call.Send();
}

int RunScript(const std::wstring& script, const std::wstring& result)
{
    FILE* in = _wfopen(script.c_str(), L"rb");
    if (!in)
        return 2;
    std::string content;
    char chunk[4096];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), in)) > 0)
        content.append(chunk, n);
    fclose(in);
    CIPCStation agentStation, hookStation;
    if (agentStation.Create(PWFILLAGENT_STATION, true) || hookStation.Create(PWHOOKLIB_STATION, true))
        return 3;
    // the calls wait on this thread: the answers are in the buffers when Send returns
    agentStation.SetThreadedRemoteCalls(false);
    hookStation.SetThreadedRemoteCalls(false);
    std::string out;
    size_t start = 0;
    while (start < content.size()) {
        size_t end = content.find('\n', start);
        std::string raw = content.substr(start, end == std::string::npos ? std::string::npos : end - start);
        start = end == std::string::npos ? content.size() : end + 1;
        if (!raw.empty() && raw.back() == '\r')
            raw.pop_back();
        const std::vector<std::wstring> f = Split(FromUtf8(raw));
        const std::wstring& verb = f[0];
        if (verb == L"get")
            out += ToUtf8(RunGet(agentStation, f, PWFILLAGENT_TEXT_BYTES, false)) + "\n";
        else if (verb == L"getshort")
            out += ToUtf8(RunGet(agentStation, f, uint32_t(_wtoi(f.size() > 2 ? f[2].c_str() : L"8")), false)) + "\n";
        else if (verb == L"getbad")
            out += ToUtf8(RunGet(agentStation, f, PWFILLAGENT_TEXT_BYTES, true)) + "\n";
        else if (verb == L"set")
            RunSet(agentStation, f, 7);
        else if (verb == L"setbad")
            RunSet(agentStation, f, 6);
        else if (verb == L"hookget")
            out += ToUtf8(RunHookGet(hookStation, f)) + "\n";
        else if (verb == L"hookset")
            RunHookSet(hookStation, f);
    }
    FILE* file = _wfopen(result.c_str(), L"wb");
    if (!file)
        return 4;
    fwrite(out.data(), 1, out.size(), file);
    fclose(file);
    return 0;
}

} // namespace

int wmain()
{
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOGPFAULTERRORBOX);
#ifndef PWFILL_TESTCLIENT
    CMemoryMapping flag;
    if (flag.Create(PWFILLAGENT_MAPPING, 4) != 0)
        return 1;
    uint32_t word = 0;
    memcpy(&word, flag.Data(), 4);
    if (word == 1)
        return 0;
    word = 1;
    memcpy(flag.Data(), &word, 4);
#endif
    const std::wstring script = Env(L"PWFILLAGENT_SCRIPT");
    int code = 0;
    if (!script.empty()) {
        code = RunScript(script, Env(L"PWFILLAGENT_RESULT"));
    } else {
        IdleWhileStarterRuns();
    }
#ifndef PWFILL_TESTCLIENT
    word = 0;
    memcpy(flag.Data(), &word, 4);
#endif
    return code;
}
