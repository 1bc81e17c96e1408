// CQALTCarrierDataContainer: an encrypted stream hidden in a picture or sound file.
#pragma once
#include "crypto/carriers/CarrierDataContainer.h"
#include "crypto/format/EncryptedFileStream.h"
#include <vector>

namespace Velmorak {
namespace Encryption {

// Data path: this container -> progress -> compression (zlib level 9) -> Blowfish -> carrier.
// A carrier stream has no magic text: the carrier's own prelude holds the payload size (header
// key 100) and the 8-byte IV (key 200); the stream behind it is the check word and chunks of
// an encrypted file.
//
// The carrier must know the stream's size before it takes the first byte. A size measured in
// a separate pass can differ from the real one (packing a file reads its times, and reading it
// changes its last access time), so a written stream is kept, encrypted, until Close, which
// hides it with its exact size. Its bound is the carrier's capacity.
class CQALTCarrierDataContainer : public CQALTStreamBase {
public:
    // Writing puts 8 random bytes under key 200 of the header and, at Close, the stream's size
    // under key 100. Results: RESULT_WRONG_MODE,
    // RESULT_PARAMETER_INVALID (no header), RESULT_FORMAT_UNKNOWN (a kind that is no carrier),
    // RESULT_ENCRYPTION_INITVECTOR (key 200 not 8 bytes when reading), the carrier's codes
    // (RESULT_CARRIER_CAPACITY_LOW, RESULT_CARRIER_NO_VALID_DATA...) and the stages' codes.
    // A written stream that memory cannot hold fails its Write and Close with
    // RESULT_MEMORY_LOW, and the carrier stays as it was.
    [[nodiscard]] int Open(int mode, const wchar_t* path, uint32_t carrierKind, CPassword& password,
                           CVariantContainer* header, CONTAINERCONTEXT* context, int carrierOption);

    // The kinds a stream can be hidden in: 8- and 24-bit BMP, 8- and 16-bit WAV, JPEG.
    static bool IsCarrierKind(uint32_t kind);

private:
    // The encrypted stream of a write, up to a limit; RESULT_MEMORY_LOW when it cannot grow.
    class CStreamBuffer : public CDataContainer {
    public:
        [[nodiscard]] int Write(const void* buffer, uint32_t length) override;
        std::vector<uint8_t> m_bytes;
        uint32_t m_limit = 0;
    };

    [[nodiscard]] int CloseEnd(bool commit) override;
    [[nodiscard]] int HideStream();

    Steganography::CCarrierDataContainer m_carrier;
    CStreamBuffer m_buffer;
    // what the carrier is opened with at Close after writing
    TStrW m_path;
    uint32_t m_kind = 0;
    CPassword* m_password = nullptr;
    CVariantContainer* m_header = nullptr;
    int m_option = 0;
};

} // namespace Encryption
} // namespace Velmorak
