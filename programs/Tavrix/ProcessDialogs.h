// The dialogues a started Tavrix process shows, as its end-to-end tests find and answer them:
// messages, password pages and wizards of another process, reached through their windows.
#pragma once
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <vector>
#include <windows.h>

namespace Velmorak::TavrixTests {

// The visible dialogues of the process other than the window (and than a dialogue already open
// above it), the top-most first: messages, password pages, wizards. A message shown while
// another one waits for its answer (a safe closed from the tray while its opening is still being
// told) lies above it, and the lower one cannot end before the upper one.
inline std::vector<HWND> OtherDialogs(DWORD process, HWND window, HWND known = nullptr)
{
    struct CSearch {
        DWORD process;
        HWND window;
        HWND known;
        std::vector<HWND> found;
    } search = {process, window, known, {}};
    EnumWindows(
        [](HWND candidate, LPARAM data) WINAPI -> BOOL {
            auto* s = reinterpret_cast<CSearch*>(data);
            wchar_t name[16] = {};
            GetClassNameW(candidate, name, 16);
            DWORD owner = 0;
            GetWindowThreadProcessId(candidate, &owner);
            if (owner == s->process && candidate != s->window && candidate != s->known &&
                lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(candidate))
                s->found.push_back(candidate);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

inline HWND FindOtherDialog(DWORD process, HWND window, HWND known = nullptr)
{
    const std::vector<HWND> dialogs = OtherDialogs(process, window, known);
    return dialogs.empty() ? nullptr : dialogs.front();
}

// Types the password into the first visible edit box of the page and confirms it.
inline void AnswerPassword(HWND page, const wchar_t* password)
{
    HWND edit = nullptr;
    EnumChildWindows(
        page,
        [](HWND child, LPARAM found) WINAPI -> BOOL {
            // the product's controls superclass the system's and carry its name in theirs
            wchar_t name[128] = {};
            GetClassNameW(child, name, 128);
            CharUpperW(name);
            if (!wcsstr(name, L"EDIT") || !IsWindowVisible(child))
                return TRUE;
            *reinterpret_cast<HWND*>(found) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&edit));
    ASSERT_NE(edit, nullptr);
    SendMessageW(edit, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(password));
    PostMessageW(page, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
}

// Answers every message the process shows besides the window (no, else OK, else cancel) until
// none came for three seconds; how many times it answered. Messages shown one above the other
// are answered together (the lower one ends only with the upper one), as one answer.
[[nodiscard]] inline int AnswerMessages(DWORD process, HWND window)
{
    int answered = 0;
    for (;;) {
        std::vector<HWND> messages;
        if (!TestWindows::PumpUntil([&] { return !(messages = OtherDialogs(process, window)).empty(); }, 3000))
            return answered;
        for (HWND message : messages)
            for (WORD id : {WORD(IDNO), WORD(IDOK), WORD(IDCANCEL)})
                PostMessageW(message, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        TestWindows::PumpUntil(
            [&] {
                for (HWND message : messages)
                    if (IsWindow(message) && IsWindowVisible(message))
                        return false;
                return true;
            },
            5000);
        ++answered;   // messages shown one above the other count as one answer
    }
}

} // namespace Velmorak::TavrixTests
