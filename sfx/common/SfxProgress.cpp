// Progress of the stub.
#include "sfx/common/SfxProgress.h"

namespace Velmorak {
namespace Sfx {

int SendProgress(SfxProgressSink* sink, int code, long value)
{
    if (!sink || !sink->function)
        return 0;
    return sink->function(code, value, sink->context1, sink->context2);
}

CSfxProgressScope::CSfxProgressScope(SfxProgressSink* sink, long range) : m_sink(sink), m_open(true)
{
    // only positions carry the user's cancel; the scope's bounds are news
    (void)SendProgress(m_sink, SFX_PROGRESS_BEGIN, range);
}

void CSfxProgressScope::End()
{
    if (m_open)
        (void)SendProgress(m_sink, SFX_PROGRESS_END, 0);   // as at the start
    m_open = false;
}

CSfxProgressStep::CSfxProgressStep(SfxProgressSink* sink, long weight) : m_sink(sink), m_open(true)
{
    (void)SendProgress(m_sink, SFX_PROGRESS_BEGIN_STEP, weight);   // as a scope's bounds
}

void CSfxProgressStep::End()
{
    if (m_open)
        (void)SendProgress(m_sink, SFX_PROGRESS_END_STEP, 0);   // likewise
    m_open = false;
}

long Percent(unsigned long a, unsigned long b, bool capped)
{
    if (a == b)
        return 100;
    if (a > 10000 || b > 10000) {
        a /= 100;
        b /= 100;
    }
    if (!b)
        return 0;
    const unsigned long long result = (unsigned long long)a * 100 / b;
    if (capped && result > 100)
        return 100;
    return long(result);
}

int CSfxProgress::Receive(int code, long value)
{
    switch (code) {
    case 100:
    case 200:
        if (m_depth == 0) {
            m_position = m_folded = 0;
            m_active = true;
            m_done = false;
        }
        m_ranges[m_depth] = value > 0 ? value : 100;
        break;
    case 101:
        if (m_depth + 1 < kMaxDepth) {
            m_weights[m_depth] = value;
            m_offsets[m_depth] = m_position;
            ++m_depth;
            m_ranges[m_depth] = 100;
        }
        break;
    case 102: {
        m_position = value;
        long long p = value;
        for (int level = m_depth; level > 0; --level)
            p = p * m_weights[level - 1] / (m_ranges[level] ? m_ranges[level] : 100) + m_offsets[level - 1];
        m_folded = long(p);
        return m_owner ? SendProgress(m_owner, 102, GetPercent()) : 0;
    }
    case 104:
        if (m_depth > 0)
            --m_depth;
        break;
    case 105:
    case 201:
        m_done = true;
        if (m_depth == 0)
            m_active = false;
        break;
    default:
        break;
    }
    return m_owner ? SendProgress(m_owner, code, value) : 0;
}

long CSfxProgress::GetPercent() const
{
    const long folded = m_folded < 0 ? 0 : m_folded;
    return Percent((unsigned long)folded, (unsigned long)(m_ranges[0] ? m_ranges[0] : 100), true);
}

namespace {

int Feed(int code, long value, void* context1, void*)
{
    return static_cast<CSfxProgress*>(context1)->Receive(code, value);
}

} // namespace

SfxProgressSink CSfxProgress::Sink()
{
    return SfxProgressSink{&Feed, this, nullptr};
}

} // namespace Sfx
} // namespace Velmorak
