// Test support: drives a modal dialog of the test's own thread the way a user would, with real
// messages, while the code under test sits in its modal loop.
#pragma once
#include "core/testing/TestPatience.h"
#include "ui/testing/TickDriver.h"
#include <windows.h>
#include <cstdio>
#include <functional>
#include <vector>

namespace Velmorak::TestWindows {

inline BOOL CALLBACK TakeThreadDialog(HWND window, LPARAM result)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (lstrcmpW(name, L"#32770") != 0 || !IsWindowVisible(window) || !IsWindowEnabled(window))
        return TRUE;
    *reinterpret_cast<HWND*>(result) = window;
    return FALSE;
}

// The visible, enabled dialog window (class "#32770") of this thread; null when none is open.
inline HWND FindThreadDialog()
{
    HWND found = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), TakeThreadDialog, reinterpret_cast<LPARAM>(&found));
    return found;
}

// Runs one step per tick, each with the dialog's window, once a dialog is open. A step that
// finds what it waits for not there yet calls Again() to be run at the next tick instead. A
// dialog still open a minute after the last step is ended with END_RESULT, so that a failing
// test does not hang; a dialog that ends by itself (a run's progress) has that long on a loaded
// machine.
class CModalDriver : public CTickDriver {
public:
    using Step = std::function<void(HWND dialog)>;
    static constexpr INT_PTR END_RESULT = 0x7E57;

    explicit CModalDriver(std::vector<Step> steps) : CTickDriver(30), m_steps(std::move(steps)) {}

    // Whether a dialog was open at any tick; whether every step ran; whether the driver had to
    // end the dialog itself.
    bool SawDialog() const { return m_sawDialog; }
    bool RanAllSteps() const { return m_next == m_steps.size(); }
    bool EndedByDriver() const { return m_endedByDriver; }

    // Called by a running step: the step runs again at the next tick (for up to GRACE_MS,
    // stretched by the test patience, then the next step follows: a run's progress on a loaded
    // emulated machine can hold the next dialog back for many seconds).
    static void Again()
    {
        if (s_again)
            *s_again = true;
    }

private:
    static constexpr DWORD GRACE_MS = 20000;
    static constexpr int END_TICKS = 2000;

    void OnTick() override
    {
        HWND dialog = FindThreadDialog();
        if (!dialog)
            return;
        m_sawDialog = true;
        if (m_next < m_steps.size()) {
            // counted before it runs: a tick inside the step's own message loop goes on with
            // the next step
            const size_t current = m_next++;
            if (!m_repeating || m_startedStep != current) {
                m_stepStart = GetTickCount();
                m_startedStep = current;
            }
            // only the step's own Again counts: a tick inside its message loop (a picture's
            // pumping) may run the next step, whose wish to run again is not this step's
            bool again = false;
            bool* outer = s_again;
            s_again = &again;
            m_steps[current](dialog);
            s_again = outer;
            m_repeating = again && m_next == current + 1 && GetTickCount() - m_stepStart < TestPatience(GRACE_MS);
            if (m_repeating)
                m_next = current;
            return;
        }
        if (++m_graceTicks > END_TICKS) {
            m_endedByDriver = true;
            wchar_t caption[128] = {};
            GetWindowTextW(dialog, caption, 128);
            fwprintf(stderr, L"the test driver ends the dialog \"%ls\" left open after its steps\n", caption);
            EndDialog(dialog, END_RESULT);
        }
    }

    static inline bool* s_again = nullptr;   // the running step's wish to run again
    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_graceTicks = 0;
    DWORD m_stepStart = 0;
    size_t m_startedStep = 0;
    bool m_repeating = false;
    bool m_sawDialog = false;
    bool m_endedByDriver = false;
};

} // namespace Velmorak::TestWindows
