// Test support: drives a modal dialog of the test's own thread the way a user would, with real
// messages, while the code under test sits in its modal loop.
#pragma once
#include <windows.h>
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

// Runs one step per tick of a thread timer, each with the dialog's window, once a dialog is
// open. A timer message comes only when the thread's queue holds nothing else, so each step
// finds the dialog done with what the step before posted. A dialog still open long after the
// last step is ended with END_RESULT, so that a failing test does not hang.
class CModalDriver {
public:
    using Step = std::function<void(HWND dialog)>;
    static constexpr INT_PTR END_RESULT = 0x7E57;

    explicit CModalDriver(std::vector<Step> steps) : m_steps(std::move(steps))
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 30, Tick);
    }
    ~CModalDriver()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    CModalDriver(const CModalDriver&) = delete;
    CModalDriver& operator=(const CModalDriver&) = delete;

    // Whether a dialog was open at any tick; whether every step ran; whether the driver had to
    // end the dialog itself.
    bool SawDialog() const { return m_sawDialog; }
    bool RanAllSteps() const { return m_next == m_steps.size(); }
    bool EndedByDriver() const { return m_endedByDriver; }

private:
    static constexpr int GRACE_TICKS = 200;

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CModalDriver* driver = s_current;
        HWND dialog = driver ? FindThreadDialog() : nullptr;
        if (!dialog)
            return;
        driver->m_sawDialog = true;
        if (driver->m_next < driver->m_steps.size()) {
            driver->m_steps[driver->m_next++](dialog);
            return;
        }
        if (++driver->m_graceTicks > GRACE_TICKS) {
            driver->m_endedByDriver = true;
            EndDialog(dialog, END_RESULT);
        }
    }

    static inline CModalDriver* s_current = nullptr;
    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_graceTicks = 0;
    bool m_sawDialog = false;
    bool m_endedByDriver = false;
    UINT_PTR m_timer = 0;
};

} // namespace Velmorak::TestWindows
