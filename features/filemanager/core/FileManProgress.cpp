// The progress record of the working copy and its relay to the owner.
#include "features/filemanager/core/FileManProgress.h"
#include "core/base/Result.h"
#include "features/filemanager/core/FileManCore.h"
#include <windows.h>

namespace Velmorak {
namespace FileManager {

CFileManProgress::CFileManProgress()
{
    m_model.Reset();
}

void CFileManProgress::Attach(const CBFXCONTEXT& binding)
{
    m_binding.CopyFrom(binding);
    m_relay = CBFXCONTEXT(&CFileManProgress::OnNotify, binding.m_userA, binding.m_userB);
    SetRelay(m_relayOn);
}

void CFileManProgress::SetRelay(int relay)
{
    m_relayOn = relay ? 1 : 0;
    m_active = m_relayOn ? &m_relay : m_binding.m_callback ? &m_binding : nullptr;
}

void CFileManProgress::Notify(int code, double value)
{
    // the record's own brackets stop nothing: the reporters inside them see the answers
    (void)NotifyCBFX(m_active, code, value);
}

void CFileManProgress::Begin(int weight)
{
    if (!m_active)
        return;
    if (m_depth == 0) {
        m_model.Reset();   // a new operation starts from 0, not from where the last one ended
        m_asked = 0;       // and its first report reaches the owner
    }
    Notify(CBFX_BEGIN_RANGE, double(weight ? weight : m_scale));
    ++m_depth;
}

void CFileManProgress::End()
{
    if (!m_active)
        return;
    Notify(CBFX_END_RANGE, 0.0);
    if (m_depth > 0)
        --m_depth;
}

void CFileManProgress::BeginStep(int weight)
{
    Notify(CBFX_BEGIN_STEP, double(weight ? weight : m_scale));
}

void CFileManProgress::EndStep(int report)
{
    Notify(CBFX_END_STEP, 0.0);
    if (report)
        Notify(CBFX_POSITION, double(m_percentage));
}

int CFileManProgress::OnNotify(int code, CBFXARG argument, uintptr_t progress, uintptr_t core)
{
    return progress ? reinterpret_cast<CFileManProgress*>(progress)->Relay(code, argument, core) : 0;
}

int CFileManProgress::Relay(int code, CBFXARG argument, uintptr_t core)
{
    const bool text = code == CBFX_STATUS_TEXT || code == CBFX_PHASE_NAME;
    if (m_relayOn && !text)
        m_model.Apply(code, argument.value);
    if (code != CBFX_POSITION)
        return 0;
    const int32_t before = m_percentage;
    m_percentage = int32_t(m_relayOn ? m_model.GetPercent() : argument.value);
    if (!core)
        return 0;
    CFileManCore& owner = *reinterpret_cast<CFileManCore*>(core);
    // A tree of many small files reports a position for each file, mostly at the percentage the
    // owner has shown already: the owner hears a new percentage at once and the same one again
    // only after a while, so that its window stays answerable; a flagged cancel is heard always.
    const uint32_t now = GetTickCount();
    if (m_percentage == before && m_asked && now - m_lastAsked < kRepeatMs)
        return owner.IsCancelRequested() ? RESULT_USER_CANCELED : 0;
    m_asked = 1;
    m_lastAsked = now;
    const int answer = owner.OnProgress(1, m_percentage, 0);
    return answer == RESULT_SUCCESS && owner.IsCancelRequested() ? RESULT_USER_CANCELED : answer;
}

} // namespace FileManager
} // namespace Velmorak
