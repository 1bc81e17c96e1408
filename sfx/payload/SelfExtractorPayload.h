// SelfExtractorPayload: the content of a self-extracting program's last section "_kvnq_",
// written by the builder and read by the stub. All numbers are 32-bit little-endian.
//
// Plain header (12 bytes), a package without records:
//   Offset  Length  Description
//   0       4       header size, 12
//   4       4       kind mark, 23
//   8       4       payload size
//   12      n       the payload: an encrypted file, byte for byte
//
// Header with records (48 bytes):
//   0       4       header size, 48
//   4       4       kind mark, 23
//   8       4       payload size
//   12      4       record block mark, 1 (not read)
//   16      4       picture size (record 5002)
//   20      4       text size (record 5000), its zero included (not read)
//   24      4       link size (record 5001), its zero included (not read)
//   28      4       disclaimer size (record 0), its zero included (not read)
//   32      4       picture offset     48 + payload + text + link
//   36      4       text offset        48 + payload
//   40      4       link offset        48 + payload + text
//   44      4       disclaimer offset  48 + payload + text + link + picture
// The blocks follow in this order without gaps: payload, text, link, picture, disclaimer.
// Offsets count from the header's first byte.
#pragma once
#include <cstdint>

namespace Velmorak {
namespace Sfx {

// "_kvnq_" and two zero bytes fill the 8-byte name of the section.
extern const char kPayloadSectionName[8];
const uint32_t kPayloadSectionCharacteristics = 0x42000040;   // initialised data, discardable, readable
const uint32_t kPayloadAlignment = 4096;

const uint32_t kPlainHeaderSize = 12;
const uint32_t kRecordsHeaderSize = 48;
const uint32_t kPayloadKindMark = 23;
const uint32_t kRecordBlockMark = 1;

enum : uint32_t {
    kPayloadHeaderSizeAt = 0,
    kPayloadKindAt = 4,
    kPayloadSizeAt = 8,
    kRecordBlockMarkAt = 12,
    kPictureSizeAt = 16,
    kTextSizeAt = 20,
    kLinkSizeAt = 24,
    kDisclaimerSizeAt = 28,
    kPictureOffsetAt = 32,
    kTextOffsetAt = 36,
    kLinkOffsetAt = 40,
    kDisclaimerOffsetAt = 44,
};

// The record ids of the package's texts and picture.
enum : uint32_t {
    kRecordDisclaimer = 0,
    kRecordText = 5000,
    kRecordLink = 5001,
    kRecordPicture = 5002,
};

// The 48-byte header for a payload and the records' sizes (texts with their zero).
void MakeRecordsHeader(uint8_t header[kRecordsHeaderSize], uint32_t payloadSize, uint32_t textSize, uint32_t linkSize,
                       uint32_t pictureSize, uint32_t disclaimerSize);
void MakePlainHeader(uint8_t header[kPlainHeaderSize], uint32_t payloadSize);

} // namespace Sfx
} // namespace Velmorak
