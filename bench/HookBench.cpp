// The window hooks' cost to a program: app.exe opens and closes 1,000 log-in dialogs, each one
// after the hook had its turn, once without hooks and once with the hooks installed by this
// process, which answers every dialog as the password manager does; prints both and the ratio.
//   hook_bench <folder of PwHookLib.dll and app.exe> [dialogs]
#include "formfill/protocol/PwHookLib.h"
#include <windows.h>
#include <cstdio>
#include <cwchar>
#include <string>

using namespace Velmorak;

namespace {

class CAnsweringManager : public IPwHookLibEventHandler {
public:
    int OnHookGet(const wchar_t*, long* nameId, wchar_t* userName, unsigned long userNameBytes, long* passwordId,
                  wchar_t* password, unsigned long passwordBytes) override
    {
        ++m_asked;
        *nameId = 1001;
        *passwordId = 1002;
        lstrcpynW(userName, L"bench-user", int(userNameBytes / 2));
        lstrcpynW(password, L"bench-password", int(passwordBytes / 2));
        return 0;
    }
    int OnHookSet(const wchar_t*, const wchar_t*, long, const wchar_t*, long, const wchar_t*) override { return 0; }
    int m_asked = 0;
};

// Runs app.exe repeat while serving this thread's messages; the seconds it reported, or -1.
double RunDialogs(const std::wstring& folder, int count)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    const std::wstring result = std::wstring(temp) + L"hook_bench_" + std::to_wstring(GetCurrentProcessId()) + L".txt";
    const std::wstring program = folder + L"app.exe";
    std::wstring command = L"\"" + program + L"\" repeat \"" + result + L"\" " + std::to_wstring(count);
    STARTUPINFOW si = {};
    si.cb = sizeof(si);
    PROCESS_INFORMATION pi = {};
    if (!CreateProcessW(program.c_str(), &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &si, &pi))
        return -1;
    while (MsgWaitForMultipleObjects(1, &pi.hProcess, FALSE, INFINITE, QS_ALLINPUT) == WAIT_OBJECT_0 + 1) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
    }
    DWORD code = 1;
    GetExitCodeProcess(pi.hProcess, &code);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
    FILE* file = _wfopen(result.c_str(), L"rb");
    double seconds = -1;
    if (file) {
        if (fscanf(file, "%lf", &seconds) != 1)
            seconds = -1;
        fclose(file);
    }
    DeleteFileW(result.c_str());
    return code == 0 ? seconds : -1;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    if (argc < 2)
        return 2;
    std::wstring folder = argv[1];
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/')
        folder += L'\\';
    const int count = argc > 2 ? _wtoi(argv[2]) : 1000;
    const double bare = RunDialogs(folder, count);
    HMODULE library = LoadLibraryW((folder + L"PwHookLib.dll").c_str());
    if (!library)
        return 3;
    auto install = reinterpret_cast<PFN_PWHOOK_INSTALLHOOK>(reinterpret_cast<void*>(GetProcAddress(library, "InstallHook")));
    auto remove = reinterpret_cast<PFN_PWHOOK_REMOVEHOOK>(reinterpret_cast<void*>(GetProcAddress(library, "RemoveHook")));
    auto sender = reinterpret_cast<PFN_PWHOOK_GETEVENTSENDER>(
        reinterpret_cast<void*>(GetProcAddress(library, "GetPwHookLibEventSender")));
    if (!install || !remove || !sender)
        return 3;
    CAnsweringManager manager;
    (void)sender()->AddHandler(&manager);
    if (!install())
        return 4;
    const double hooked = RunDialogs(folder, count);
    (void)remove();
    (void)sender()->RemoveHandler(&manager);
    FreeLibrary(library);
    if (bare <= 0 || hooked <= 0) {
        printf("a run failed: without hooks %.3f s, with hooks %.3f s\n", bare, hooked);
        return 5;
    }
    printf("%d dialogs: without hooks %.3f s, with hooks and a manager answering %.3f s (%d answered), ratio %.2f\n",
           count, bare, hooked, manager.m_asked, hooked / bare);
    return 0;
}
