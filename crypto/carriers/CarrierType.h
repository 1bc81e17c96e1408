// Carrier kinds: which picture or sound files can hide an encrypted file, where, and how much.
#pragma once
#include <cstdint>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

// Family in the high 16 bits (1 BMP, 2 WAV, 3 JPEG), bits per pixel or sample in the low 16.
enum : uint32_t {
    CARRIER_NONE = 0,
    CARRIER_BMP8 = 0x10008,
    CARRIER_BMP24 = 0x10018,
    CARRIER_WAV8 = 0x20008,
    CARRIER_WAV16 = 0x20010,
    CARRIER_JPEG = 0x30001,
    CARRIER_BMP16 = 0x10010,          // recognised, not embeddable
    CARRIER_BMP_FEW_BITS = 0x10002,   // below 8 bits per pixel, not embeddable
    CARRIER_BMP_COMPRESSED = 0x10032, // not embeddable
};

// Where the LSB kinds hide: from a fixed file offset, whatever the file's header says, in the
// lowest bit of one byte per element; `divisor` file bytes make one byte of capacity.
struct CCarrierLayout {
    uint32_t kind;
    uint32_t dataOffset;
    unsigned bitsPerSample;   // element step = bitsPerSample / 8
    uint32_t divisor;
};
// The layout of a kind, or null for kinds without one (JPEG, not-a-carrier, few bits,
// compressed).
const CCarrierLayout* GetCarrierLayout(uint32_t kind);

// The kind of a file: a JPEG whose coefficients can be read, else a BMP or WAV by extension and
// a few header bytes. A BMP or WAV whose pixels or samples do not cover the region from the
// layout's offset to the end of the file (a larger header, extra chunks) is no carrier: hiding
// there would change header bytes.
uint32_t DetectCarrierType(const wchar_t* path);

// The largest stream, carrier header included, that the file can hide, in bytes.
uint32_t GetCarrierCapacity(const wchar_t* path);

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
