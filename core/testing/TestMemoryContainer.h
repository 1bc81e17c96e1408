// A data container over a byte vector for tests: the end of a chain that can be looked at,
// and made to fail after a number of bytes to show what a failing disk does to the stages.
#pragma once
#include "core/streams/DataContainer.h"
#include "core/base/Result.h"
#include <cstring>
#include <vector>

namespace Velmorak {

class CTestMemoryContainer : public CDataContainer {
public:
    std::vector<unsigned char> bytes;
    size_t readPosition = 0;
    // Writes fail with RESULT_FILE_WRITE_ERROR once this many bytes are stored.
    size_t writeLimit = size_t(-1);

    int OpenWrite(CONTAINERCONTEXT* context = nullptr)
    {
        bytes.clear();
        return Open(CONTAINER_WRITING, context);
    }
    int OpenRead(CONTAINERCONTEXT* context = nullptr)
    {
        readPosition = 0;
        return Open(CONTAINER_READING, context);
    }
    [[nodiscard]] int Read(void* buffer, uint32_t length) override
    {
        if (!IsReading())
            return m_error = RESULT_WRONG_MODE;
        if (m_error || !buffer || !length)
            return m_error;
        m_count += length;
        if (bytes.size() - readPosition < length)
            return m_error = RESULT_FILE_UNEXPECTEDEOF;
        memcpy(buffer, bytes.data() + readPosition, length);
        readPosition += length;
        return 0;
    }
    [[nodiscard]] int Write(const void* buffer, uint32_t length) override
    {
        if (!IsWriting())
            return m_error = RESULT_WRONG_MODE;
        if (m_error || !buffer || !length)
            return m_error;
        m_count += length;
        if (bytes.size() + length > writeLimit)
            return m_error = RESULT_FILE_WRITE_ERROR;
        const unsigned char* p = static_cast<const unsigned char*>(buffer);
        bytes.insert(bytes.end(), p, p + length);
        return 0;
    }
};

} // namespace Velmorak
