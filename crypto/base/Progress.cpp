// Progress reports and cancellation: the sink interface and the context that forwards reports.
#include "crypto/base/Progress.h"
#include "crypto/base/ProgressScope.h"

namespace Velmorak {

namespace {

CBFXARG MakeArg()
{
    CBFXARG argument;
    argument.raw = 0;
    argument.word1 = 0;
    argument.word2 = 0;
    return argument;
}

} // namespace

int NotifyCBFX(ICBFX* sink, int code, double value)
{
    if (!sink)
        return 0;
    CBFXARG argument = MakeArg();
    argument.value = value;
    return sink->Notify(code, argument);
}

int ReportLine(ICBFX* sink, int code, const wchar_t* text)
{
    if (!sink)
        return 0;
    CBFXARG argument = MakeArg();
    argument.text = text;
    return sink->Notify(code, argument);
}

ProgressScope::ProgressScope(ICBFX* sink) : m_running(0), m_sink(sink)
{
    (void)Begin(100.0); // a constructor cannot stop the reporter; it sees the next answer
}

int ProgressScope::Begin(double value)
{
    int result = m_running ? End() : 0;
    m_running = 1;
    return m_sink ? NotifyCBFX(m_sink, CBFX_BEGIN_RANGE, value) : result;
}

int ProgressScope::End()
{
    if (!m_running)
        return 0;
    m_running = 0;
    return NotifyCBFX(m_sink, CBFX_END_RANGE, 0.0);
}

int ProgressScope::SetPosition(double percent)
{
    return NotifyCBFX(m_sink, CBFX_POSITION, percent);
}

ProgressStep::ProgressStep(ICBFX* sink, double weight) : m_sink(sink), m_beginResult(0)
{
    m_beginResult = NotifyCBFX(m_sink, CBFX_BEGIN_STEP, weight);
}

ProgressStep::~ProgressStep()
{
    (void)NotifyCBFX(m_sink, CBFX_END_STEP, 0.0); // the step is over whatever the sink says
}

} // namespace Velmorak
