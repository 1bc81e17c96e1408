// The carrier container: carrier header and the choice of carrier.
#include "crypto/carriers/CarrierDataContainer.h"
#include "core/base/Result.h"
#include "core/variants/Variant.h"
#include "core/variants/VariantContainer.h"
#include "crypto/carriers/CarrierType.h"
#include "crypto/ciphers/CipherContext.h"
#include "crypto/keys/Password.h"

namespace Velmorak {
namespace Encryption {
namespace Steganography {

namespace {
const uint32_t kSaltSize = 8;
const uint32_t kBlockSize = 8;
}

CCarrierDataContainer::~CCarrierDataContainer()
{
    // an unfinished transfer is dropped; the carriers leave the file as it was
    (void)Close();
}

int CCarrierDataContainer::Open(int mode, const wchar_t* path, uint32_t kind, const CPassword& password,
                                CVariantContainer& header, CONTAINERCONTEXT* context, int textForm)
{
    if (kind != CARRIER_BMP8 && kind != CARRIER_BMP24 && kind != CARRIER_WAV8 && kind != CARRIER_WAV16 &&
        kind != CARRIER_JPEG)
        return RESULT_FORMAT_UNKNOWN;
    const uint64_t need = uint64_t(uint32_t(header.GetLong(KeyPayloadLength, 0))) + HeaderSize;
    int r = CDataContainer::Open(mode, context);
    if (r == RESULT_SUCCESS && mode == CONTAINER_WRITING && GetCarrierCapacity(path) < need)
        r = RESULT_CARRIER_CAPACITY_LOW;
    const TStrW text = password.GetPassword();
    if (r == RESULT_SUCCESS) {
        m_kind = kind;
        r = OpenCarrier(mode, path, text);
    }
    if (r == RESULT_SUCCESS)
        r = mode == CONTAINER_WRITING ? WriteHeader(text, header) : ReadHeader(text, header, textForm, path);
    if (r == RESULT_SUCCESS) {
        const uint32_t capacity = GetCarrierCapacity(path);
        r = m_current->SetPayloadLimits(capacity > HeaderSize ? capacity - HeaderSize : 0, m_declared);
    }
    if (r != RESULT_SUCCESS) {
        (void)Close();   // the failure that made us close is the one to report
        return r;
    }
    return RESULT_SUCCESS;
}

int CCarrierDataContainer::OpenCarrier(int mode, const wchar_t* path, const wchar_t* password)
{
    switch (m_kind) {
    case CARRIER_BMP8:
        m_current = &m_bmp8;
        return m_bmp8.Open(mode, path, GetContext());
    case CARRIER_BMP24:
        m_current = &m_bmp24;
        return m_bmp24.Open(mode, path, GetContext());
    case CARRIER_WAV8:
        m_current = &m_wav8;
        return m_wav8.Open(mode, path, GetContext());
    case CARRIER_WAV16:
        m_current = &m_wav16;
        return m_wav16.Open(mode, path, GetContext());
    default:
        m_current = &m_jpeg;
        return m_jpeg.Open(mode, path, password, GetContext());
    }
}

int CCarrierDataContainer::WriteHeader(const wchar_t* password, CVariantContainer& header)
{
    const CVariant salt = header.GetChild(KeySalt);
    if (salt.GetSize() != kSaltSize)
        return RESULT_ENCRYPTION_INITVECTOR;
    m_declared = uint32_t(header.GetLong(KeyPayloadLength, 0));
    CVariant length, check;
    int r = CCipherContext::EncryptWord(CIPHER_BLOWFISH, length, m_declared, password, &salt);
    if (r == RESULT_SUCCESS)
        r = CCipherContext::EncryptWord(CIPHER_BLOWFISH, check, 0, password, &salt);
    if (r != RESULT_SUCCESS)
        return r;
    const CVariant* parts[] = {&salt, &length, &check};
    for (const CVariant* part : parts) {
        m_error = m_current->Write(part->GetData(), kBlockSize);
        if (m_error)
            return m_error;
    }
    return RESULT_SUCCESS;
}

int CCarrierDataContainer::ReadHeader(const wchar_t* password, CVariantContainer& header, int textForm,
                                      const wchar_t* path)
{
    uint8_t bytes[3][kBlockSize];
    for (auto& block : bytes) {
        m_error = m_current->Read(block, kBlockSize);
        if (m_error)
            return m_error;
    }
    CVariant salt, length, check;
    salt.SetBinary(bytes[0], kSaltSize);
    header.SetChild(KeySalt, salt, true);
    length.SetBinary(bytes[1], kBlockSize);
    check.SetBinary(bytes[2], kBlockSize);
    uint32_t declared = 0, zero = 0;
    int r = CCipherContext::DecryptWord(CIPHER_BLOWFISH, length, password, &salt, textForm, declared);
    if (r != RESULT_SUCCESS)
        return r;
    // the JPEG carrier's own capacity rule decides there (its stream buffer is not limited)
    if (m_kind != CARRIER_JPEG && GetCarrierCapacity(path) < declared)
        return RESULT_CARRIER_NO_VALID_DATA;
    m_declared = declared;
    header.SetLong(KeyPayloadLength, int32_t(declared), true);
    r = CCipherContext::DecryptWord(CIPHER_BLOWFISH, check, password, &salt, textForm, zero);
    if (r != RESULT_SUCCESS)
        return r;
    return zero == 0 ? int(RESULT_SUCCESS) : int(RESULT_CARRIER_NO_VALID_DATA);
}

int CCarrierDataContainer::Transferred(int result)
{
    m_error = result;
    // the bytes have been passed on already; the stream says more than it announced
    if (m_count > m_declared)
        m_error = RESULT_DATA_INTEGRITY;
    return m_error;
}

int CCarrierDataContainer::Read(void* buffer, uint32_t length)
{
    if (!IsReading())
        return m_error = RESULT_WRONG_MODE;
    if (m_error || !buffer || !length)
        return m_error;
    m_count += length;
    return Transferred(m_current->Read(buffer, length));
}

int CCarrierDataContainer::Write(const void* buffer, uint32_t length)
{
    if (!IsWriting())
        return m_error = RESULT_WRONG_MODE;
    if (m_error || !buffer || !length)
        return m_error;
    m_count += length;
    return Transferred(m_current->Write(buffer, length));
}

int CCarrierDataContainer::Close()
{
    int result = RESULT_SUCCESS;
    if (m_current) {
        const int closed = m_current->Close();
        if (IsWriting())
            result = m_error ? m_error : closed;
    }
    m_current = nullptr;
    m_kind = 0;
    m_declared = 0;
    (void)CDataContainer::Close(); // the base only resets its mode; this stage's result is its own
    return result;
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
