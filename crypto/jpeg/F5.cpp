// F5 embedding and extraction over a coefficient table.
#include "crypto/jpeg/F5.h"
#include "core/base/Result.h"
#include "crypto/jpeg/F5Coefficients.h"
#include "crypto/jpeg/JpegError.h"
#include "crypto/matrix/MatrixParameter.h"
#include <new>
#include <vector>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

namespace {

const uint64_t kNoLimit = ~uint64_t(0);
const unsigned kKeyCheckBits = 8 * F5::KeySize;
const unsigned kStatusBits = 32;
const unsigned kStatusMaskDraws = 4;
// The key check, the status word and its four mask draws: 28 bytes before the data.
const uint64_t kOverheadBits = 224;

bool IsAc(uint64_t index) { return index % 64 != 0; }

// The bit a nonzero coefficient carries: its lowest bit, inverted for negative values, so that
// a step toward zero always flips it.
unsigned F5Bit(int16_t c) { return c > 0 ? (c & 1) : 1 - (c & 1); }

unsigned BitAt(const uint8_t* bits, uint64_t i) { return (bits[i >> 3] >> (i & 7)) & 1; }

} // namespace

F5::F5(IF5Coefficients& table, const uint8_t* key)
    : m_table(table), m_count(table.GetCount()), m_generator(m_count, key, KeySize)
{
}

template <class BODY>
int F5::Guarded(BODY body)
{
    try {
        m_error = body();
    } catch (const CJpegError& e) {
        m_error = MapJpegMessageCode(e.GetMessageCode());
    } catch (const std::bad_alloc&) {
        m_error = RESULT_MEMORY_LOW;
    }
    return m_error;
}

void F5::SetCellParameter(unsigned k)
{
    m_k = k;
    m_cellSize = (uint64_t(1) << k) - 1;
    m_oneBit = m_cellSize <= 1;
}

F5::DrawResult F5::NextUsable(uint64_t& index, uint64_t& draws, uint64_t limit)
{
    for (;;) {
        if (draws >= limit)
            return LIMIT_REACHED;
        if (!m_generator.Next(index))
            return EXHAUSTED;
        ++draws;
        if (IsAc(index) && m_table.At(index) != 0)
            return DRAWN;
    }
}

uint64_t F5::GetCapacity()
{
    if (m_capacity)
        return m_capacity;
    // a failed access is kept for GetError, and the capacity stays 0
    (void)Guarded([this] {
        uint64_t ones = 0, zeros = 0;
        for (uint64_t x = 0; x < m_count; ++x) {
            if (!IsAc(x))
                continue;
            const int16_t c = m_table.At(x);
            if (c == 0)
                ++zeros;
            else if (c == 1 || c == -1)
                ++ones;
        }
        const int64_t bits = int64_t(m_count) - 3 * int64_t(ones / 4) - int64_t(m_count / 64) - int64_t(zeros);
        m_capacity = bits > 0 ? uint64_t(bits) : 0;
        return int(RESULT_SUCCESS);
    });
    return m_capacity;
}

int F5::EmbedBits(const uint8_t* bits, uint64_t count, uint64_t drawLimit)
{
    uint64_t draws = 0;
    for (uint64_t i = 0; i < count;) {
        uint64_t x;
        const DrawResult r = NextUsable(x, draws, drawLimit);
        if (r == EXHAUSTED)
            return RESULT_CARRIER_CAPACITY_LOW;
        if (r == LIMIT_REACHED)
            return RESULT_SUCCESS;   // F5VerifyEmbedded tells the writer that bits are missing
        int16_t& c = m_table.At(x);
        const unsigned b = BitAt(bits, i);
        if (c > 0 && unsigned(c & 1) != b)
            --c;
        else if (c < 0 && unsigned(c & 1) == b)
            ++c;
        if (c != 0)
            ++i;   // on shrinkage the same bit goes to the next coefficient
    }
    return RESULT_SUCCESS;
}

int F5::ExtractBits(uint8_t* bits, uint64_t count, uint64_t bitLimit)
{
    uint64_t draws = 0;
    for (uint64_t i = 0; i < count && i < bitLimit; ++i) {
        uint64_t x;
        if (NextUsable(x, draws, kNoLimit) != DRAWN)
            return RESULT_CARRIER_CAPACITY_LOW;
        bits[i >> 3] |= uint8_t(F5Bit(m_table.At(x)) << (i & 7));
    }
    return RESULT_SUCCESS;
}

int F5::EmbedKeyCheck(const uint8_t* key)
{
    return Guarded([&] { return EmbedBits(key, kKeyCheckBits, m_count); });
}

int F5::EmbedStatus(uint32_t streamSize)
{
    return Guarded([&] {
        const uint64_t cap = GetCapacity();
        // 64-bit: a 32-bit sum would wrap for huge streams and let them pass
        const uint64_t need = 8 * uint64_t(streamSize) + kOverheadBits;
        if (need > cap || need > StatusLimitBits)
            return int(RESULT_CARRIER_CAPACITY_LOW);
        SetCellParameter(unsigned(ChooseMatrixParameter(streamSize, int64_t(cap))));
        uint64_t status = streamSize | (uint64_t(m_k) << 24);
        for (unsigned i = 0; i < kStatusMaskDraws; ++i) {
            uint64_t x;
            if (!m_generator.Next(x))
                return int(RESULT_CARRIER_CAPACITY_LOW);
            status ^= x << (8 * i);
        }
        const uint8_t word[4] = {uint8_t(status), uint8_t(status >> 8), uint8_t(status >> 16), uint8_t(status >> 24)};
        return EmbedBits(word, kStatusBits, m_count);
    });
}

int F5::EmbedCells(const uint8_t* data, uint32_t length)
{
    const uint64_t n = m_cellSize;
    std::vector<uint64_t> cell(static_cast<size_t>(n));
    const uint64_t bits = 8 * uint64_t(length);
    // one cell more when the data ends exactly on a cell boundary: an all-zero word
    const uint64_t cells = bits / m_k + 1;
    uint64_t draws = 0, bit = 0;
    for (uint64_t c = 0; c < cells; ++c) {
        uint64_t word = 0;
        for (unsigned b = 0; b < m_k && bit < bits; ++b, ++bit)
            word |= uint64_t(BitAt(data, bit)) << b;
        for (uint64_t i = 0; i < n; ++i) {
            if (NextUsable(cell[size_t(i)], draws, kNoLimit) != DRAWN)
                return RESULT_CARRIER_CAPACITY_LOW;
        }
        for (;;) {
            uint64_t hash = 0;
            for (uint64_t i = 0; i < n; ++i) {
                if (F5Bit(m_table.At(cell[size_t(i)])))
                    hash ^= i + 1;
            }
            const uint64_t d = hash ^ word;
            if (d == 0)
                break;
            int16_t& coefficient = m_table.At(cell[size_t(d - 1)]);
            coefficient += coefficient > 0 ? -1 : 1;
            if (coefficient != 0)
                break;
            // shrinkage: the zero leaves the cell, the next usable coefficient joins at its end
            cell.erase(cell.begin() + ptrdiff_t(d - 1));
            cell.emplace_back();
            if (NextUsable(cell.back(), draws, kNoLimit) != DRAWN)
                return RESULT_CARRIER_CAPACITY_LOW;
        }
    }
    return RESULT_SUCCESS;
}

int F5::Embed(const uint8_t* data, uint32_t length)
{
    return Guarded([&] {
        if (m_oneBit)
            return EmbedBits(data, 8 * uint64_t(length), m_count >= kStatusMaskDraws ? m_count - kStatusMaskDraws : 0);
        return EmbedCells(data, length);
    });
}

int F5::VerifyKeyCheck(const uint8_t* key)
{
    return Guarded([&] {
        uint8_t check[KeySize] = {};
        const int r = ExtractBits(check, kKeyCheckBits, m_count ? m_count - 1 : 0);
        if (r != RESULT_SUCCESS)
            return r;
        for (size_t i = 0; i < KeySize; ++i) {
            if (check[i] != key[i])
                return int(RESULT_CARRIER_NO_VALID_DATA);
        }
        return int(RESULT_SUCCESS);
    });
}

int F5::ExtractStatus(uint32_t& streamSize)
{
    return Guarded([&] {
        uint32_t mask = 0;
        for (unsigned i = 0; i < kStatusMaskDraws; ++i) {
            // a failed draw masks with 0; the status bits below then fail the same way
            uint64_t x = 0;
            if (!m_generator.Next(x))
                x = 0;
            mask ^= uint32_t(x << (8 * i));
        }
        uint8_t word[4] = {};
        const int r = ExtractBits(word, kStatusBits, kNoLimit);
        if (r != RESULT_SUCCESS)
            return r;
        const uint32_t status = (word[0] | uint32_t(word[1]) << 8 | uint32_t(word[2]) << 16 | uint32_t(word[3]) << 24) ^ mask;
        SetCellParameter((status >> 24) & 0x1F);
        m_streamSize = status & StatusLimitBits;
        streamSize = m_streamSize;
        return int(RESULT_SUCCESS);
    });
}

int F5::ExtractCells(uint8_t* out, uint64_t bits)
{
    const uint64_t n = m_cellSize;
    uint64_t draws = 0;
    for (uint64_t t = 0; t < bits;) {
        uint64_t hash = 0;
        for (uint64_t i = 0; i < n; ++i) {
            uint64_t x;
            if (NextUsable(x, draws, kNoLimit) != DRAWN)
                return RESULT_CARRIER_CAPACITY_LOW;
            if (F5Bit(m_table.At(x)))
                hash ^= i + 1;
        }
        for (unsigned b = 0; b < m_k && t < bits; ++b, ++t)
            out[t >> 3] |= uint8_t(((hash >> b) & 1) << (t & 7));
    }
    return RESULT_SUCCESS;
}

int F5::Extract(uint8_t* out)
{
    return Guarded([&] {
        const uint64_t bits = 8 * uint64_t(m_streamSize);
        for (uint64_t i = 0; i < m_streamSize; ++i)
            out[i] = 0;
        if (m_oneBit)
            return ExtractBits(out, bits, m_count ? m_count - 1 : 0);
        return ExtractCells(out, bits);
    });
}

int F5VerifyEmbedded(IF5Coefficients& table, const uint8_t* key, const uint8_t* data, uint32_t length)
{
    try {
        F5 reader(table, key);
        int r = reader.VerifyKeyCheck(key);
        uint32_t size = 0;
        if (r == RESULT_SUCCESS)
            r = reader.ExtractStatus(size);
        if (r == RESULT_CARRIER_NO_VALID_DATA || (r == RESULT_SUCCESS && size != length))
            return RESULT_CARRIER_CAPACITY_LOW;
        if (r != RESULT_SUCCESS)
            return r;
        std::vector<uint8_t> back(length);
        r = reader.Extract(back.data());
        if (r != RESULT_SUCCESS)
            return r;
        for (uint32_t i = 0; i < length; ++i) {
            if (back[i] != data[i])
                return RESULT_CARRIER_CAPACITY_LOW;
        }
        return RESULT_SUCCESS;
    } catch (const std::bad_alloc&) {
        return RESULT_MEMORY_LOW;
    }
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
