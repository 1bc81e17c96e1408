// Quoting arguments and starting processes.
#include "core/system/ProcessStart.h"
#include "core/base/Result.h"
#include <cwchar>
#include <vector>

namespace Velmorak {

CProcessStartContext::CProcessStartContext() : m_startup(), m_process(), m_waitLimit(INFINITE)
{
    m_startup.cb = sizeof(m_startup);
}

CProcessStartContext::~CProcessStartContext()
{
    CloseHandles();
}

// The context is the owner of the process information CreateProcess fills in place.
void CProcessStartContext::CloseHandles()
{
    if (m_process.hThread)
        CloseHandle(m_process.hThread);
    if (m_process.hProcess)
        CloseHandle(m_process.hProcess);
    m_process = PROCESS_INFORMATION();
}

int AppendArgument(TStrW& commandLine, const wchar_t* value)
{
    const wchar_t* text = value ? value : L"";
    if (wcschr(text, L'"') || text[0] == L'-')
        return RESULT_PARAMETER_INVALID;
    if (*text && !wcspbrk(text, L" \t")) {
        commandLine += text;
        return RESULT_SUCCESS;
    }
    // Inside quotes backslashes are literal except before a quote: only the run before the
    // closing quote needs doubling.
    size_t length = wcslen(text), trailing = 0;
    while (trailing < length && text[length - 1 - trailing] == L'\\')
        ++trailing;
    commandLine += L"\"";
    commandLine += text;
    for (size_t i = 0; i < trailing; ++i)
        commandLine += L"\\";
    commandLine += L"\"";
    return RESULT_SUCCESS;
}

int MakeCommandLine(const wchar_t* program, const wchar_t* arguments, TStrW& commandLine)
{
    TStrW path(program ? program : L"");
    if (path.IsEmpty() || path.Find(L"\"") >= 0)
        return RESULT_PARAMETER_INVALID;
    path.Replace(L'/', L'\\');
    commandLine = L"\"" + path + L"\"";
    if (arguments && *arguments) {
        commandLine += L" ";
        commandLine += arguments;
    }
    return RESULT_SUCCESS;
}

bool IsProgramQuoted(const wchar_t* commandLine)
{
    if (!commandLine || commandLine[0] != L'"' || commandLine[1] == L'"')
        return false;
    const wchar_t* close = wcschr(commandLine + 1, L'"');
    return close && (close[1] == 0 || close[1] == L' ' || close[1] == L'\t');
}

int ExecuteProcess(const wchar_t* commandLine, bool wait, bool hidden, const wchar_t* workingDirectory,
                   DWORD* exitCode, HANDLE userToken, CProcessStartContext& context)
{
    if (hidden) {
        context.m_startup.dwFlags |= STARTF_USESHOWWINDOW;
        context.m_startup.wShowWindow = SW_HIDE;
    }
    if (exitCode)
        *exitCode = 0;
    size_t length = commandLine ? wcslen(commandLine) : 0;
    if (length >= size_t(kCommandLineBuffer) || !IsProgramQuoted(commandLine))
        return RESULT_ERROR;
    // CreateProcessW may write into the command line
    std::vector<wchar_t> buffer(kCommandLineBuffer, L'\0');
    if (length)
        wmemcpy(buffer.data(), commandLine, length);
    TStrW folder(workingDirectory ? workingDirectory : L"");
    folder.Replace(L'/', L'\\');
    const wchar_t* directory = folder.IsEmpty() ? nullptr : folder.GetBuffer();
    context.CloseHandles();
    BOOL started = userToken
                       ? CreateProcessAsUserW(userToken, nullptr, buffer.data(), nullptr, nullptr, FALSE,
                                              NORMAL_PRIORITY_CLASS, nullptr, directory, &context.m_startup,
                                              &context.m_process)
                       : CreateProcessW(nullptr, buffer.data(), nullptr, nullptr, FALSE, NORMAL_PRIORITY_CLASS, nullptr,
                                        directory, &context.m_startup, &context.m_process);
    if (!started) {
        context.m_process = PROCESS_INFORMATION();
        return RESULT_ERROR;
    }
    if (wait) {
        WaitForSingleObject(context.m_process.hProcess, context.m_waitLimit);
        if (exitCode)
            GetExitCodeProcess(context.m_process.hProcess, exitCode);
        context.CloseHandles();
    }
    return RESULT_SUCCESS;
}

namespace {

ProgramStartReplacement g_programStart = nullptr;

TStrW BackslashForm(const wchar_t* path)
{
    TStrW text(path ? path : L"");
    text.Replace(L'/', L'\\');
    return text;
}

} // namespace

ProgramStartReplacement ReplaceProgramStart(ProgramStartReplacement replacement)
{
    ProgramStartReplacement previous = g_programStart;
    g_programStart = replacement;
    return previous;
}

int RunProgram(const wchar_t* program, const wchar_t* arguments, bool wait, bool hidden,
               const wchar_t* workingDirectory, DWORD* exitCode)
{
    const TStrW path = BackslashForm(program);
    const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
        return RESULT_FILE_NOTFOUND;
    TStrW commandLine;
    if (int refused = MakeCommandLine(path, nullptr, commandLine))
        return refused;
    commandLine += L" ";
    commandLine += arguments ? arguments : L"";
    if (g_programStart)
        return g_programStart(commandLine, wait, hidden, exitCode);
    CProcessStartContext context;
    return ExecuteProcess(commandLine, wait, hidden, workingDirectory, exitCode, nullptr, context);
}

int OpenFolderInExplorer(const wchar_t* folder)
{
    TStrW path = BackslashForm(folder);
    // a drive's root keeps its separator
    while (path.GetLength() > 3 && path[path.GetLength() - 1] == L'\\')
        path = path.Left(path.GetLength() - 1);
    const DWORD attributes = path.IsEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return RESULT_DIRECTORY_NOTFOUND;
    // Quoted even without blanks: Explorer splits its arguments at commas as well.
    TStrW argument;
    int result = AppendArgument(argument, path);
    if (result != RESULT_SUCCESS)
        return result;
    if (argument[0] != L'"')
        argument = L"\"" + argument + (path[path.GetLength() - 1] == L'\\' ? L"\\" : L"") + L"\"";
    wchar_t windows[MAX_PATH + 1] = {};
    const UINT length = GetWindowsDirectoryW(windows, MAX_PATH);
    if (length == 0 || length >= MAX_PATH)
        return RESULT_FILE_NOTFOUND;
    TStrW program(windows);
    if (program[program.GetLength() - 1] != L'\\')
        program += L"\\";
    program += L"explorer.exe";
    return RunProgram(program, argument, false, false, nullptr, nullptr);
}

} // namespace Velmorak
