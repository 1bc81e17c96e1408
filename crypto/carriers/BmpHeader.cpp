// Where the pixel data of a BMP file really begins.
#include "crypto/carriers/BmpHeader.h"
#include "crypto/base/ByteOrder.h"

namespace Velmorak {
namespace Encryption {
namespace Steganography {

uint64_t GetBmpPixelDataStart(const uint8_t* head, size_t bytes)
{
    if (bytes < BmpHeader::InfoSizeField + 4)
        return 0;
    const uint64_t declared = LoadLE32(head + BmpHeader::PixelOffsetField);
    const uint64_t headersEnd = BmpHeader::FileHeaderSize + uint64_t(LoadLE32(head + BmpHeader::InfoSizeField));
    return declared > headersEnd ? declared : headersEnd;
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
