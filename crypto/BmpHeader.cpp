// Where the pixel data of a BMP file really begins.
#include "crypto/BmpHeader.h"

namespace Velmorak {
namespace Encryption {
namespace Steganography {

namespace {
uint32_t Le32(const uint8_t* p)
{
    return p[0] | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}
} // namespace

uint64_t GetBmpPixelDataStart(const uint8_t* head, size_t bytes)
{
    if (bytes < BmpHeader::InfoSizeField + 4)
        return 0;
    const uint64_t declared = Le32(head + BmpHeader::PixelOffsetField);
    const uint64_t headersEnd = BmpHeader::FileHeaderSize + uint64_t(Le32(head + BmpHeader::InfoSizeField));
    return declared > headersEnd ? declared : headersEnd;
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
