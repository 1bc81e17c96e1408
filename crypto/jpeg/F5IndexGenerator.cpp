// The key-dependent coefficient order of F5.
#include "crypto/jpeg/F5IndexGenerator.h"

namespace Velmorak {
namespace Encryption {
namespace Steganography {

namespace {

// Primitive polynomials modulo 2 by degree (the classic table; the exponents other than 0).
const unsigned char kPolynomials[33][6] = {
    {},
    {1}, {2, 1}, {3, 1}, {4, 1}, {5, 2}, {6, 1}, {7, 1}, {8, 4, 3, 2},
    {9, 4}, {10, 3}, {11, 2}, {12, 6, 4, 1}, {13, 4, 3, 1}, {14, 5, 3, 1}, {15, 1}, {16, 5, 3, 2},
    {17, 3}, {18, 5, 2, 1}, {19, 5, 2, 1}, {20, 3}, {21, 2}, {22, 1}, {23, 5}, {24, 4, 3, 1},
    {25, 3}, {26, 6, 2, 1}, {27, 5, 2, 1}, {28, 3}, {29, 2}, {30, 6, 4, 1}, {31, 3}, {32, 7, 5, 3, 2, 1},
};

const size_t kSeedBytes = 20;

unsigned BitLength(uint64_t v)
{
    unsigned bits = 0;
    for (; v; v >>= 1)
        ++bits;
    return bits;
}

} // namespace

CF5IndexGenerator::CF5IndexGenerator(uint64_t count, const uint8_t* key, size_t keyBytes)
    : m_stages(BitLength(count + 1)), m_limit(count), m_period(0)
{
    // Beyond 32 stages there is no polynomial: such a table (over 4G coefficients) gets no
    // index at all rather than an order no reader could reproduce.
    if (m_stages == 0 || m_stages > 32)
        return;
    m_period = (uint64_t(1) << m_stages) - 1;
    for (const unsigned char e : kPolynomials[m_stages]) {
        if (e)
            m_taps[m_tapCount++] = e;
    }
    size_t seeded = m_stages < kSeedBytes ? m_stages : kSeedBytes;
    if (seeded > keyBytes)
        seeded = keyBytes;
    for (size_t i = 0; i < seeded; ++i)
        m_ring[i] = int8_t(int8_t(key[i]) % 2);
    for (unsigned i = 0; i < m_stages; ++i)
        m_value = 2 * m_value + m_ring[i];
}

void CF5IndexGenerator::Step()
{
    uint8_t feedback = 0;
    for (unsigned t = 0; t < m_tapCount; ++t) {
        unsigned slot = m_head + m_taps[t] - 1;
        if (slot >= m_stages)
            slot -= m_stages;
        feedback ^= uint8_t(m_ring[slot]);
    }
    // the last stage drops out; its slot becomes the new first stage
    m_head = m_head ? m_head - 1 : m_stages - 1;
    const int64_t dropped = m_ring[m_head];
    m_ring[m_head] = int8_t(feedback);
    m_value = int64_t(int8_t(feedback)) * (int64_t(1) << (m_stages - 1)) + (m_value - dropped) / 2;
}

bool CF5IndexGenerator::Next(uint64_t& index)
{
    while (m_steps < m_period) {
        Step();
        ++m_steps;
        const uint64_t candidate = uint64_t(m_value) - 1;
        if (candidate < m_limit) {
            index = candidate;
            return true;
        }
    }
    return false;
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
