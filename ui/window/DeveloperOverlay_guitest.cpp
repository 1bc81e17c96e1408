// Tests of the developer overlay: a middle click copies a window's text for the developer,
// never the text of a password edit.
#include "core/registry/Config.h"
#include "core/registry/DeveloperConfig.h"
#include "core/testing/TestRegistryKey.h"
#include "ui/window/DeveloperOverlay.h"
#include "ui/controls/Edit.h"
#include "ui/window/WindowText.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

TStrW ClipboardText()
{
    TStrW text;
    if (!OpenClipboard(nullptr))
        return text;
    if (HANDLE block = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* p = static_cast<const wchar_t*>(GlobalLock(block))) {
            text = p;
            GlobalUnlock(block);
        }
    }
    CloseClipboard();
    return text;
}

HWND MakeEdit(HWND parent, const wchar_t* text, DWORD style)
{
    return CreateWindowExW(0, L"EDIT", text, WS_CHILD | style, 0, 0, 100, 20, parent, nullptr, nullptr, nullptr);
}

} // namespace

TEST(DeveloperOverlay, PasswordEditsAreKnownByStyleOrPasswordCharacter)
{
    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    CEdit wrapped;
    RECT r = {0, 0, 100, 20};
    ASSERT_TRUE(wrapped.CreateAndTag(parent, &r, L"", WS_CHILD | ES_PASSWORD));
    HWND starred = MakeEdit(parent, L"", 0);
    SendMessageW(starred, EM_SETPASSWORDCHAR, L'*', 0);
    const struct {
        const char* name;
        HWND window;
        bool password;
    } rows[] = {
        {"password style", MakeEdit(parent, L"", ES_PASSWORD), true},
        {"password character set later", starred, true},
        {"the library's own edit with the password style", wrapped, true},
        {"plain edit", MakeEdit(parent, L"", 0), false},
        // 0x20 is another style on a static: only edits are password boxes
        {"static with the same style bit", CreateWindowExW(0, L"STATIC", L"", WS_CHILD | 0x20, 0, 0, 10, 10, parent,
                                                           nullptr, nullptr, nullptr), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(IsPasswordEdit(row.window), row.password);
    }
    DestroyWindow(parent);
}

TEST(DeveloperOverlay, CopiesTextButNeverAPassword)
{
    CTestRegistryKey key;
    CConfig store(key.Path());
    store.WriteDWORD(HKEY_CURRENT_USER, L"", L"Debug", 1);
    store.WriteDWORD(HKEY_CURRENT_USER, L"", L"CopyControlToClipboard", 1);
    CDeveloperConfig developer(key.Path());
    ASSERT_TRUE(developer.IsCopyControlToClipboard());

    HWND parent = CreateWindowExW(0, L"STATIC", L"", WS_POPUP, 0, 0, 200, 100, nullptr, nullptr, nullptr, nullptr);
    // texts no other test puts on the clipboard
    TStrW secret, visible;
    secret.Format(L"secret-%lu", GetCurrentProcessId());
    visible.Format(L"visible-%lu", GetCurrentProcessId());
    HWND password = MakeEdit(parent, secret, ES_PASSWORD);
    HWND plain = MakeEdit(parent, visible, 0);

    CopyTextToClipboard(L"before");
    CopyTextForDeveloper(password, developer);
    EXPECT_NE(ClipboardText(), secret);
    CopyTextForDeveloper(plain, developer);
    EXPECT_EQ(ClipboardText(), visible);
    DestroyWindow(parent);
}

TEST(DeveloperOverlay, WindowCreationErrorsReadNumberThenText)
{
    const struct {
        DWORD error;
        const wchar_t* start;
    } rows[] = {
        {ERROR_INVALID_WINDOW_HANDLE, L"1400: "},
        {ERROR_CANNOT_FIND_WND_CLASS, L"1407: "},
    };
    for (const auto& row : rows) {
        TStrW report = FormatWindowCreationError(row.error);
        EXPECT_EQ(wcsncmp(report.GetBuffer(), row.start, wcslen(row.start)), 0) << report.GetBuffer();
        EXPECT_GT(report.GetLength(), int(wcslen(row.start)));
    }
}
