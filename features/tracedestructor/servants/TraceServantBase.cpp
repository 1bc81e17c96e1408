// The progress calculation and the shared behaviour of the executors.
#include "features/tracedestructor/servants/TraceServantBase.h"
#include "core/base/Result.h"

namespace Velmorak {

void CProgressCalculation::Apply(int code, double value)
{
    switch (code) {
    case CBFX_BEGIN_RANGE:
        m_frames.push_back(Frame{value > 0 ? value : 100.0, 0.0, 0.0, false});
        break;
    case CBFX_BEGIN_STEP:
        if (!m_frames.empty()) {
            m_frames.back().stepWeight = value;
            m_frames.back().inStep = true;
        }
        break;
    case CBFX_POSITION:
        if (!m_frames.empty())
            m_frames.back().done = value;
        break;
    case CBFX_END_STEP:
        if (!m_frames.empty() && m_frames.back().inStep) {
            m_frames.back().done += m_frames.back().stepWeight;
            m_frames.back().inStep = false;
        }
        break;
    case CBFX_END_RANGE:
        if (!m_frames.empty())
            m_frames.pop_back();
        break;
    default:
        break;
    }
}

int CProgressCalculation::GetPercent() const
{
    double fraction = 0.0, scale = 1.0;
    for (const Frame& frame : m_frames) {
        fraction += scale * frame.done / frame.total;
        if (!frame.inStep)
            break;
        scale *= frame.stepWeight / frame.total;
    }
    const int percent = int(fraction * 100.0 + 0.5);
    return percent < 0 ? 0 : percent > 100 ? 100 : percent;
}

int CTraceServantBase::Notify(int code, CBFXARG argument)
{
    if (code != CBFX_STATUS_TEXT && code != CBFX_PHASE_NAME)
        m_progress.Apply(code, argument.value);
    if (code != CBFX_PHASE_NAME && !m_abortResult && !OnProgressPercent(m_progress.GetPercent()))
        m_abortResult = RESULT_USER_CANCELED;
    return m_abortResult;
}

bool CTraceServantBase::AskHandlersToContinue()
{
    bool goOn = true;
    for (int i = 0; i < GetHandlerCount(); ++i) {
        if (!GetHandler(i)->QueryContinue(this))
            goOn = false;
    }
    return goOn;
}

} // namespace Velmorak
