// The dialogues a started Tavrix process shows, as its end-to-end tests find and answer them:
// messages, password pages and wizards of another process, reached through their windows.
#pragma once
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <windows.h>

namespace Velmorak::TavrixTests {

// A visible dialogue of the process other than the window (and than a dialogue already open
// above it): a message, a password page, a wizard.
inline HWND FindOtherDialog(DWORD process, HWND window, HWND known = nullptr)
{
    struct CSearch {
        DWORD process;
        HWND window;
        HWND known;
        HWND found;
    } search = {process, window, known, nullptr};
    EnumWindows(
        [](HWND candidate, LPARAM data) WINAPI -> BOOL {
            auto* s = reinterpret_cast<CSearch*>(data);
            wchar_t name[16] = {};
            GetClassNameW(candidate, name, 16);
            DWORD owner = 0;
            GetWindowThreadProcessId(candidate, &owner);
            if (owner == s->process && candidate != s->window && candidate != s->known &&
                lstrcmpW(name, L"#32770") == 0 && IsWindowVisible(candidate)) {
                s->found = candidate;
                return FALSE;
            }
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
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
// none came for three seconds; how many were answered.
inline int AnswerMessages(DWORD process, HWND window)
{
    int answered = 0;
    for (;;) {
        HWND message = nullptr;
        if (!TestWindows::PumpUntil([&] { return (message = FindOtherDialog(process, window)) != nullptr; }, 3000))
            return answered;
        for (WORD id : {WORD(IDNO), WORD(IDOK), WORD(IDCANCEL)})
            PostMessageW(message, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        TestWindows::PumpUntil([&] { return !IsWindow(message) || !IsWindowVisible(message); }, 5000);
        ++answered;
    }
}

} // namespace Velmorak::TavrixTests
