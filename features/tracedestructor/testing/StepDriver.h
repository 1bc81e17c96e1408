// Test helper: runs steps in order on a 50 ms timer of the test's thread (TickDriver.h) against the open
// dialog of a class (by default a visible one) while that dialog runs modally, each step until
// it answers true.
// A step may open modal windows of its own; the timer goes on ticking inside them, and a tick
// that comes while a step runs does nothing. A run that does not get through its steps in time
// ends the dialog, so that the test fails instead of hanging.
#pragma once
#include "ui/testing/TickDriver.h"
#include "ui/window/Wnd.h"
#include <functional>
#include <vector>

namespace Velmorak {

// Which windows of the class the driver acts on.
struct CVisibleDialog {
    template <class DIALOG>
    static bool Accept(DIALOG&, HWND window) { return IsWindowVisible(window) != FALSE; }
};

// END: the code a run that ran out of time ends the dialog with.
template <class DIALOG, class ACCEPT = CVisibleDialog, INT_PTR END = IDCANCEL>
class TStepDriver : public TestWindows::CTickDriver {
public:
    using Step = std::function<bool(DIALOG&)>;
    explicit TStepDriver(std::vector<Step> steps, int maxTicks = 600)
        : CTickDriver(50), m_steps(std::move(steps)), m_maxTicks(maxTicks)
    {
    }

    bool Done() const { return m_next >= m_steps.size(); }
    bool TimedOut() const { return m_timedOut; }
    size_t StepsDone() const { return m_next; }

    // The dialog of the class on this thread that the driver acts on, or null.
    static DIALOG* Find()
    {
        DIALOG* found = nullptr;
        EnumThreadWindows(GetCurrentThreadId(), &TStepDriver::Match, reinterpret_cast<LPARAM>(&found));
        return found;
    }
    // How many such dialogs this thread has.
    static int Count()
    {
        int count = 0;
        EnumThreadWindows(GetCurrentThreadId(), &TStepDriver::Counter, reinterpret_cast<LPARAM>(&count));
        return count;
    }

private:
    static DIALOG* Of(HWND window)
    {
        auto* object = static_cast<Zuli::CWnd*>(GetPropW(window, Zuli::PROP_CWND));
        auto* dialog = dynamic_cast<DIALOG*>(object);
        return dialog && ACCEPT::Accept(*dialog, window) ? dialog : nullptr;
    }
    static BOOL CALLBACK Match(HWND window, LPARAM found)
    {
        DIALOG* dialog = Of(window);
        if (dialog)
            *reinterpret_cast<DIALOG**>(found) = dialog;
        return dialog ? FALSE : TRUE;
    }
    static BOOL CALLBACK Counter(HWND window, LPARAM count)
    {
        *reinterpret_cast<int*>(count) += Of(window) ? 1 : 0;
        return TRUE;
    }
    void OnTick() override
    {
        if (m_busy)
            return;
        m_busy = true;
        DIALOG* dialog = Find();
        if (++m_ticks > m_maxTicks) {
            m_timedOut = true;
            if (dialog)
                EndDialog(dialog->GetHandle(), END);
        } else if (dialog && !Done() && m_steps[m_next](*dialog)) {
            ++m_next;
        }
        m_busy = false;
    }

    std::vector<Step> m_steps;
    size_t m_next = 0;
    int m_ticks = 0;
    int m_maxTicks;
    bool m_timedOut = false;
    bool m_busy = false;
};

} // namespace Velmorak
