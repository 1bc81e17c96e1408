// The layout check of a window that another process shows (a program the test started): the
// hook library (ui/testing/layouthook) runs the check on the window's own thread, where its
// fonts and tree items are, and sends the faults back.
#pragma once
#include <gtest/gtest.h>
#include <windows.h>
#include <string>

namespace Velmorak::TestWindows {

// The registered message that asks the hooked thread for the check of the window it is sent to;
// its wParam is the window that receives the faults.
inline const wchar_t LAYOUT_CHECK_MESSAGE[] = L"Velmorak.LayoutCheck";

namespace RemoteLayoutDetail {

struct CAnswer {
    bool m_came = false;
    std::wstring m_faults;
};

inline LRESULT CALLBACK Receive(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_COPYDATA) {
        auto* answer = reinterpret_cast<CAnswer*>(GetWindowLongPtrW(window, GWLP_USERDATA));
        const auto* data = reinterpret_cast<const COPYDATASTRUCT*>(lParam);
        if (answer && data && data->dwData == RegisterWindowMessageW(LAYOUT_CHECK_MESSAGE)) {
            answer->m_came = true;
            answer->m_faults.assign(static_cast<const wchar_t*>(data->lpData),
                                    data->cbData / sizeof(wchar_t) ? data->cbData / sizeof(wchar_t) - 1 : 0);
        }
        return TRUE;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

} // namespace RemoteLayoutDetail

// Fails the running test with the layout faults of the other process's window; the hook
// library is the built one whose path the test program was given.
inline void ExpectLayoutFitsInItsProcess(HWND window, const wchar_t* hookLibrary)
{
    using namespace RemoteLayoutDetail;
    HMODULE library = LoadLibraryW(hookLibrary);
    ASSERT_NE(library, nullptr) << "the hook library";
    auto hook = reinterpret_cast<HOOKPROC>(GetProcAddress(library, "LayoutCheckHook"));
    ASSERT_NE(hook, nullptr);
    WNDCLASSW kind = {};
    kind.lpfnWndProc = Receive;
    kind.hInstance = GetModuleHandleW(nullptr);
    kind.lpszClassName = L"Velmorak.LayoutCheckAnswer";
    RegisterClassW(&kind);
    HWND receiver = CreateWindowW(kind.lpszClassName, L"", 0, 0, 0, 0, 0, HWND_MESSAGE, nullptr, kind.hInstance, nullptr);
    ASSERT_NE(receiver, nullptr);
    CAnswer answer;
    SetWindowLongPtrW(receiver, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(&answer));
    HHOOK set = SetWindowsHookExW(WH_CALLWNDPROC, hook, library, GetWindowThreadProcessId(window, nullptr));
    EXPECT_NE(set, nullptr) << "the hook on the window's thread";
    if (set) {
        // the answer comes as a message sent to this thread while it waits for the send
        SendMessageW(window, RegisterWindowMessageW(LAYOUT_CHECK_MESSAGE), reinterpret_cast<WPARAM>(receiver), 0);
        UnhookWindowsHookEx(set);
    }
    DestroyWindow(receiver);
    FreeLibrary(library);
    EXPECT_TRUE(answer.m_came) << "no answer from the window's process";
    std::string narrow;
    for (wchar_t c : answer.m_faults)
        narrow += c < 128 ? char(c) : '?';
    EXPECT_TRUE(answer.m_faults.empty()) << narrow;
}

} // namespace Velmorak::TestWindows
