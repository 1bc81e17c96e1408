// Steps on the windows of the test's own thread, one per tick of a thread timer, while the code
// under test sits in its message loop. A step answers false to be asked again at the next tick
// (what it waits for is not there yet). After the tick limit the driver gives
// up once, through the function it was given, so that a failing test ends.
#pragma once
#include "ui/testing/TickDriver.h"
#include <functional>
#include <utility>
#include <vector>
#include <windows.h>

namespace Velmorak::FileManager::Testing {

class CStepDriver : public TestWindows::CTickDriver {
public:
    using Step = std::function<bool()>;

    CStepDriver(std::vector<Step> steps, std::function<void()> giveUp)
        : CTickDriver(30), m_steps(std::move(steps)), m_giveUp(std::move(giveUp))
    {
    }

    bool RanAllSteps() const { return m_next == m_steps.size(); }

private:
    static constexpr int kTickLimit = 1500;

    void OnTick() override
    {
        if (m_inStep)
            return;
        m_inStep = true;
        if (++m_ticks == kTickLimit) {
            if (m_giveUp)
                m_giveUp();
        } else if (m_ticks < kTickLimit && m_next < m_steps.size()) {
            if (m_steps[m_next]())
                ++m_next;
        }
        m_inStep = false;
    }

    std::vector<Step> m_steps;
    std::function<void()> m_giveUp;
    size_t m_next = 0;
    int m_ticks = 0;
    bool m_inStep = false;
};

} // namespace Velmorak::FileManager::Testing
