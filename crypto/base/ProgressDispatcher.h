// CCBFXProcessDispatcher: the receiving end of progress reports. It turns nested levels and
// steps into one percentage and answers every report with its abort state, so that a cancel
// stops the reporter at its next report.
#pragma once
#include "crypto/base/Progress.h"
#include <vector>

namespace Velmorak {

// Nested levels (100/200 ... 105/201), each with a total in its own units; a step (101) of a
// level is the span an inner level fills. The position is kept in the outermost level's units.
class CProgressModel {
public:
    // No level, not active, position 0.
    void Reset();
    // Applies a report's effect; codes without one change nothing.
    void Apply(int code, double value);
    // Of the outermost total (of the last ended level's once none is open); 0 to 100.
    double GetPercent() const;
    bool IsActive() const { return m_active != 0; }
    double GetPosition() const { return m_position; }
    [[nodiscard]] int GetDepth() const { return int(m_levels.size()); }

private:
    struct CLevel {
        double m_start;   // where the running step began, in the level's units
        double m_step;    // the running step's size
        double m_total;
    };
    void ApplyPosition(double position);

    std::vector<CLevel> m_levels;   // innermost last
    double m_position = 0.0;
    double m_lastPosition = 0.0;
    double m_savedTotal = 0.0;
    int m_active = 0;
};

// Derived classes supply the hooks (SetPercent, SetText, SetStatus). The dispatcher is also a
// callback context whose callback leads back to it, so engines that copy a context's fields
// reach it as well as those that hold it.
class CCBFXProcessDispatcher : public CBFXCONTEXT {
public:
    CCBFXProcessDispatcher();
    ~CCBFXProcessDispatcher() override = default;
    CCBFXProcessDispatcher(const CCBFXProcessDispatcher&) = delete;
    CCBFXProcessDispatcher& operator=(const CCBFXProcessDispatcher&) = delete;

    [[nodiscard]] int Notify(int code, CBFXARG argument) override { return Dispatch(code, argument); }
    // While the abort state is not 0 it is the answer and nothing else happens. Otherwise the
    // model takes the report, SetPercent hears the whole percentage (except for a status text,
    // 106), and the code's handler answers: the abort state, or RESULT_NOT_IMPLEMENTED for a
    // code outside the table.
    [[nodiscard]] int Dispatch(int code, CBFXARG argument);

    // 0: go on; RESULT_USER_CANCELED after a cancel.
    [[nodiscard]] int GetAbortState() const { return m_abortState; }
    void SetAbortState(int state) { m_abortState = state; }
    void ResetModel() { m_model.Reset(); }
    const CProgressModel& GetModel() const { return m_model; }

protected:
    [[nodiscard]] virtual int OnUnknownCode(int code, CBFXARG argument);
    [[nodiscard]] virtual int OnBegin(double total) { return m_abortState; }
    [[nodiscard]] virtual int OnEnd() { return m_abortState; }
    [[nodiscard]] virtual int OnBeginStep(double size) { return m_abortState; }
    [[nodiscard]] virtual int OnEndStep() { return m_abortState; }
    [[nodiscard]] virtual int OnPosition(double position) { return m_abortState; }
    [[nodiscard]] virtual int OnText(const wchar_t* text);
    [[nodiscard]] virtual int OnEvent() { return m_abortState; }
    [[nodiscard]] virtual int OnStatus(const wchar_t* text);

    // The hooks of the class that shows the progress.
    virtual void SetText(const wchar_t* text) {}
    virtual void SetPercent(int percent) {}
    virtual void SetStatus(const wchar_t* text) {}

private:
    CProgressModel m_model;
    int m_abortState = 0;
};

} // namespace Velmorak
