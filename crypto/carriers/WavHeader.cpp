// Where the samples of a WAV file really lie.
#include "crypto/carriers/WavHeader.h"
#include "crypto/base/ByteOrder.h"
#include <cstring>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

bool FindWavSamples(const uint8_t* head, size_t bytes, uint64_t fileSize, CWavSampleRange& range)
{
    range = CWavSampleRange{false, 0, 0};
    uint64_t pos = WavHeader::FirstChunk;
    while (pos + WavHeader::ChunkHeaderSize <= bytes) {
        const uint8_t* chunk = head + pos;
        const uint32_t size = LoadLE32(chunk + 4);
        if (pos == WavHeader::FirstChunk)
            range.formatFirst = std::memcmp(chunk, "fmt ", 4) == 0;
        if (std::memcmp(chunk, "data", 4) == 0) {
            range.start = pos + WavHeader::ChunkHeaderSize;
            range.end = size == 0xFFFFFFFFu ? fileSize : range.start + size;
            return true;
        }
        pos += WavHeader::ChunkHeaderSize + uint64_t(size) + (size & 1);
    }
    return false;
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
