// Stack objects that pair every begin report with its end on every path out of a reporter.
#pragma once
#include "crypto/base/Progress.h"

namespace Velmorak {

// A range (100 ... 105). Begin while running ends the running range first.
class ProgressScope {
public:
    explicit ProgressScope(ICBFX* sink);
    ~ProgressScope() { (void)End(); } // the reporter has returned; nobody is left to stop
    ProgressScope(const ProgressScope&) = delete;
    ProgressScope& operator=(const ProgressScope&) = delete;

    [[nodiscard]] int Begin(double value);
    [[nodiscard]] int End();
    [[nodiscard]] int SetPosition(double percent);
    bool IsRunning() const { return m_running != 0; }

private:
    int32_t m_running;
    ICBFX* m_sink;
};

// A weighted step (101 ... 104) inside a range.
class ProgressStep {
public:
    ProgressStep(ICBFX* sink, double weight);
    ~ProgressStep();
    ProgressStep(const ProgressStep&) = delete;
    ProgressStep& operator=(const ProgressStep&) = delete;

    // The sink's answer to the begin report; the reporter decides whether to stop.
    [[nodiscard]] int BeginResult() const { return m_beginResult; }

private:
    ICBFX* m_sink;
    int m_beginResult;
};

} // namespace Velmorak
