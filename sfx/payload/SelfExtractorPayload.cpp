// The payload section's headers.
#include "sfx/payload/SelfExtractorPayload.h"
#include "core/base/LittleEndian.h"
#include <cstring>

namespace Velmorak {
namespace Sfx {

const char kPayloadSectionName[8] = {'_', 'k', 'v', 'n', 'q', '_', 0, 0};

void MakePlainHeader(uint8_t header[kPlainHeaderSize], uint32_t payloadSize)
{
    WriteLE32(header + kPayloadHeaderSizeAt, kPlainHeaderSize);
    WriteLE32(header + kPayloadKindAt, kPayloadKindMark);
    WriteLE32(header + kPayloadSizeAt, payloadSize);
}

void MakeRecordsHeader(uint8_t header[kRecordsHeaderSize], uint32_t payloadSize, uint32_t textSize, uint32_t linkSize,
                       uint32_t pictureSize, uint32_t disclaimerSize)
{
    memset(header, 0, kRecordsHeaderSize);
    WriteLE32(header + kPayloadHeaderSizeAt, kRecordsHeaderSize);
    WriteLE32(header + kPayloadKindAt, kPayloadKindMark);
    WriteLE32(header + kPayloadSizeAt, payloadSize);
    WriteLE32(header + kRecordBlockMarkAt, kRecordBlockMark);
    WriteLE32(header + kPictureSizeAt, pictureSize);
    WriteLE32(header + kTextSizeAt, textSize);
    WriteLE32(header + kLinkSizeAt, linkSize);
    WriteLE32(header + kDisclaimerSizeAt, disclaimerSize);
    const uint32_t text = kRecordsHeaderSize + payloadSize;
    WriteLE32(header + kTextOffsetAt, text);
    WriteLE32(header + kLinkOffsetAt, text + textSize);
    WriteLE32(header + kPictureOffsetAt, text + textSize + linkSize);
    WriteLE32(header + kDisclaimerOffsetAt, text + textSize + linkSize + pictureSize);
}

} // namespace Sfx
} // namespace Velmorak
