// Tests of the argument quoting: what the run time splits off a command line must be the value
// that was appended, and no value may smuggle in a switch of its own.
#include "core/system/ProcessStart.h"
#include "core/base/Result.h"
#include <gtest/gtest.h>
#include <shellapi.h>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

std::vector<std::wstring> Split(const TStrW& commandLine)
{
    int count = 0;
    LPWSTR* split = CommandLineToArgvW(commandLine, &count);
    std::vector<std::wstring> arguments;
    for (int i = 0; split && i < count; ++i)
        arguments.push_back(split[i]);
    LocalFree(split);
    return arguments;
}

} // namespace

TEST(ProcessStart, ArgumentsComeBackAsTheyWent)
{
    const struct { const wchar_t* value; const wchar_t* appended; } rows[] = {
        {L"beta", L"beta"},
        {L"x -install", L"\"x -install\""},             // one argument, not a switch
        {L"", L"\"\""},
        {L"C:\\Program Files\\", L"\"C:\\Program Files\\\\\""},
        {L"a\\b c", L"\"a\\b c\""},
        {L"tab\there", L"\"tab\there\""},
        {L"x-y", L"x-y"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.value)));
        TStrW line(L"p.exe -entry ");
        ASSERT_EQ(AppendArgument(line, row.value), RESULT_SUCCESS);
        EXPECT_EQ(std::wstring(line), std::wstring(L"p.exe -entry ") + row.appended);
        const std::vector<std::wstring> split = Split(line);
        ASSERT_EQ(split.size(), 3u);
        EXPECT_EQ(split[2], row.value);
    }
    for (const wchar_t* refused : {L"a\"b", L"\"", L"-install", L"-"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(refused)));
        TStrW line(L"p.exe");
        EXPECT_EQ(AppendArgument(line, refused), RESULT_PARAMETER_INVALID);
        EXPECT_EQ(std::wstring(line), L"p.exe");
    }
}

// The program goes in quotes whatever its path holds; a program no quotes can hold is refused,
// and a command line whose program is not quoted starts nothing: the system would try the
// path's head ("C:\\Program.exe" for "C:\\Program Files\\...") first.
TEST(ProcessStart, ProgramsAreQuoted)
{
    const struct { const wchar_t* program; const wchar_t* arguments; const wchar_t* line; } rows[] = {
        {L"C:/Program Files/Tavrix/mkisofs.exe", L"-o \"x.iso\"", L"\"C:\\Program Files\\Tavrix\\mkisofs.exe\" -o \"x.iso\""},
        {L"C:\\Tavrix\\nero.exe", nullptr, L"\"C:\\Tavrix\\nero.exe\""},
        {L"C:\\Tavrix\\nero.exe", L"", L"\"C:\\Tavrix\\nero.exe\""},
    };
    for (const auto& row : rows) {
        TStrW line(L"left");
        ASSERT_EQ(MakeCommandLine(row.program, row.arguments, line), RESULT_SUCCESS);
        EXPECT_EQ(std::wstring(line), row.line);
        EXPECT_TRUE(IsProgramQuoted(line));
    }
    for (const wchar_t* refused : {L"", L"C:\\a\"b.exe"}) {
        TStrW line(L"left");
        EXPECT_EQ(MakeCommandLine(refused, L"x", line), RESULT_PARAMETER_INVALID);
        EXPECT_EQ(std::wstring(line), L"left");
    }
    TStrW none;
    EXPECT_EQ(MakeCommandLine(nullptr, nullptr, none), RESULT_PARAMETER_INVALID);
    for (const wchar_t* unquoted : {L"C:\\Program Files\\x.exe -a", L"cmd.exe", L"\"\" x", L"\"C:\\a.exe", L"\"C:\\a\"b.exe"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(unquoted)));
        EXPECT_FALSE(IsProgramQuoted(unquoted));
    }
    EXPECT_FALSE(IsProgramQuoted(nullptr));
    EXPECT_TRUE(IsProgramQuoted(L"\"C:\\a b\\c.exe\"\t-x"));
}

TEST(ProcessStart, StartsWaitsAndRefusesOverlongLines)
{
    CProcessStartContext context;
    DWORD exitCode = 77;
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    TStrW command = TStrW(L"\"") + system + L"\\cmd.exe\" /c exit 5";
    ASSERT_EQ(ExecuteProcess(command, true, true, L"C:/", &exitCode, nullptr, context), RESULT_SUCCESS);
    EXPECT_EQ(exitCode, 5u);
    EXPECT_EQ(context.m_process.hProcess, nullptr);  // closed after the wait

    std::wstring longest(kCommandLineBuffer - 1, L'x');
    exitCode = 77;
    EXPECT_EQ(ExecuteProcess((std::wstring(L"\"") + system + L"\\cmd.exe\" /c exit 5 ").append(longest).c_str(),
                             true, true, nullptr, &exitCode, nullptr, context), RESULT_ERROR);
    EXPECT_EQ(exitCode, 0u);
    EXPECT_EQ(ExecuteProcess(L"\"C:\\no\\such\\program.exe\"", false, false, nullptr, nullptr, nullptr, context),
              RESULT_ERROR);
}

namespace {

std::vector<std::wstring> g_started;

int RecordStart(const wchar_t* commandLine, bool, bool, DWORD*)
{
    g_started.push_back(commandLine);
    return RESULT_SUCCESS;
}

// The folder of the test's own, '\' form without a final '\'.
std::wstring MakeFolder(const wchar_t* name)
{
    wchar_t temp[MAX_PATH] = {};
    GetTempPathW(MAX_PATH, temp);
    std::wstring folder = std::wstring(temp) + name;
    CreateDirectoryW(folder.c_str(), nullptr);
    return folder;
}

} // namespace

// RunProgram: a missing program, one that cannot start and one that runs to its exit code.
TEST(ProcessStart, RunProgramResults)
{
    wchar_t system[MAX_PATH] = {};
    GetSystemDirectoryW(system, MAX_PATH);
    DWORD exitCode = 77;
    EXPECT_EQ(RunProgram(L"C:/no/such/program.exe", L"", true, true, nullptr, &exitCode), RESULT_FILE_NOTFOUND);
    const std::wstring text = MakeFolder(L"run program") + L"\\not a program.exe";
    HANDLE file = CreateFileW(text.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(file, INVALID_HANDLE_VALUE);
    DWORD written = 0;
    WriteFile(file, "plain text", 10, &written, nullptr);
    CloseHandle(file);
    EXPECT_EQ(RunProgram(text.c_str(), L"", true, true, nullptr, &exitCode), RESULT_ERROR);
    DeleteFileW(text.c_str());
    EXPECT_EQ(RunProgram((std::wstring(system) + L"/cmd.exe").c_str(), L"/c exit 6", true, true, nullptr, &exitCode),
              RESULT_SUCCESS);
    EXPECT_EQ(exitCode, 6u);
}

// Explorer gets the folder as its one quoted argument, without a final separator unless it is
// a drive's root; a path that is no folder starts nothing.
TEST(ProcessStart, OpenFolderInExplorerQuotesTheFolder)
{
    wchar_t windows[MAX_PATH] = {};
    GetWindowsDirectoryW(windows, MAX_PATH);
    const std::wstring explorer = L"\"" + std::wstring(windows) + L"\\explorer.exe\" ";
    const std::wstring spaced = MakeFolder(L"open folder, here");
    const std::wstring plain = MakeFolder(L"openfolder");
    std::wstring slashed = plain + L"/";
    for (auto& c : slashed)
        c = c == L'\\' ? L'/' : c;
    const ProgramStartReplacement previous = ReplaceProgramStart(RecordStart);
    g_started.clear();
    EXPECT_EQ(OpenFolderInExplorer(spaced.c_str()), RESULT_SUCCESS);
    EXPECT_EQ(OpenFolderInExplorer(slashed.c_str()), RESULT_SUCCESS);
    EXPECT_EQ(OpenFolderInExplorer(L"C:/"), RESULT_SUCCESS);
    EXPECT_EQ(OpenFolderInExplorer((plain + L"/missing").c_str()), RESULT_DIRECTORY_NOTFOUND);
    ReplaceProgramStart(previous);
    ASSERT_EQ(g_started.size(), 3u);
    EXPECT_EQ(g_started[0], explorer + L"\"" + spaced + L"\"");
    EXPECT_EQ(g_started[1], explorer + L"\"" + plain + L"\"");
    EXPECT_EQ(g_started[2], explorer + L"\"C:\\\\\"");
    EXPECT_EQ(Split(g_started[0].c_str())[1], spaced);
    EXPECT_EQ(Split(g_started[2].c_str())[1], L"C:\\");
    RemoveDirectoryW(spaced.c_str());
    RemoveDirectoryW(plain.c_str());
}
