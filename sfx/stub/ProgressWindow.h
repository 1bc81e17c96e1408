// The progress window of a decryption: dialog 115 on a thread of its own, fed through a progress
// sink from the decrypting thread, which it answers with 40 once the user asked to cancel.
#pragma once
#include "sfx/common/SfxHandle.h"
#include "sfx/common/SfxProgress.h"
#include <windows.h>

namespace Velmorak {
namespace Sfx {

class CProgressWindow {
public:
    // Shows the window (owned by owner) with string 18 and returns once it exists.
    explicit CProgressWindow(HWND owner);
    // Ends the window and its thread.
    ~CProgressWindow();
    CProgressWindow(const CProgressWindow&) = delete;
    CProgressWindow& operator=(const CProgressWindow&) = delete;

    // The sink for the decryption: nested scopes folded into one percentage for the bar.
    SfxProgressSink Sink() { return m_fold.Sink(); }
    HWND Window() const { return m_dialog; }

private:
    static DWORD WINAPI ThreadMain(void* self);
    static INT_PTR CALLBACK DialogProc(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    [[nodiscard]] static int Notify(int code, long value, void* context1, void* context2);

    HWND m_owner;
    HWND m_dialog = nullptr;
    CSfxHandle m_ready;   // unnamed: every window has its own
    CSfxHandle m_thread;
    UINT m_message = 0;
    int m_nesting = 0;
    CSfxProgress m_fold;
    SfxProgressSink m_toDialog = {};
};

} // namespace Sfx
} // namespace Velmorak
