// The progress model and the dispatcher of progress reports.
#include "crypto/base/ProgressDispatcher.h"
#include "core/base/Result.h"
#include <cmath>

namespace Velmorak {

namespace {

int ReportToDispatcher(int code, CBFXARG argument, uintptr_t dispatcher, uintptr_t)
{
    return reinterpret_cast<CCBFXProcessDispatcher*>(dispatcher)->Dispatch(code, argument);
}

} // namespace

void CProgressModel::Reset()
{
    m_levels.clear();
    m_position = 0.0;
    m_lastPosition = 0.0;
    m_savedTotal = 0.0;
    m_active = 0;
}

void CProgressModel::Apply(int code, double value)
{
    switch (code) {
    case CBFX_BEGIN_RANGE:
    case CBFX_BEGIN_LEVEL:
        if (m_levels.empty()) {
            m_active = 1;
            m_position = 0.0;
        }
        m_levels.push_back({0.0, 0.0, value == 0.0 ? 100.0 : value});
        ApplyPosition(0.0);
        break;
    case CBFX_BEGIN_STEP:
        if (m_levels.empty())
            break;
        // the step before ends where it was meant to, whatever its last position said
        ApplyPosition(m_levels.back().m_start + m_levels.back().m_step);
        m_levels.back().m_step = value;
        m_levels.back().m_start = m_lastPosition;
        break;
    case CBFX_POSITION:
        ApplyPosition(value);
        break;
    case CBFX_END_RANGE:
    case CBFX_END_LEVEL:
        if (m_levels.empty())
            break;
        m_savedTotal = m_levels.back().m_total;
        m_levels.pop_back();
        if (m_levels.empty())
            m_active = 0;
        break;
    default:
        break;
    }
}

// Positions beyond a level's end are taken as they come, except a fraction past a whole total
// (50.5 of 50), which rounding in the reporter produces and which counts as the end.
void CProgressModel::ApplyPosition(double position)
{
    m_lastPosition = position;
    double e = position;
    if (m_levels.empty()) {
        m_position = e;
        return;
    }
    double total = m_levels.back().m_total;
    if (position > total && std::floor(position) <= std::floor(total))
        e = total;
    for (size_t i = m_levels.size() - 1; i > 0; --i) {
        const CLevel& parent = m_levels[i - 1];
        e = e * parent.m_step / m_levels[i].m_total + parent.m_start;
    }
    m_position = e;
}

double CProgressModel::GetPercent() const
{
    double total = m_levels.empty() ? m_savedTotal : m_levels.front().m_total;
    if (total <= 0.0)
        return 0.0;
    if (m_position == total)
        return 100.0;
    double percent = m_position * 100.0 / total;
    return percent > 100.0 ? 100.0 : percent;
}

CCBFXProcessDispatcher::CCBFXProcessDispatcher()
    : CBFXCONTEXT(ReportToDispatcher, reinterpret_cast<uintptr_t>(this), 0)
{
}

int CCBFXProcessDispatcher::Dispatch(int code, CBFXARG argument)
{
    if (m_abortState != 0)
        return m_abortState;
    if (code != CBFX_PHASE_NAME) {
        bool textual = code == CBFX_STATUS_TEXT;
        m_model.Apply(code, textual ? 0.0 : argument.value);
        SetPercent(int(m_model.GetPercent()));
    }
    switch (code) {
    case CBFX_BEGIN_RANGE:
    case CBFX_BEGIN_LEVEL:
        return OnBegin(argument.value);
    case CBFX_END_RANGE:
    case CBFX_END_LEVEL:
        return OnEnd();
    case CBFX_BEGIN_STEP:
        return OnBeginStep(argument.value);
    case CBFX_END_STEP:
        return OnEndStep();
    case CBFX_POSITION:
        return OnPosition(argument.value);
    case CBFX_STATUS_TEXT:
        return OnText(argument.text);
    case CBFX_EVENT:
        return OnEvent();
    case CBFX_PHASE_NAME:
        return OnStatus(argument.text);
    default:
        return OnUnknownCode(code, argument);
    }
}

int CCBFXProcessDispatcher::OnUnknownCode(int, CBFXARG)
{
    return RESULT_NOT_IMPLEMENTED;
}

int CCBFXProcessDispatcher::OnText(const wchar_t* text)
{
    SetText(text ? text : L"");
    return m_abortState;
}

int CCBFXProcessDispatcher::OnStatus(const wchar_t* text)
{
    SetStatus(text ? text : L"");
    return m_abortState;
}

} // namespace Velmorak
