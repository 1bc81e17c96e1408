// The key-dependent order in which F5 visits coefficient indices: a linear feedback shift
// register of one-byte stages over a primitive polynomial.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

// The stages hold signed bytes: a key byte's parity with the sign of the byte (0, 1 or -1),
// later also -2 (1 XOR 0xFF). Indices come from the state's signed binary value minus 1, so a
// stage of -1 can produce a value outside the index range or repeat an index; stored carriers
// were written in this order and readers must follow it exactly.
class CF5IndexGenerator {
public:
    // count: T, the number of coefficients; key: the first min(m, keyBytes) bytes seed the stages.
    CF5IndexGenerator(uint64_t count, const uint8_t* key, size_t keyBytes);

    // The next index below T; false once the register has made 2^m - 1 steps.
    bool Next(uint64_t& index);

    unsigned GetStageCount() const { return m_stages; }

private:
    void Step();

    unsigned m_stages;              // m: the bit length of T + 1
    uint64_t m_limit;               // T
    uint64_t m_period;              // 2^m - 1: steps before the generator is exhausted
    uint64_t m_steps = 0;
    int8_t m_ring[32] = {};         // stage i sits at m_ring[(m_head + i) % m]
    unsigned m_head = 0;
    unsigned m_taps[6] = {};        // exponents of the polynomial
    unsigned m_tapCount = 0;
    int64_t m_value = 0;            // sum of stage i * 2^(m - 1 - i)
};

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
