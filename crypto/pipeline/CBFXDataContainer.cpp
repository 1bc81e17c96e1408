// CProcessCBFXDataContainer: the stage that reports the progress of the bytes passing through.
#include "crypto/pipeline/CBFXDataContainer.h"
#include "core/base/Result.h"

namespace Velmorak {

int CProcessCBFXDataContainer::Open(CDataContainer* next)
{
    if (!next)
        return RESULT_PARAMETER_INVALID;
    if (Attach(next) != RESULT_SUCCESS) {
        (void)Close(); // nothing was transferred yet
        return RESULT_OBJECT_INIT_FAILED;
    }
    m_sink = CBFXCONTEXT();
    if (m_context && m_context->progress)
        m_sink.CopyFrom(*m_context->progress);
    m_error = NotifyCBFX(&m_sink, CBFX_BEGIN_RANGE, 100.0);
    return RESULT_SUCCESS;
}

int CProcessCBFXDataContainer::Close()
{
    int result = IsWriting() ? m_error : RESULT_SUCCESS;
    // The range ends whatever the sink answers: there is nothing left to stop.
    (void)NotifyCBFX(&m_sink, CBFX_END_RANGE, 0.0);
    m_next = nullptr;
    (void)CDataContainer::Close(); // the base only resets its mode; this stage's result is its own
    return result;
}

int CProcessCBFXDataContainer::Read(void* buffer, uint32_t length)
{
    if (Prologue(CONTAINER_READING, buffer, length))
        return m_error;
    if (!buffer || !length)
        return m_error;
    return Keep(m_next->Read(buffer, length)) ? m_error : ReportPosition();
}

int CProcessCBFXDataContainer::Write(const void* buffer, uint32_t length)
{
    if (Prologue(CONTAINER_WRITING, buffer, length))
        return m_error;
    if (!buffer || !length)
        return m_error;
    return Keep(m_next->Write(buffer, length)) ? m_error : ReportPosition();
}

int CProcessCBFXDataContainer::ReportPosition()
{
    uint32_t total = m_context ? m_context->total : 0;
    return Keep(NotifyCBFX(&m_sink, CBFX_POSITION, double(Percent(m_count, total))));
}

uint32_t CProcessCBFXDataContainer::Percent(uint32_t done, uint32_t total)
{
    if (!total)
        total = 100;
    if (done >= total)
        return 100;
    // Keeps done * 100 inside 32 bits.
    if (total > 10000 || done > 10000) {
        done /= 100;
        total /= 100;
    }
    uint32_t percent = done * 100 / total;
    return percent > 100 ? 100 : percent;
}

} // namespace Velmorak
