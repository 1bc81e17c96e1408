// Where the pixel data of a BMP file really begins, read from its own headers.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

// Offset Size Description (little-endian)
//  0      2   "BM"
//  2      4   file size
//  6      4   reserved
// 10      4   offset of the pixel data
// 14      4   size of the information header (12 core, 40 info, 108 V4, 124 V5)
// 18 ...      the rest of the information header, then the colour table
namespace BmpHeader {
const size_t PixelOffsetField = 10;
const size_t InfoSizeField = 14;
const size_t FileHeaderSize = 14;
}

// The first byte of pixel data: the larger of the declared pixel offset and the end of the
// information header (a header may claim an offset inside itself). 0 when `head` (the first
// `bytes` bytes of the file) is too short to tell.
uint64_t GetBmpPixelDataStart(const uint8_t* head, size_t bytes);

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
