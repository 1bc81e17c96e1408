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
