// CCompressionDataContainer: the stage that packs the stream into zlib-compressed blocks.
#pragma once
#include "core/base/Wipe.h"
#include "crypto/pipeline/CompressionCoder.h"
#include "crypto/pipeline/ProcessDataContainer.h"
#include <memory>

namespace Velmorak {
namespace Compression {

class CBlockCompressor;

enum : uint8_t {
    COMPRESSION_STORED = 0,
    COMPRESSION_ZLIB_BEST = 1, // zlib level 9
    COMPRESSION_ZLIB_FAST = 2, // zlib level 3
};

// Every 65535 input bytes (the rest at Close) become one block on the next container:
//
//   offset  size  field
//   0       1     flag: 0 = the stored bytes are the raw piece; non-zero = they are in the
//                 stage's encoding (a zlib stream for types 1 and 2, raw for type 0)
//   1       4     n = number of stored bytes, unsigned little-endian, at most 0xFFFF
//   5       n     stored bytes
//
// No header and no terminator; an empty input makes no block. Reader and writer must agree on
// the type: a type-0 stream flags every block 1.
//
// A written stream longer than one block is compressed on worker threads (CBlockCompressor)
// while the caller's thread goes on filling blocks and passes the finished ones on in order;
// the bytes are the same as when one thread does everything.
class CCompressionDataContainer : public CProcessDataContainer {
public:
    static const uint32_t kBlockSize = 0xFFFF;

    CCompressionDataContainer();
    ~CCompressionDataContainer() override;

    // RESULT_OBJECT_NOT_INIT for a missing or unopened next, RESULT_NOT_SUPPORTED for a type
    // above 2.
    [[nodiscard]] int Open(CDataContainer* next, uint8_t type);
    // Writes the last block; after writing, its error (or an earlier one) is the result. Does
    // not close next.
    [[nodiscard]] int Close() override;
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;
    [[nodiscard]] int Write(const void* buffer, uint32_t length) override;

    uint32_t GetBlockCount() const { return m_blocks; }

private:
    [[nodiscard]] int FlushBlock();
    // Writes one block's flag, length and stored bytes to next.
    [[nodiscard]] int Store(uint8_t flag, const uint8_t* stored, uint32_t storedLength);
    // From the second block of a stream on: false when it goes on in this thread.
    bool StartWorkers();
    [[nodiscard]] int WriteParallel(const uint8_t* in, uint32_t length);
    // Passes the oldest compressed batch on; false when there is none (yet, without wait).
    bool PassOldest(bool wait);
    [[nodiscard]] int FetchBlock();
    [[nodiscard]] int Decode(uint8_t flag, uint32_t stored);
    void Detach();

    uint8_t m_type;
    uint32_t m_blocks;
    uint32_t m_available;
    uint32_t m_position;
    // The plain bytes of a block and its encoded form; both hold the user's data, so they wipe.
    CWipedBuffer<uint8_t> m_block{0};
    CWipedBuffer<uint8_t> m_coded{0};
    CDeflater m_deflater;
    CInflater m_inflater;
    std::unique_ptr<CBlockCompressor> m_workers;
    bool m_workersTried;   // one attempt per stream
};

} // namespace Compression
} // namespace Velmorak
