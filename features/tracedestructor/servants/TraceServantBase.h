// CTraceServantBase: the handler list, the progress calculation and the defaults every
// executor shares.
#pragma once
#include "crypto/base/Progress.h"
#include "features/tracedestructor/interfaces/TraceServant.h"
#include <vector>

namespace Velmorak {

// Turns nested progress reports (100 begin range, 101 begin step with weight, 102 position,
// 104 end step, 105 end range) into one percentage of the outermost range.
class CProgressCalculation {
public:
    void Apply(int code, double value);
    void Reset() { m_frames.clear(); }
    [[nodiscard]] int GetPercent() const;

private:
    struct Frame {
        double total;
        double done;
        double stepWeight;
        bool inStep;
    };
    std::vector<Frame> m_frames;
};

// Every executor is also a progress sink: the deletion engine reports into it. Its abort
// result is the executor's canceled state: once a handler declined to go on, every later
// report is answered with RESULT_USER_CANCELED, which stops the running engine.
class CTraceServantBase : public CEventSenderImpl<ITraceServant, ITraceServantEventHandler>, public ICBFX {
public:
    [[nodiscard]] int IsCanceled() override { return 0; }
    void Step(uint32_t) override {}
    [[nodiscard]] int IsSimulation() override { return 1; }
    [[nodiscard]] int Log(const wchar_t*, int, int) override { return 0; }
    [[nodiscard]] int BeginTrace(ITrace*) override { return 0; }
    [[nodiscard]] int EndTrace(ITrace*, int) override { return 0; }
    void TraceProgress(int) override {}
    void TotalProgress(int) override {}

    [[nodiscard]] int Notify(int code, CBFXARG argument) override;

protected:
    // Called with the new percentage on every report but the phase name while not canceled;
    // 0 cancels. The base goes on.
    [[nodiscard]] virtual int OnProgressPercent(int percent) { return 1; }
    // Asks every handler, in the order they were added; false when one declines.
    bool AskHandlersToContinue();
    void ResetProgress() { m_progress.Reset(); }

    int m_abortResult = 0;

private:
    CProgressCalculation m_progress;
};

} // namespace Velmorak
