// Running a program to its end while the calling thread's windows stay responsive.
#pragma once
#include <windows.h>

namespace Velmorak {

// How a program is started.
struct CProcessRunOptions {
    bool hidden = false;                         // SW_HIDE for its first window
    const wchar_t* workingDirectory = nullptr;   // '/' or '\' form; null or empty: the caller's
    DWORD waitLimit = INFINITE;                  // milliseconds; a program still running then is left to run
};

// Starts the command line, whose program must be in double quotes (IsProgramQuoted, MakeCommandLine
// builds such a line; an unquoted one is not started), and waits for the program to end; the exit code goes to exitCode
// (0 when it did not start). threaded: the wait runs on a worker thread while this thread
// dispatches its window messages, so its windows and timers go on working. 0 started and ended,
// 1 not started, RESULT_TIME_OUT when it still ran at the options' wait limit (exit code 0).
[[nodiscard]] int RunProcessAndWait(const wchar_t* commandLine, const CProcessRunOptions& options, DWORD* exitCode,
                                    bool threaded);

} // namespace Velmorak
