// Starting programs: one command-line argument quoted by the Windows rules, and ExecuteProcess.
#pragma once
#include "core/text/Str.h"
#include <windows.h>

namespace Velmorak {

// The longest command line ExecuteProcess accepts, with its terminator.
constexpr int kCommandLineBuffer = 32000;

// What a start leaves behind: the wait limit, and the handles of a process not waited for,
// which then belong to the caller.
struct CProcessStartContext {
    CProcessStartContext();
    ~CProcessStartContext();
    CProcessStartContext(const CProcessStartContext&) = delete;
    CProcessStartContext& operator=(const CProcessStartContext&) = delete;
    // Closes the handles of the last start, if any.
    void CloseHandles();

    STARTUPINFOW m_startup;
    PROCESS_INFORMATION m_process;
    DWORD m_waitLimit;
};

// Appends one argument so that the run time's splitting gives it back unchanged: quoted when it
// is empty or holds a blank or tab, with the backslashes before the closing quote doubled.
// RESULT_PARAMETER_INVALID (nothing appended) when the value holds a double quote, or begins
// with '-' and so would be read as a switch of its own.
[[nodiscard]] int AppendArgument(TStrW& commandLine, const wchar_t* value);

// The one way the product builds a command line from a program's path: the program in '\' form
// and double quotes, so that a blank in its path can never make the system start a program named
// by the path's head ("C:\Program.exe" for "C:\Program Files\..."), then a blank and the
// arguments when there are any. RESULT_PARAMETER_INVALID (nothing written) for an empty program
// or one holding a double quote.
[[nodiscard]] int MakeCommandLine(const wchar_t* program, const wchar_t* arguments, TStrW& commandLine);

// True when the command line begins with a program in double quotes that is not empty: the only
// form ExecuteProcess and RunProcessAndWait start.
bool IsProgramQuoted(const wchar_t* commandLine);

// Starts the command line (31,999 characters at most), whose program must be quoted
// (IsProgramQuoted: an unquoted one is refused, not searched for); with wait, waits up to the
// context's limit and stores the exit code. 0 started, 1 not.
[[nodiscard]] int ExecuteProcess(const wchar_t* commandLine, bool wait, bool hidden, const wchar_t* workingDirectory,
                                 DWORD* exitCode, HANDLE userToken, CProcessStartContext& context);

// Runs "\"<program in '\' form>\" <arguments>" through ExecuteProcess (no wait limit); with
// wait, waits for its end and stores the exit code. RESULT_FILE_NOTFOUND when the program file
// does not exist, 1 when it did not start, else 0.
[[nodiscard]] int RunProgram(const wchar_t* program, const wchar_t* arguments, bool wait, bool hidden,
                             const wchar_t* workingDirectory, DWORD* exitCode);

// An Explorer window on the folder ('/' or '\' form): explorer.exe of the Windows folder with
// the folder, in '\' form and double quotes, as its one argument; not waited for.
// RESULT_DIRECTORY_NOTFOUND when it is no existing folder, else RunProgram's result.
[[nodiscard]] int OpenFolderInExplorer(const wchar_t* folder);

// Takes the place of the start of RunProgram (the program has been found): answers what the
// start would. Null restores the real start; the previous one is returned.
using ProgramStartReplacement = int (*)(const wchar_t* commandLine, bool wait, bool hidden, DWORD* exitCode);
ProgramStartReplacement ReplaceProgramStart(ProgramStartReplacement replacement);

} // namespace Velmorak
