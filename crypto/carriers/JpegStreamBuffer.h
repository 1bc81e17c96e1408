// The JPEG carrier's whole stream (carrier header and payload) in memory: collected while
// writing, embedded at once when complete; extracted at once and handed out while reading.
#pragma once
#include <cstdint>
#include <vector>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

class JPGCharBuffer {
public:
    bool IsComplete() const { return m_position == GetSize(); }
    // Resizes to n bytes, keeping the content up to n and zero-filling the rest;
    // RESULT_BUFFER_TOOSMALL when n is below the position.
    [[nodiscard]] int Reserve(uint32_t n);
    uint32_t GetSize() const { return uint32_t(m_data.size()); }
    uint32_t GetPosition() const { return m_position; }
    [[nodiscard]] int GetResult() const { return m_result; }

protected:
    std::vector<uint8_t> m_data;
    uint32_t m_position = 0;
    int m_result = 0;
};

class JPGCharReadBuffer : public JPGCharBuffer {
public:
    // RESULT_BUFFER_TOOSMALL when fewer than n bytes remain.
    [[nodiscard]] int Read(void* destination, uint32_t n);
    // Takes the block as the content to hand out, from its start.
    void Assign(std::vector<uint8_t>&& block);
};

class JPGCharWriteBuffer : public JPGCharBuffer {
public:
    const uint8_t* GetData() const { return m_data.data(); }
    // Appends, growing the buffer when the bytes do not fit.
    [[nodiscard]] int Write(const void* source, uint32_t n);
};

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
