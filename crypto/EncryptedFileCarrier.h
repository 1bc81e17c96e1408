// CQALTCarrierDataContainer: an encrypted stream hidden in a picture or sound file.
#pragma once
#include "crypto/CarrierDataContainer.h"
#include "crypto/EncryptedFileStream.h"

namespace Velmorak {
namespace Encryption {

// Data path: this container -> progress -> compression (zlib level 9) -> Blowfish -> carrier.
// A carrier stream has no magic text: the carrier's own prelude holds the payload size (header
// key 100) and the 8-byte IV (key 200); the stream behind it is the check word and chunks of
// an encrypted file.
class CQALTCarrierDataContainer : public CQALTStreamBase {
public:
    // Writing puts 8 random bytes under key 200 of the header; key 100 must hold the size the
    // processing stage will produce (MeasureProcessedSize). Results: RESULT_WRONG_MODE,
    // RESULT_PARAMETER_INVALID (no header), RESULT_FORMAT_UNKNOWN (a kind that is no carrier),
    // RESULT_ENCRYPTION_INITVECTOR (key 200 not 8 bytes when reading), the carrier's codes
    // (RESULT_CARRIER_CAPACITY_LOW, RESULT_CARRIER_NO_VALID_DATA...) and the stages' codes.
    [[nodiscard]] int Open(int mode, const wchar_t* path, uint32_t carrierKind, CPassword& password,
                           CVariantContainer* header, CONTAINERCONTEXT* context, int carrierOption);

    // The kinds a stream can be hidden in: 8- and 24-bit BMP, 8- and 16-bit WAV, JPEG.
    static bool IsCarrierKind(uint32_t kind);

private:
    int CloseEnd() override { return m_carrier.Close(); }

    Steganography::CCarrierDataContainer m_carrier;
};

} // namespace Encryption
} // namespace Velmorak
