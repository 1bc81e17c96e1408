// CMouseEntropy: the bytes a user's mouse movements give, and the random bytes drawn from the
// pool once they are complete.
#pragma once
#include "core/variants/Variant.h"
#include <cstdint>

namespace Velmorak {

class CMouseEntropy {
public:
    static constexpr int kBytesWanted = 100;

    // One movement at the position as the message gives it (signed 16-bit x and y): the byte
    // low(x) XOR low(y). It is kept unless 100 are there already or it equals the last kept
    // one (a pointer moving along x == y gives 0 each time: one byte only). True when kept.
    bool AddMovement(int16_t x, int16_t y);
    [[nodiscard]] int GetCount() const { return m_count; }
    bool IsComplete() const { return m_count >= kBytesWanted; }
    // SHA-1 of the gathered bytes mixed into the module's pool, then count random bytes from
    // it (type 1; empty for 0).
    CVariant Finish(uint32_t count) const;
    void Reset();

private:
    uint8_t m_bytes[kBytesWanted] = {};
    int m_count = 0;
};

// The random-data picture's pixel at progress p (0 to 100): each of red, green and blue moves
// from the pixel's grey (0.299 R + 0.587 G + 0.114 B, truncated) to its colour in p steps;
// alpha stays. The pixel is 0xAARRGGBB.
uint32_t RecolourPixel(uint32_t argb, int progress);

} // namespace Velmorak
