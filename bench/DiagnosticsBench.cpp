// A whole diagnostics report into a sink that keeps its lines, against what Wine's own tools
// take for the slow parts of it: "reg export" of the keys of the report's nine registry groups
// and "cmd /c dir /s" of its two folders, in one run. Prints "<name> <milliseconds>" per line
// (best of the runs) and the ratio report / tools.
//   diagnostics_bench [runs]
#include "bench/BenchTiming.h"
#include "core/files/KnownFolders.h"
#include "features/diagnostics/DiagnosticsReport.h"
#include <windows.h>
#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// Keeps the texts, as the dialog does.
class CKeepingSink : public CBFXCONTEXT {
public:
    CKeepingSink() : CBFXCONTEXT(&CKeepingSink::Keep, 0, 0) { m_userA = reinterpret_cast<uintptr_t>(this); }
    size_t m_characters = 0;

private:
    static int Keep(int code, CBFXARG argument, uintptr_t user, uintptr_t)
    {
        auto* self = reinterpret_cast<CKeepingSink*>(user);
        if (code != DIAG_POLL && argument.text)
            self->m_text.append(argument.text).append(L"\r\n");
        self->m_characters = self->m_text.size();
        return 0;
    }
    std::wstring m_text;
};

// Runs the command line and waits for it; its output goes nowhere.
void RunAndWait(const std::wstring& commandLine)
{
    std::wstring line = commandLine;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    PROCESS_INFORMATION process = {};
    if (!CreateProcessW(nullptr, &line[0], nullptr, nullptr, FALSE, CREATE_NO_WINDOW, nullptr, nullptr, &startup, &process))
        return;
    WaitForSingleObject(process.hProcess, INFINITE);
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
}

std::wstring Native(std::wstring path)
{
    for (wchar_t& c : path)
        if (c == L'/')
            c = L'\\';
    if (!path.empty() && path.back() == L'\\')
        path.pop_back();
    return path;
}

} // namespace

int wmain(int argc, wchar_t** argv)
{
    const int runs = argc > 1 ? std::max(1, _wtoi(argv[1])) : 3;
    size_t characters = 0;
    const double report = Bench::BestMilliseconds(runs, [&] {
        CKeepingSink sink;
        (void)RunDiagnostics(&sink, nullptr, nullptr);
        characters = sink.m_characters;
    });

    const wchar_t* const keys[] = {
        L"HKCU\\SOFTWARE\\Velmorak", L"HKCU\\SOFTWARE\\QUARLO", L"HKLM\\SOFTWARE\\Velmorak", L"HKLM\\SOFTWARE\\QUARLO",
        L"HKCR\\*", L"HKCR\\Directory", L"HKCU\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
        L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run",
        L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Shell Folders",
        L"HKLM\\SOFTWARE\\Microsoft\\Exchange\\Client\\Extensions",
        L"HKLM\\SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Uninstall", L"HKCU\\SOFTWARE\\Kazaa",
        L"HKCU\\SOFTWARE\\iMesh", L"HKLM\\SOFTWARE\\Morpheus", L"HKLM\\SOFTWARE\\KazaaLite"};
    const std::wstring exported = Native(std::wstring(GetTempDir())) + L"\\diagnostics_bench.reg";
    const std::wstring folders[] = {Native(std::wstring(GetExeDir())),
                                    Native(std::wstring(GetWindowsSystemDir()) + L"drivers")};
    const double tools = Bench::BestMilliseconds(runs, [&] {
        for (const wchar_t* key : keys)
            RunAndWait(L"reg.exe export \"" + std::wstring(key) + L"\" \"" + exported + L"\" /y");
        for (const std::wstring& folder : folders)
            RunAndWait(L"cmd.exe /c dir /s \"" + folder + L"\" >nul");
    });
    DeleteFileW(exported.c_str());

    wprintf(L"report %.1f\n", report);
    wprintf(L"report_characters %u\n", unsigned(characters));
    wprintf(L"reg_export_and_dir %.1f\n", tools);
    wprintf(L"ratio_report_to_tools %.2f\n", tools > 0 ? report / tools : 0.0);
    return 0;
}
