// CQALTCarrierDataContainer: an encrypted stream hidden in a picture or sound file.
#include "crypto/EncryptedFileCarrier.h"
#include "core/Result.h"
#include "core/VariantContainer.h"
#include "crypto/CarrierType.h"
#include "crypto/RandomPool.h"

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
        const CVariant iv = GetRandomData(kCarrierIvBytes);
        if (iv.GetSize() != kCarrierIvBytes)
            return Fail(RESULT_ENCRYPTION_INITVECTOR);
        header->SetChild(ZUB_KEY_CARRIER_IV, iv, true);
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

} // namespace Encryption
} // namespace Velmorak
