// The four LSB carrier kinds: 8- and 24-bit BMP pictures, 8- and 16-bit WAV sounds. They differ
// only in where hiding starts and how far apart the used bytes lie.
#pragma once
#include "core/base/Result.h"
#include "crypto/carriers/CarrierType.h"
#include "crypto/carriers/LsbCarrier.h"

namespace Velmorak {
namespace Encryption {
namespace Steganography {

template <uint32_t KIND>
class TLSBKindCarrierDataContainer : public CDynamicCellCarrierDataContainer {
public:
    // RESULT_WRONG_MODE for a mode other than 1 or 2; the LSB carrier's failure otherwise.
    [[nodiscard]] int Open(int mode, const wchar_t* path, CONTAINERCONTEXT* context)
    {
        if (CDataContainer::Open(mode, context) != RESULT_SUCCESS) {
            (void)Close();   // nothing was opened
            return RESULT_WRONG_MODE;
        }
        const CCarrierLayout* layout = GetCarrierLayout(KIND);
        const int r = m_lsb.Open(mode, path, layout->dataOffset, layout->bitsPerSample, context);
        if (r != RESULT_SUCCESS)
            (void)Close();   // the LSB carrier closed itself and reported why
        return r;
    }
    [[nodiscard]] int Close() override
    {
        const int r = m_lsb.Close();
        (void)CDataContainer::Close(); // the base only resets its mode; this stage's result is its own
        return r;
    }
    [[nodiscard]] int Read(void* buffer, uint32_t length) override { return m_lsb.Read(buffer, length); }
    [[nodiscard]] int Write(const void* buffer, uint32_t length) override { return m_lsb.Write(buffer, length); }
    [[nodiscard]] int SetPayloadLimits(uint32_t capacity, uint32_t size) override
    {
        return m_lsb.SetPayloadLimits(capacity, size);
    }

private:
    CLSBCarrierDataContainer m_lsb;
};

using CBMP8CarrierDataContainer = TLSBKindCarrierDataContainer<CARRIER_BMP8>;
using CBMP24CarrierDataContainer = TLSBKindCarrierDataContainer<CARRIER_BMP24>;
using CWAV8CarrierDataContainer = TLSBKindCarrierDataContainer<CARRIER_WAV8>;
using CWAV16CarrierDataContainer = TLSBKindCarrierDataContainer<CARRIER_WAV16>;

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
