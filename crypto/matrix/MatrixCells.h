// Matrix encoding of the LSB carriers: k stream bits per cell of n = 2^k - 1 elements, of which
// at most one changes its lowest bit.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

// The elements of a carrier region: every `step`-th byte from `first` on (step 1 for 8-bit
// samples and 24-bit pixels, 2 for 16-bit samples).
struct CMatrixCellLayout {
    unsigned k;      // bits per cell, 1..16
    unsigned step;   // bytes from one element to the next
    uint32_t CellSize() const { return (1u << k) - 1; }
    // Elements that `bytes` stream bytes occupy: whole cells, the last one possibly padded.
    uint64_t ElementsFor(size_t bytes) const { return uint64_t(CellSize()) * ((8 * uint64_t(bytes) + k - 1) / k); }
    // File bytes those elements span.
    uint64_t FileBytesFor(size_t bytes) const { return ElementsFor(bytes) * step; }
};

// The word a cell carries: the XOR of (i + 1) over its elements i whose lowest bit is set.
uint32_t CellWord(const uint8_t* first, uint32_t n, unsigned step);

// Makes the cell carry `word` by flipping the lowest bit of at most one element.
void EmbedCell(uint8_t* first, uint32_t n, unsigned step, uint32_t word);

// Hides the 8 * bytes bits of `stream` in the elements of `region`, which spans
// layout.FileBytesFor(bytes) bytes. Bit j of byte i is stream bit 8i + j; stream bit t is bit
// t mod k of cell t / k. A last, incomplete cell gets zero high bits.
void EmbedStream(const uint8_t* stream, size_t bytes, const CMatrixCellLayout& layout, uint8_t* region);

// Recovers `bytes` stream bytes from a region laid out as EmbedStream writes it.
void ExtractStream(const uint8_t* region, const CMatrixCellLayout& layout, uint8_t* stream, size_t bytes);

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
