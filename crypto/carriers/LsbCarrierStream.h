// One forward pass over a carrier's bytes in large blocks: regions are taken in order, changed
// in place, and (when writing) passed on to the new copy of the carrier.
#pragma once
#include <cstdint>
#include <vector>

namespace Velmorak {

class CFile;

namespace Encryption {
namespace Steganography {

// An LSB carrier touches a few kilobytes per transfer buffer; reading and writing them one
// system call each would cost more than the embedding. Bytes before the region last taken are
// final and go to the output when the block is refilled or at Finish.
class CLsbCarrierStream {
public:
    // output: null when reading. Both files are borrowed and positioned by the caller.
    void Attach(CFile* input, CFile* output);
    void Detach();
    // The next `bytes` bytes of the input, valid and writable until the next Take or Finish;
    // null when the input ends first, a read or write fails, or memory runs out.
    uint8_t* Take(uint32_t bytes);
    // Writing: everything taken, then the rest of the input, goes to the output.
    bool Finish();

private:
    bool Refill(uint32_t bytes);
    bool WriteTaken();

    CFile* m_input = nullptr;
    CFile* m_output = nullptr;
    std::vector<uint8_t> m_block;
    uint32_t m_taken = 0;   // bytes of the block already handed out
    uint32_t m_valid = 0;   // bytes of the block read from the input
};

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
