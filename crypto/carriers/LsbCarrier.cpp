// The LSB carrier of BMP and WAV files.
#include "crypto/carriers/LsbCarrier.h"
#include "core/files/FileInfo.h"
#include "core/base/Result.h"
#include "crypto/carriers/CarrierReplace.h"
#include "crypto/matrix/MatrixParameter.h"
#include <cstring>
#include <new>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

CLSBCarrierDataContainer::~CLSBCarrierDataContainer()
{
    // an unfinished write must not replace the carrier: without Close nothing is committed
    Discard();
}

int CLSBCarrierDataContainer::Open(int mode, const wchar_t* path, uint32_t dataOffset, unsigned bitsPerSample,
                                   CONTAINERCONTEXT* context)
{
    if (CDataContainer::Open(mode, context) != RESULT_SUCCESS) {
        (void)Close();   // nothing was opened
        return RESULT_WRONG_MODE;
    }
    m_k = 1;
    m_bufferSize = 1;
    m_limitsSet = false;
    m_payloadSize = 0;
    m_payloadDone = 0;
    m_buffer.clear();
    m_position = m_available = 0;
    m_step = bitsPerSample / 8 ? bitsPerSample / 8 : 1;
    m_path = path;
    int opened = RESULT_ERROR;
    if (mode == CONTAINER_WRITING) {
        opened = OpenForWriting();
    } else if (m_carrier.Open(path, FILE_OPEN_READ | FILE_OPEN_SHARE_READ | FILE_OPEN_OPEN_EXISTING)) {
        m_stream.Attach(&m_carrier, nullptr);
        opened = RESULT_SUCCESS;
    }
    // the bytes before the data offset pass unchanged
    if (opened == RESULT_SUCCESS && !m_stream.Take(dataOffset))
        opened = RESULT_ERROR;
    if (opened != RESULT_SUCCESS) {
        m_error = opened;
        (void)Close();   // reports the same failure
        return opened;
    }
    return RESULT_SUCCESS;
}

int CLSBCarrierDataContainer::OpenForWriting()
{
    m_savedInfo.Reset();
    if (GetFileObjectInfo(m_path, m_savedInfo) != RESULT_SUCCESS)
        return RESULT_ERROR;
    // others may read the carrier meanwhile, but not change it under us
    if (!m_carrier.Open(m_path, FILE_OPEN_READ | FILE_OPEN_SHARE_READ | FILE_OPEN_OPEN_EXISTING))
        return RESULT_ERROR;
    if (CreateCarrierSibling(m_path, m_sibling, m_siblingPath) != RESULT_SUCCESS)
        return RESULT_ERROR;
    m_stream.Attach(&m_carrier, &m_sibling);
    return RESULT_SUCCESS;
}

bool CLSBCarrierDataContainer::EnsureBuffer()
{
    if (m_buffer.size() == m_bufferSize)
        return true;
    try {
        m_buffer.assign(m_bufferSize, 0);
    } catch (const std::bad_alloc&) {
        m_buffer.clear();
        return false;
    }
    return true;
}

int CLSBCarrierDataContainer::Flush()
{
    uint8_t* region = m_stream.Take(uint32_t(Layout().FileBytesFor(m_position)));
    if (!region)
        return RESULT_ERROR;
    EmbedStream(m_buffer.data(), m_position, Layout(), region);
    return RESULT_SUCCESS;
}

int CLSBCarrierDataContainer::Refill()
{
    const uint8_t* region = m_stream.Take(uint32_t(Layout().FileBytesFor(m_bufferSize)));
    if (!region)
        return RESULT_ERROR;
    ExtractStream(region, Layout(), m_buffer.data(), m_bufferSize);
    m_available = m_bufferSize;
    return RESULT_SUCCESS;
}

int CLSBCarrierDataContainer::Write(const void* buffer, uint32_t length)
{
    if (!IsWriting())
        return m_error = RESULT_WRONG_MODE;
    if (m_error || !buffer || !length)
        return m_error;
    m_count += length;
    if (m_limitsSet)
        m_payloadDone += length;
    if (!EnsureBuffer())
        return m_error = RESULT_ERROR;
    const uint8_t* from = static_cast<const uint8_t*>(buffer);
    while (length) {
        const uint32_t take = m_bufferSize - m_position < length ? m_bufferSize - m_position : length;
        std::memcpy(m_buffer.data() + m_position, from, take);
        m_position += take;
        from += take;
        length -= take;
        if (m_position == m_bufferSize) {
            if (Flush() != RESULT_SUCCESS)
                return m_error = RESULT_ERROR;
            m_position = 0;
        }
    }
    return RESULT_SUCCESS;
}

int CLSBCarrierDataContainer::Read(void* buffer, uint32_t length)
{
    if (!IsReading())
        return m_error = RESULT_WRONG_MODE;
    if (m_error || !buffer || !length)
        return m_error;
    m_count += length;
    if (!EnsureBuffer())
        return m_error = RESULT_ERROR;
    uint8_t* to = static_cast<uint8_t*>(buffer);
    while (length) {
        if (m_position >= m_available) {
            if (Refill() != RESULT_SUCCESS)
                return m_error = RESULT_ERROR;
            m_position = 0;
        }
        const uint32_t take = m_available - m_position < length ? m_available - m_position : length;
        std::memcpy(to, m_buffer.data() + m_position, take);
        m_position += take;
        to += take;
        length -= take;
    }
    return RESULT_SUCCESS;
}

int CLSBCarrierDataContainer::SetPayloadLimits(uint32_t capacity, uint32_t size)
{
    m_k = unsigned(ChooseCellParameter(int32_t(capacity), int32_t(size)));
    m_limitsSet = true;
    m_payloadSize = size;
    m_payloadDone = 0;
    m_bufferSize = GetLsbBufferSize(int(m_k));
    m_buffer.clear();
    m_position = m_available = 0;
    if (m_k == 0)
        return SetError(IsWriting() ? RESULT_CARRIER_CAPACITY_LOW : RESULT_CARRIER_NO_VALID_DATA);
    return RESULT_SUCCESS;
}

int CLSBCarrierDataContainer::Commit()
{
    if (!m_stream.Finish() || !FlushFileBuffers(m_sibling.Handle()))
        return RESULT_ERROR;
    if (!m_carrier.Close() || !m_sibling.Close())
        return RESULT_ERROR;
    // a read-only carrier is updated as well; it is read-only again afterwards
    CVariantContainer writable(m_savedInfo);
    writable.RemoveChild(FILEINFO_READONLY);
    if (SetFileObjectInfo(m_path, &writable) != RESULT_SUCCESS) {
        (void)SetFileObjectInfo(m_path, &m_savedInfo);   // undo what part of it took effect
        return RESULT_ERROR;
    }
    if (ReplaceCarrierFile(m_path, m_siblingPath) != RESULT_SUCCESS) {
        (void)SetFileObjectInfo(m_path, &m_savedInfo);   // the carrier itself is unchanged
        return RESULT_ERROR;
    }
    m_siblingPath.Empty();
    return SetFileObjectInfo(m_path, &m_savedInfo) == RESULT_SUCCESS ? int(RESULT_SUCCESS)
                                                                    : int(RESULT_FILE_ATTRIBUTE_ERROR);
}

void CLSBCarrierDataContainer::ReleaseFiles()
{
    m_stream.Detach();
    // closing a file we only read, or a copy we are about to delete, has nothing to report
    (void)m_carrier.Close();
    (void)m_sibling.Close();
}

void CLSBCarrierDataContainer::Discard()
{
    ReleaseFiles();
    if (!m_siblingPath.IsEmpty()) {
        (void)DeleteFileObject(m_siblingPath);   // a leftover copy is harmless; the carrier is intact
        m_siblingPath.Empty();
    }
}

int CLSBCarrierDataContainer::Close()
{
    int result = RESULT_SUCCESS;
    if (IsWriting()) {
        result = m_error;
        if (!result && m_position > 0 && Flush() != RESULT_SUCCESS)
            result = RESULT_ERROR;
        if (!result && (!m_limitsSet || m_payloadDone != m_payloadSize))
            result = RESULT_DATA_INTEGRITY;
        if (!result)
            result = Commit();
    }
    Discard();
    m_buffer.clear();
    m_position = m_available = 0;
    (void)CDataContainer::Close(); // the base only resets its mode; this stage's result is its own
    return result;
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
