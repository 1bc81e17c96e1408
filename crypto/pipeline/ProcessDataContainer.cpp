// CProcessDataContainer: the base of every stage that transforms bytes for the next container.
#include "crypto/pipeline/ProcessDataContainer.h"
#include "core/base/Result.h"

namespace Velmorak {

int CProcessDataContainer::Attach(CDataContainer* next)
{
    if (!next)
        return RESULT_PARAMETER_INVALID;
    if (Open(next->GetMode(), next->GetContext()) != RESULT_SUCCESS) {
        (void)Close(); // nothing was transferred yet
        return RESULT_OBJECT_INIT_FAILED;
    }
    m_next = next;
    return RESULT_SUCCESS;
}

int CProcessDataContainer::Prologue(int mode, const void* buffer, uint32_t length)
{
    if (GetMode() != mode)
        return m_error = RESULT_WRONG_MODE;
    if (!m_error && buffer && length) {
        m_count += length;
        if (!m_next)
            m_error = RESULT_OBJECT_NOT_INIT;
    }
    return m_error;
}

} // namespace Velmorak
