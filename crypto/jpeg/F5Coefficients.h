// The coefficients F5 hides bits in: the quantised DCT coefficients of one JPEG, 64 per block,
// addressed by one 64-bit index.
#pragma once
#include <cstdint>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

class IF5Coefficients {
public:
    virtual ~IF5Coefficients() {}
    // T: the number of coefficients; index x mod 64 = 0 is the DC coefficient of a block.
    virtual uint64_t GetCount() const = 0;
    // The coefficient with index x, writable. An index the table refuses, or a failure of the
    // JPEG library fetching it, throws CJpegError (see JpegError.h).
    virtual int16_t& At(uint64_t x) = 0;
};

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
