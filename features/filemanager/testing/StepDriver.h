// Steps on the windows of the test's own thread, one per tick of a thread timer, while the code
// under test sits in its message loop. A step answers false to be asked again at the next tick
// (what it waits for is not there yet). Timer ticks come when the thread's queue is empty, and
// also while the code under test pumps messages itself. After the tick limit the driver gives
// up once, through the function it was given, so that a failing test ends.
#pragma once
#include <functional>
#include <utility>
#include <vector>
#include <windows.h>

namespace Velmorak::FileManager::Testing {

class CStepDriver {
public:
    using Step = std::function<bool()>;

    CStepDriver(std::vector<Step> steps, std::function<void()> giveUp)
        : m_steps(std::move(steps)), m_giveUp(std::move(giveUp))
    {
        s_current = this;
        m_timer = SetTimer(nullptr, 0, 30, Tick);
    }
    ~CStepDriver()
    {
        KillTimer(nullptr, m_timer);
        s_current = nullptr;
    }
    CStepDriver(const CStepDriver&) = delete;
    CStepDriver& operator=(const CStepDriver&) = delete;

    bool RanAllSteps() const { return m_next == m_steps.size(); }

private:
    static constexpr int kTickLimit = 1500;

    static void CALLBACK Tick(HWND, UINT, UINT_PTR, DWORD)
    {
        CStepDriver* driver = s_current;
        if (!driver || driver->m_inStep)
            return;
        driver->m_inStep = true;
        if (++driver->m_ticks == kTickLimit) {
            if (driver->m_giveUp)
                driver->m_giveUp();
        } else if (driver->m_ticks < kTickLimit && driver->m_next < driver->m_steps.size()) {
            if (driver->m_steps[driver->m_next]())
                ++driver->m_next;
        }
        driver->m_inStep = false;
    }

    static inline CStepDriver* s_current = nullptr;
    std::vector<Step> m_steps;
    std::function<void()> m_giveUp;
    size_t m_next = 0;
    int m_ticks = 0;
    bool m_inStep = false;
    UINT_PTR m_timer = 0;
};

} // namespace Velmorak::FileManager::Testing
