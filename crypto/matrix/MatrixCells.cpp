// Matrix encoding of the LSB carriers.
#include "crypto/matrix/MatrixCells.h"
#include <cstring>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

uint32_t CellWord(const uint8_t* first, uint32_t n, unsigned step)
{
    uint32_t word = 0;
    for (uint32_t i = 0; i < n; ++i, first += step) {
        if (*first & 1)
            word ^= i + 1;
    }
    return word;
}

void EmbedCell(uint8_t* first, uint32_t n, unsigned step, uint32_t word)
{
    const uint32_t s = CellWord(first, n, step);
    if (s != word)
        first[size_t((s ^ word) - 1) * step] ^= 1;
}

namespace {

// Reads the k-bit cell words of a stream, lowest stream bit first; past the end the bits are 0.
class CStreamBitReader {
public:
    CStreamBitReader(const uint8_t* stream, size_t bytes) : m_stream(stream), m_bits(8 * uint64_t(bytes)) {}
    uint32_t Take(unsigned k)
    {
        uint32_t word = 0;
        for (unsigned b = 0; b < k && m_pos < m_bits; ++b, ++m_pos)
            word |= uint32_t((m_stream[m_pos >> 3] >> (m_pos & 7)) & 1) << b;
        return word;
    }

private:
    const uint8_t* m_stream;
    uint64_t m_bits;
    uint64_t m_pos = 0;
};

} // namespace

void EmbedStream(const uint8_t* stream, size_t bytes, const CMatrixCellLayout& layout, uint8_t* region)
{
    const uint32_t n = layout.CellSize();
    const uint64_t cells = layout.ElementsFor(bytes) / n;
    const size_t cellBytes = size_t(n) * layout.step;
    CStreamBitReader bits(stream, bytes);
    for (uint64_t c = 0; c < cells; ++c, region += cellBytes)
        EmbedCell(region, n, layout.step, bits.Take(layout.k));
}

void ExtractStream(const uint8_t* region, const CMatrixCellLayout& layout, uint8_t* stream, size_t bytes)
{
    const uint32_t n = layout.CellSize();
    const size_t cellBytes = size_t(n) * layout.step;
    std::memset(stream, 0, bytes);
    const uint64_t bits = 8 * uint64_t(bytes);
    for (uint64_t t = 0; t < bits; region += cellBytes) {
        const uint32_t word = CellWord(region, n, layout.step);
        for (unsigned b = 0; b < layout.k && t < bits; ++b, ++t)
            stream[t >> 3] |= uint8_t(((word >> b) & 1) << (t & 7));
    }
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
