// Where the samples of a WAV file really lie, found by walking its RIFF chunks.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

// Offset Size Description (little-endian)
//  0      4   "RIFF"
//  4      4   size of the rest of the file
//  8      4   "WAVE"
// 12      ... chunks: id (4), payload size (4), payload padded to an even length
// A canonical file has its "fmt " chunk at 12 (bits per sample at 34) and "data" right after it
// (samples from 44); other writers put "LIST", "fact", "JUNK" or more chunks before or after.
namespace WavHeader {
const size_t FirstChunk = 12;
const size_t ChunkHeaderSize = 8;
}

struct CWavSampleRange {
    bool formatFirst;    // the "fmt " chunk is the first chunk, so byte 34 is its bits per sample
    uint64_t start;      // first sample byte
    uint64_t end;        // one past the last sample byte, as the chunk declares it
};

// Looks for the "data" chunk among the chunks that begin within `head` (the first `bytes` bytes
// of a file of `fileSize` bytes). false when it is not found there. A size of 0xFFFFFFFF (left
// by writers that stream) counts as reaching the end of the file.
bool FindWavSamples(const uint8_t* head, size_t bytes, uint64_t fileSize, CWavSampleRange& range);

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
