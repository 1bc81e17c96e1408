// The choice of the cell parameter for the LSB carriers and for F5.
#include "crypto/matrix/MatrixParameter.h"
#include <cmath>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

namespace {

// 8 * v in 32-bit two's complement, as the carrier format was defined.
int32_t Times8Wrapped(int32_t v)
{
    return static_cast<int32_t>(static_cast<uint32_t>(v) * 8u);
}

} // namespace

uint32_t GetLsbBufferSize(int k)
{
    uint32_t a = 8, b = uint32_t(k);
    while (b) {
        const uint32_t t = a % b;
        a = b;
        b = t;
    }
    return 4 * (8 / a * uint32_t(k));
}

int ChooseCellParameter(int32_t capacity, int32_t size)
{
    const int32_t capacityBits = Times8Wrapped(capacity);
    const int32_t sizeBits = Times8Wrapped(size);
    // k = 31 always ends the search: its cell is at least as large as the whole capacity
    for (int32_t k = 1; k <= 31; ++k) {
        const int32_t n = static_cast<int32_t>((1u << k) - 1);
        const int32_t room = static_cast<int32_t>(static_cast<uint32_t>(capacityBits / n * k) - 8 * GetLsbBufferSize(k));
        if (room <= sizeBits)
            return k - 1 < 16 ? k - 1 : 16;
    }
    return 16;
}

int ChooseMatrixParameter(uint32_t size, int64_t capacity)
{
    const double cap = static_cast<double>(capacity);
    const double rate = (static_cast<double>(size) + 4.0) * 8.0 / cap;
    if (!(rate < 1.0))
        return 0;
    const double total = (static_cast<double>(size) + 28.0) * 8.0;
    int g = 1;
    double n = 1.0;
    for (;;) {
        if (std::ceil(total / n) * n >= cap)
            return g - 1;
        ++g;
        n = std::ldexp(1.0, g) - 1.0;
        if (g / n <= rate)
            return g - 1;
    }
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
