// The choice of the cell parameter k (k bits hidden in a cell of 2^k - 1 elements) for the LSB
// carriers and for F5.
#pragma once
#include <cstdint>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

// LSB carriers: the bytes of one transfer buffer at cell parameter k, 4 * lcm(8, k): a whole
// number of cells and of bytes. 0 for k = 0.
uint32_t GetLsbBufferSize(int k);

// LSB carriers: the largest k (at most 16) for which the whole cells that fit into `capacity`
// bytes carry more bits than `size` payload bytes plus one full transfer buffer; 0 when even
// k = 1 leaves less margin than that. 8 * capacity and 8 * size wrap in 32 bits, as stored
// carriers were written with that arithmetic.
[[nodiscard]] int ChooseCellParameter(int32_t capacity, int32_t size);

// F5: k for a stream of `size` bytes in a carrier of `capacity` bits; 0 when the stream needs
// (nearly) every coefficient.
[[nodiscard]] int ChooseMatrixParameter(uint32_t size, int64_t capacity);

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
