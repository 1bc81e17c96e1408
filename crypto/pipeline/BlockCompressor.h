// Compression::CBlockCompressor: the blocks of one written stream compressed on worker threads
// and handed back in their order.
#pragma once
#include "core/system/KernelHandle.h"
#include "core/threads/Thread.h"
#include "core/base/Wipe.h"
#include "crypto/pipeline/CompressionCoder.h"
#include <windows.h>
#include <atomic>
#include <cstdint>

namespace Velmorak {
namespace Compression {

// The compression stage's blocks are independent zlib streams, so they can be made on other
// threads while the stream's own thread fills the next blocks and passes finished ones on to
// the cipher and the file. The bytes are those of the stage's one-thread path: each block is
// compressed alone, and what is stored (the zlib stream, or the raw block when compressing
// saves nothing) is decided by the same rule.
//
// The workers take the blocks in batches of several: handing one over costs a few calls to the
// system on each side, which for single 64 KiB blocks ate what the other threads saved.
//
// Only the stream's thread calls the public operations. The workers touch nothing but the
// blocks handed to them and report through each block's event; nothing they run throws, and
// CThread keeps any exception from leaving a worker.
class CBlockCompressor {
public:
    static const uint32_t kBatchBlocks = 8;

    // A batch of consecutive blocks of the stream: every block but the last of the stream full.
    struct Batch {
        CWipedBuffer<uint8_t> plain{0};   // the user's bytes: wiped when released
        CWipedBuffer<uint8_t> coded{0};
        uint32_t length = 0;              // plain bytes filled so far
        // set by the worker, per block: what the stream stores for it
        uint32_t blocks = 0;
        uint8_t flag[kBatchBlocks] = {};
        const uint8_t* stored[kBatchBlocks] = {};
        uint32_t storedLength[kBatchBlocks] = {};
        CKernelHandle done;               // manual-reset, set when the worker has finished
    };

    CBlockCompressor() {}
    ~CBlockCompressor() { Stop(); }
    CBlockCompressor(const CBlockCompressor&) = delete;
    CBlockCompressor& operator=(const CBlockCompressor&) = delete;

    // Starts the workers for blocks of blockSize bytes at the zlib level. False, holding
    // nothing, when memory or a thread could not be had: the caller then compresses alone.
    bool Start(int level, uint32_t blockSize);
    // The plain bytes a batch holds when it is full.
    uint32_t BatchBytes() const { return m_blockSize * kBatchBlocks; }
    // Ends the workers (a block in work is finished first) and frees every block.
    void Stop();
    bool IsStarted() const { return m_workerCount != 0; }

    // The batch being filled, empty or partly filled; null when every batch is in flight and
    // the oldest must be taken first.
    Batch* Filling();
    // Hands the batch being filled to the workers.
    void Submit();
    // The oldest submitted batch once compressed, or null when there is none; waits for it
    // when wait is true, else answers null while it is still in work.
    Batch* Oldest(bool wait);
    // The oldest batch has been passed on: it becomes free for filling.
    void ReleaseOldest();

    // How many workers a stream gets on this machine.
    static uint32_t WorkerCount();

private:
    class CWorker : public CThread<CWorker> {
    public:
        void ThreadMain();
        CBlockCompressor* m_owner = nullptr;
        CDeflater m_deflater;
    };
    static const uint32_t kMaxWorkers = 4;
    static const uint32_t kMaxBatches = 2 * kMaxWorkers;

    void Compress(Batch& batch, CDeflater& deflater);

    CWorker m_workers[kMaxWorkers];
    uint32_t m_workerCount = 0;
    Batch m_batches[kMaxBatches];
    uint32_t m_batchCount = 0;
    int m_level = 0;
    uint32_t m_blockSize = 0;
    CKernelHandle m_jobs;             // semaphore: one count per submitted batch
    std::atomic<int> m_stopping{0};
    std::atomic<uint32_t> m_taken{0}; // batches taken by the workers, in submission order
    uint32_t m_submitted = 0;         // batches handed to the workers
    uint32_t m_passed = 0;            // batches passed on by the stream
};

} // namespace Compression
} // namespace Velmorak
