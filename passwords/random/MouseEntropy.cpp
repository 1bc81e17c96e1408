// The bytes of mouse movements and the picture's recolouring.
#include "passwords/random/MouseEntropy.h"
#include "core/base/Wipe.h"
#include "crypto/hashes/Hash.h"
#include "crypto/keys/RandomPool.h"

namespace Velmorak {

bool CMouseEntropy::AddMovement(int16_t x, int16_t y)
{
    const uint8_t byte = uint8_t(uint8_t(x) ^ uint8_t(y));
    if (m_count >= kBytesWanted || (m_count > 0 && byte == m_bytes[m_count - 1]))
        return false;
    m_bytes[m_count++] = byte;
    return true;
}

CVariant CMouseEntropy::Finish(uint32_t count) const
{
    CVariant digest = Encryption::CHash::HashBuffer(m_bytes, size_t(m_count), Encryption::kOidSha1);
    CVariant random = GetRandomData(count, &digest);
    digest.Reset();
    return random;
}

void CMouseEntropy::Reset()
{
    WipeMemory(m_bytes, sizeof(m_bytes));
    m_count = 0;
}

uint32_t RecolourPixel(uint32_t argb, int progress)
{
    if (progress < 0)
        progress = 0;
    if (progress > 100)
        progress = 100;
    const int red = (argb >> 16) & 0xFF, green = (argb >> 8) & 0xFF, blue = argb & 0xFF;
    const int grey = int(0.299 * red + 0.114 * blue + 0.587 * green);
    auto mix = [progress, grey](int colour) { return uint32_t((progress * colour + (100 - progress) * grey) / 100); };
    return (argb & 0xFF000000u) | (mix(red) << 16) | (mix(green) << 8) | mix(blue);
}

} // namespace Velmorak
