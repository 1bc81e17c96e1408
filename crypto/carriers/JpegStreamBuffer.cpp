// The JPEG carrier's stream buffers.
#include "crypto/carriers/JpegStreamBuffer.h"
#include "core/base/Result.h"
#include <cstring>
#include <new>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

int JPGCharBuffer::Reserve(uint32_t n)
{
    if (n < m_position)
        return m_result = RESULT_BUFFER_TOOSMALL;
    try {
        m_data.resize(n, 0);
    } catch (const std::bad_alloc&) {
        return m_result = RESULT_MEMORY_LOW;
    }
    return RESULT_SUCCESS;
}

int JPGCharReadBuffer::Read(void* destination, uint32_t n)
{
    if (GetSize() - m_position < n)
        return m_result = RESULT_BUFFER_TOOSMALL;
    std::memcpy(destination, m_data.data() + m_position, n);
    m_position += n;
    return RESULT_SUCCESS;
}

void JPGCharReadBuffer::Assign(std::vector<uint8_t>&& block)
{
    m_data = std::move(block);
    m_position = 0;
}

int JPGCharWriteBuffer::Write(const void* source, uint32_t n)
{
    if (uint64_t(m_position) + n > 0xFFFFFFFFu)
        return m_result = RESULT_BUFFER_TOOSMALL;
    if (m_position + n > GetSize()) {
        const int r = Reserve(m_position + n);
        if (r != RESULT_SUCCESS)
            return r;
    }
    std::memcpy(m_data.data() + m_position, source, n);
    m_position += n;
    return RESULT_SUCCESS;
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
