// CQALTCarrierDataContainer: an encrypted stream hidden in a picture or sound file.
#include "crypto/format/EncryptedFileCarrier.h"
#include "core/base/Result.h"
#include "core/variants/VariantContainer.h"
#include "crypto/carriers/CarrierType.h"
#include "crypto/keys/Password.h"
#include "crypto/keys/RandomPool.h"
#include <exception>

namespace Velmorak {
namespace Encryption {

namespace {

const uint32_t kCarrierIvBytes = 8;

} // namespace

bool CQALTCarrierDataContainer::IsCarrierKind(uint32_t kind)
{
    using namespace Steganography;
    return kind == CARRIER_BMP8 || kind == CARRIER_BMP24 || kind == CARRIER_WAV8 || kind == CARRIER_WAV16 ||
           kind == CARRIER_JPEG;
}

int CQALTCarrierDataContainer::Open(int mode, const wchar_t* path, uint32_t carrierKind, CPassword& password,
                                    CVariantContainer* header, CONTAINERCONTEXT* context, int carrierOption)
{
    if (CDataContainer::Open(mode, context) != RESULT_SUCCESS)
        return Fail(RESULT_WRONG_MODE);
    if (!header)
        return Fail(RESULT_PARAMETER_INVALID);
    if (!IsCarrierKind(carrierKind))
        return Fail(RESULT_FORMAT_UNKNOWN);
    if (mode == CONTAINER_WRITING) {
        const uint32_t capacity = Steganography::GetCarrierCapacity(path);
        const uint32_t prelude = Steganography::CCarrierDataContainer::HeaderSize;
        if (capacity <= prelude)
            return Fail(RESULT_CARRIER_CAPACITY_LOW);
        const CVariant iv = GetRandomData(kCarrierIvBytes);
        if (iv.GetSize() != kCarrierIvBytes)
            return Fail(RESULT_ENCRYPTION_INITVECTOR);
        header->SetChild(ZUB_KEY_CARRIER_IV, iv, true);
        m_path = path;
        m_kind = carrierKind;
        m_password = &password;
        m_header = header;
        m_option = carrierOption;
        m_buffer.m_bytes.clear();
        m_buffer.m_limit = capacity - prelude;
        (void)m_buffer.Open(CONTAINER_WRITING, context); // writing is always a valid mode
        const int result = OpenStages(m_buffer, password, iv, CIPHER_BLOWFISH, Compression::COMPRESSION_ZLIB_BEST);
        return result == RESULT_SUCCESS ? RESULT_SUCCESS : Fail(result);
    }
    int result = m_carrier.Open(mode, path, carrierKind, password, *header, context, carrierOption);
    if (result != RESULT_SUCCESS)
        return Fail(result);
    const CVariant iv = header->GetChild(ZUB_KEY_CARRIER_IV);
    if (iv.GetType() != VARIANT_BYTES || iv.GetSize() != kCarrierIvBytes)
        return Fail(RESULT_ENCRYPTION_INITVECTOR);
    result = OpenStages(m_carrier, password, iv, CIPHER_BLOWFISH, Compression::COMPRESSION_ZLIB_BEST);
    return result == RESULT_SUCCESS ? RESULT_SUCCESS : Fail(result);
}

int CQALTCarrierDataContainer::CloseEnd(bool commit)
{
    if (!m_buffer.IsWriting())
        return m_carrier.Close();
    const int buffered = m_buffer.GetError();
    (void)m_buffer.Close(); // its error was just taken
    const int result = buffered ? buffered : commit ? HideStream() : RESULT_SUCCESS;
    m_buffer.m_bytes.clear();
    m_password = nullptr;
    m_header = nullptr;
    return result;
}

// Only now is the carrier touched: with the exact size of the complete stream.
int CQALTCarrierDataContainer::HideStream()
{
    const uint32_t size = uint32_t(m_buffer.m_bytes.size());
    m_header->SetLong(Steganography::CCarrierDataContainer::KeyPayloadLength, int32_t(size), true);
    int result = m_carrier.Open(CONTAINER_WRITING, m_path, m_kind, *m_password, *m_header, GetContext(), m_option);
    if (result == RESULT_SUCCESS && size)
        result = m_carrier.Write(m_buffer.m_bytes.data(), size);
    const int closed = m_carrier.Close();
    return result ? result : closed;
}

int CQALTCarrierDataContainer::CStreamBuffer::Write(const void* buffer, uint32_t length)
{
    if (!IsWriting())
        return m_error = RESULT_WRONG_MODE;
    if (m_error || !buffer || !length)
        return m_error;
    m_count += length;
    if (m_bytes.size() + length > m_limit)
        return m_error = RESULT_CARRIER_CAPACITY_LOW;
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    // The whole stream waits here for Close; a large carrier asks for a lot of one address
    // space. Running out is a failure like any other: nothing may be thrown through the
    // callers, which answer with result codes, and the carrier has not been touched yet.
    try {
        m_bytes.insert(m_bytes.end(), bytes, bytes + length);
    } catch (const std::exception&) { // bad_alloc, or length_error past the vector's limit
        return m_error = RESULT_MEMORY_LOW;
    }
    return RESULT_SUCCESS;
}

} // namespace Encryption
} // namespace Velmorak
