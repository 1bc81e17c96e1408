// What the anti-theft tests of the program share: the program's folder as the build made it and
// a run of the program with a switch, whose messages are answered and collected.
#pragma once
#include "core/files/Path.h"
#include "core/testing/TestPatience.h"
#include "product/testing/RunnerFolder.h"
#include "programs/Tavrix/ProcessDialogs.h"
#include "programs/Tavrix/TavrixTestProgram.h"
#include <string>
#include <windows.h>

namespace Velmorak::TavrixTests {

// The program's folder as the build made it ('\\' form, final '\\'), which holds the service's
// program as setup's folder does.
inline std::wstring ProgramFolder()
{
    const std::wstring program(MakeBackslashPath(TavrixProgram()).GetBuffer());
    return program.substr(0, program.find_last_of(L'\\') + 1);
}

// The program's run with the switch: its exit code (1 success, 0 failure), or 99 when it did
// not end. The texts of the messages it showed meanwhile are answered and collected.
inline DWORD RunTavrix(const wchar_t* arguments, std::wstring* messages = nullptr)
{
    CRunnerProcess program(TavrixProgram(), arguments);
    if (!program.Started())
        return 99;
    const DWORD start = GetTickCount();
    while (!program.Ended(200)) {
        for (HWND message : OtherDialogs(program.Id(), nullptr)) {
            if (messages)
                *messages += TestWindows::ControlTexts(message) + L"\n";
            PostMessageW(message, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            TestWindows::PumpUntil([&] { return !IsWindow(message) || !IsWindowVisible(message); }, 5000);
        }
        if (GetTickCount() - start > TestPatience(120000))
            return 99;
    }
    return program.ExitCode();
}

} // namespace Velmorak::TavrixTests
