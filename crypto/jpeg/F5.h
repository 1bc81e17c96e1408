// F5: hides a byte stream in the nonzero AC coefficients of a JPEG by matrix encoding, moving a
// changed coefficient one step toward zero, and recovers it.
#pragma once
#include "crypto/jpeg/F5IndexGenerator.h"
#include <cstddef>
#include <cstdint>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

class IF5Coefficients;

// One object serves one direction on one coefficient table with one key. All operations draw
// from the same index generator, so the order of calls is part of the format:
//   writing: EmbedKeyCheck, EmbedStatus, Embed;  reading: VerifyKeyCheck, ExtractStatus, Extract.
// On the stream: the 160 key bits, then the 32-bit status word {stream size (23 bits), k (5 bits
// from bit 24)} masked with four drawn indices, then the data in cells of 2^k - 1 coefficients
// (one bit per coefficient when k <= 1).
class F5 {
public:
    static const size_t KeySize = 20;
    // Largest stream the status word can describe: 8 * size + 224 bits must stay below 2^23.
    static const uint32_t StatusLimitBits = 0x7FFFFF;

    // key: KeySize bytes; both it and the table must outlive the object.
    F5(IF5Coefficients& table, const uint8_t* key);
    F5(const F5&) = delete;
    F5& operator=(const F5&) = delete;

    // The result of the last operation.
    [[nodiscard]] int GetError() const { return m_error; }

    [[nodiscard]] int EmbedKeyCheck(const uint8_t* key);
    // Chooses k for a stream of `streamSize` bytes and hides the status word.
    [[nodiscard]] int EmbedStatus(uint32_t streamSize);
    [[nodiscard]] int Embed(const uint8_t* data, uint32_t length);

    // RESULT_CARRIER_NO_VALID_DATA when the hidden key check differs from the key.
    [[nodiscard]] int VerifyKeyCheck(const uint8_t* key);
    [[nodiscard]] int ExtractStatus(uint32_t& streamSize);
    // out: the stream size ExtractStatus reported, in bytes.
    [[nodiscard]] int Extract(uint8_t* out);

    // Bits that can be hidden: an estimate from the counts of zero and +-1 AC coefficients,
    // computed once; SetCapacity presets it.
    uint64_t GetCapacity();
    void SetCapacity(uint64_t bits) { m_capacity = bits; }

private:
    enum DrawResult { DRAWN, EXHAUSTED, LIMIT_REACHED };
    // The next coefficient in generator order that is an AC coefficient and not 0; draws counts
    // every index taken from the generator against the limit.
    DrawResult NextUsable(uint64_t& index, uint64_t& draws, uint64_t limit);
    // Hides bits one per usable coefficient; a coefficient that shrinks to 0 takes the bit again.
    [[nodiscard]] int EmbedBits(const uint8_t* bits, uint64_t count, uint64_t drawLimit);
    [[nodiscard]] int ExtractBits(uint8_t* bits, uint64_t count, uint64_t bitLimit);
    [[nodiscard]] int EmbedCells(const uint8_t* data, uint32_t length);
    [[nodiscard]] int ExtractCells(uint8_t* out, uint64_t bits);
    void SetCellParameter(unsigned k);
    // Runs an operation so that no exception leaves it: a failed coefficient access gives its
    // mapped code, memory exhaustion RESULT_MEMORY_LOW; the result is kept for GetError.
    template <class BODY>
    [[nodiscard]] int Guarded(BODY body);

    IF5Coefficients& m_table;
    uint64_t m_count;
    uint32_t m_streamSize = 0xFFFFFFFFu;
    bool m_oneBit = true;
    uint64_t m_cellSize = 1;
    unsigned m_k = 0;
    uint64_t m_capacity = 0;
    CF5IndexGenerator m_generator;
    int m_error = 0;
};

// Reads the stream back from the table as a new reader with `key` would and compares it with
// `data`: 0 when it matches, RESULT_CARRIER_CAPACITY_LOW when it does not (an index the key's
// order visited twice, or coefficients that ran out), or the code of a failed access.
[[nodiscard]] int F5VerifyEmbedded(IF5Coefficients& table, const uint8_t* key, const uint8_t* data, uint32_t length);

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
