// Running a program to its end while the calling thread's windows stay responsive.
#include "core/system/ProcessRun.h"
#include "core/system/KernelHandle.h"
#include "core/system/ProcessStart.h"
#include "core/base/Result.h"
#include "core/text/Str.h"
#include "core/threads/MessagePump.h"
#include "core/threads/Thread.h"

namespace Velmorak {

namespace {

// Starts the program and waits for it up to the limit; 0 ended (exit code stored), 1 not started,
// RESULT_TIME_OUT while it still runs.
int StartAndWait(const TStrW& commandLine, const TStrW& workingDirectory, bool hidden, DWORD waitLimit,
                 DWORD& exitCode)
{
    exitCode = 0;
    STARTUPINFOW startup = {};
    startup.cb = sizeof(startup);
    if (hidden) {
        startup.dwFlags = STARTF_USESHOWWINDOW;
        startup.wShowWindow = SW_HIDE;
    }
    PROCESS_INFORMATION process = {};
    // CreateProcessW may write into the command line
    TStrW writable(commandLine);
    if (!CreateProcessW(nullptr, writable.GetBuffer(writable.GetLength()), nullptr, nullptr, FALSE,
                        NORMAL_PRIORITY_CLASS, nullptr, workingDirectory.IsEmpty() ? nullptr : workingDirectory.GetBuffer(),
                        &startup, &process))
        return 1;
    const CKernelHandle thread(process.hThread), child(process.hProcess);
    if (WaitForSingleObject(child.Get(), waitLimit) != WAIT_OBJECT_0)
        return RESULT_TIME_OUT;
    GetExitCodeProcess(child.Get(), &exitCode);
    return 0;
}

// The wait on a thread of its own; the owner reads the results once the running flag is clear.
class CProcessThread : public CThread<CProcessThread> {
public:
    CProcessThread(const TStrW& commandLine, const TStrW& workingDirectory, bool hidden, DWORD waitLimit)
        : m_commandLine(commandLine), m_workingDirectory(workingDirectory), m_hidden(hidden), m_waitLimit(waitLimit)
    {
    }
    void ThreadMain() { m_result = StartAndWait(m_commandLine, m_workingDirectory, m_hidden, m_waitLimit, m_exitCode); }
    int Result() const { return m_result; }
    DWORD ExitCode() const { return m_exitCode; }

private:
    TStrW m_commandLine;
    TStrW m_workingDirectory;
    bool m_hidden;
    DWORD m_waitLimit;
    int m_result = 1;
    DWORD m_exitCode = 0;
};

} // namespace

int RunProcessAndWait(const wchar_t* commandLine, const CProcessRunOptions& options, DWORD* exitCode, bool threaded)
{
    TStrW command(commandLine ? commandLine : L"");
    TStrW folder(options.workingDirectory ? options.workingDirectory : L"");
    folder.Replace(L'/', L'\\');
    DWORD code = 0;
    int result = 1;
    // an unquoted program is refused rather than searched for piece by piece
    if (!IsProgramQuoted(command)) {
        result = 1;
    } else if (!threaded) {
        result = StartAndWait(command, folder, options.hidden, options.waitLimit, code);
    } else {
        CProcessThread worker(command, folder, options.hidden, options.waitLimit);
        if (worker.Start(THREAD_PRIORITY_NORMAL)) {
            while (worker.IsRunning()) {
                PumpMessages();
                // wakes for the next message or after 1 ms, whichever comes first
                MsgWaitForMultipleObjects(0, nullptr, FALSE, 1, QS_ALLINPUT);
            }
            worker.Close();
            result = worker.Result();
            code = worker.ExitCode();
        }
    }
    if (exitCode)
        *exitCode = code;
    return result;
}

} // namespace Velmorak
