// CCarrierDataContainer: the last stage of a carrier stream. Picks the carrier class for the
// file's kind, writes or reads the 24-byte carrier header, and passes the payload through.
#pragma once
#include "core/streams/DataContainer.h"
#include "crypto/carriers/JpegCarrier.h"
#include "crypto/carriers/LsbKindCarriers.h"

namespace Velmorak {

class CPassword;
class CVariantContainer;

namespace Encryption {
namespace Steganography {

// The carrier header, hidden before the payload like stream data:
// Offset Size Description
//  0      8   salt: 8 random bytes, the stream header's key 200
//  8      8   length block: payload length (u32 little-endian, 4 zero bytes), Blowfish-CBC
// 16      8   check block: 8 zero bytes, Blowfish-CBC
// Each block has a fresh cipher context with the salt as IV and the password's Blowfish key.
class CCarrierDataContainer : public CDataContainer {
public:
    static const uint32_t HeaderSize = 24;
    // Keys of the stream header: the payload length (32-bit number) and the salt (8 bytes).
    static const uint16_t KeyPayloadLength = 100;
    static const uint16_t KeySalt = 200;

    ~CCarrierDataContainer() override;

    // mode 1 writing, 2 reading; kind from DetectCarrierType; header: keys 100 and 200 are
    // read (writing) or filled (reading); textForm: how the password becomes key bytes when
    // reading the carrier header (writing always uses UTF-8).
    // RESULT_FORMAT_UNKNOWN for a kind that cannot carry data, RESULT_CARRIER_CAPACITY_LOW when
    // the payload does not fit, RESULT_CARRIER_NO_VALID_DATA for a wrong password or a file
    // without hidden data, or the carrier's own failure. The container is closed on failure.
    [[nodiscard]] int Open(int mode, const wchar_t* path, uint32_t kind, const CPassword& password,
                           CVariantContainer& header, CONTAINERCONTEXT* context, int textForm);
    // Writing: the carrier's result, which reports a failed final flush or replacement and a
    // payload shorter than announced; the stored failure comes first. Reading: 0.
    [[nodiscard]] int Close() override;
    // RESULT_DATA_INTEGRITY once more payload passed than the header announced.
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;
    [[nodiscard]] int Write(const void* buffer, uint32_t length) override;

private:
    [[nodiscard]] int OpenCarrier(int mode, const wchar_t* path, const wchar_t* password);
    [[nodiscard]] int WriteHeader(const wchar_t* password, CVariantContainer& header);
    [[nodiscard]] int ReadHeader(const wchar_t* password, CVariantContainer& header, int textForm, const wchar_t* path);
    [[nodiscard]] int Transferred(int result);

    CBMP8CarrierDataContainer m_bmp8;
    CBMP24CarrierDataContainer m_bmp24;
    CWAV8CarrierDataContainer m_wav8;
    CWAV16CarrierDataContainer m_wav16;
    CJPGCarrierDataContainer m_jpeg;
    uint32_t m_kind = 0;
    uint32_t m_declared = 0;
    CDynamicCellCarrierDataContainer* m_current = nullptr;
};

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
