// CDataContainer: the stream every stage of a data chain derives from, and the chain's context.
#include "core/streams/DataContainer.h"
#include "core/base/Result.h"

namespace Velmorak {

int CDataContainer::Open(int mode, CONTAINERCONTEXT* context)
{
    if (m_mode != CONTAINER_CLOSED)
        (void)Close(); // reopening discards whatever the old transfer left
    m_error = 0;
    m_count = 0;
    bool valid = mode == CONTAINER_WRITING || mode == CONTAINER_READING;
    m_mode = valid ? mode : CONTAINER_CLOSED;
    m_context = context;
    return valid ? RESULT_SUCCESS : RESULT_WRONG_MODE;
}

int CDataContainer::Close()
{
    m_error = 0;
    m_mode = CONTAINER_CLOSED;
    return RESULT_SUCCESS;
}

int CDataContainer::Transfer(void* buffer, uint32_t length)
{
    switch (GetMode()) {
    case CONTAINER_READING:
        return Read(buffer, length);
    case CONTAINER_WRITING:
        return Write(buffer, length);
    default:
        return RESULT_OBJECT_NOT_INIT;
    }
}

int CDataContainer::Read(void* buffer, uint32_t length)
{
    if (!IsReading())
        return m_error = RESULT_WRONG_MODE;
    if (m_error || !buffer || !length)
        return RESULT_PARAMETER_INVALID;
    m_count += length;
    return RESULT_SUCCESS;
}

int CDataContainer::Write(const void* buffer, uint32_t length)
{
    if (!IsWriting())
        return m_error = RESULT_WRONG_MODE;
    if (m_error || !buffer || !length)
        return RESULT_PARAMETER_INVALID;
    m_count += length;
    return RESULT_SUCCESS;
}

int CDataContainer::SetError(int error)
{
    if (!m_error)
        m_error = error;
    return m_error;
}

} // namespace Velmorak
