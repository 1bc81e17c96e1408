// Compression::CBlockCompressor: the blocks of one written stream compressed on worker threads.
#include "crypto/pipeline/BlockCompressor.h"
#include <zlib.h>

namespace Velmorak {
namespace Compression {

uint32_t CBlockCompressor::WorkerCount()
{
    SYSTEM_INFO info;
    GetSystemInfo(&info);
    // one processor stays with the stream's own thread, which encrypts and writes
    const uint32_t others = info.dwNumberOfProcessors > 1 ? info.dwNumberOfProcessors - 1 : 1;
    return others < kMaxWorkers ? others : kMaxWorkers;
}

bool CBlockCompressor::Start(int level, uint32_t blockSize)
{
    Stop();
    m_level = level;
    m_blockSize = blockSize;
    const uint32_t workers = WorkerCount();
    m_batchCount = 2 * workers;   // every worker busy with one while the next waits for it
    const uLong bound = compressBound(blockSize);
    for (uint32_t i = 0; i < m_batchCount; ++i) {
        Batch& batch = m_batches[i];
        batch.done.Reset(CreateEventW(nullptr, TRUE, FALSE, nullptr));
        if (!batch.done || !batch.plain.Reset(size_t(blockSize) * kBatchBlocks) ||
            !batch.coded.Reset(size_t(bound) * kBatchBlocks)) {
            Stop();
            return false;
        }
    }
    m_jobs.Reset(CreateSemaphoreW(nullptr, 0, 0x7FFFFFFF, nullptr));
    if (!m_jobs) {
        Stop();
        return false;
    }
    m_stopping = 0;
    m_taken = 0;
    m_submitted = m_passed = 0;
    for (uint32_t i = 0; i < workers; ++i) {
        m_workers[i].m_owner = this;
        if (!m_workers[i].Start())
            break;
        m_workerCount = i + 1;
    }
    if (!m_workerCount) {
        Stop();
        return false;
    }
    return true;
}

void CBlockCompressor::Stop()
{
    if (m_workerCount) {
        m_stopping = 1;
        (void)ReleaseSemaphore(m_jobs.Get(), LONG(m_workerCount), nullptr); // wakes every worker
        for (uint32_t i = 0; i < m_workerCount; ++i)
            (void)m_workers[i].Stop(INFINITE, 0); // the batches are freed below: wait for all
        m_workerCount = 0;
    }
    m_jobs.Reset();
    for (uint32_t i = 0; i < kMaxBatches; ++i) {
        Batch& batch = m_batches[i];
        batch.done.Reset();
        batch.plain.Release();
        batch.coded.Release();
        batch.length = batch.blocks = 0;
    }
    m_batchCount = 0;
}

CBlockCompressor::Batch* CBlockCompressor::Filling()
{
    if (!m_workerCount || m_submitted - m_passed >= m_batchCount)
        return nullptr;
    return &m_batches[m_submitted % m_batchCount];
}

void CBlockCompressor::Submit()
{
    ++m_submitted;
    (void)ReleaseSemaphore(m_jobs.Get(), 1, nullptr); // far from its maximum: one count per batch
}

CBlockCompressor::Batch* CBlockCompressor::Oldest(bool wait)
{
    if (m_passed == m_submitted)
        return nullptr;
    Batch& batch = m_batches[m_passed % m_batchCount];
    if (WaitForSingleObject(batch.done.Get(), wait ? INFINITE : 0) != WAIT_OBJECT_0)
        return nullptr;
    return &batch;
}

void CBlockCompressor::ReleaseOldest()
{
    Batch& batch = m_batches[m_passed % m_batchCount];
    (void)ResetEvent(batch.done.Get()); // the batch's own event, held until the compressor ends: the call cannot fail
    batch.length = batch.blocks = 0;
    ++m_passed;
}

// Each block by the rule of the one-thread path: the zlib stream when it is shorter than the
// block, else the raw block with flag 0.
void CBlockCompressor::Compress(Batch& batch, CDeflater& deflater)
{
    const uint32_t bound = uint32_t(batch.coded.Size() / kBatchBlocks);
    batch.blocks = 0;
    for (uint32_t at = 0; at < batch.length; at += m_blockSize) {
        const uint32_t i = batch.blocks++;
        const uint8_t* plain = batch.plain.Get() + at;
        const uint32_t length = batch.length - at < m_blockSize ? batch.length - at : m_blockSize;
        uint8_t* coded = batch.coded.Get() + size_t(i) * bound;
        uint32_t codedLength = 0;
        if (deflater.Compress(plain, length, m_level, coded, bound, codedLength) && codedLength < length) {
            batch.flag[i] = 1;
            batch.stored[i] = coded;
            batch.storedLength[i] = codedLength;
        } else {
            batch.flag[i] = 0;
            batch.stored[i] = plain;
            batch.storedLength[i] = length;
        }
    }
}

void CBlockCompressor::CWorker::ThreadMain()
{
    CBlockCompressor& owner = *m_owner;
    for (;;) {
        if (WaitForSingleObject(owner.m_jobs.Get(), INFINITE) != WAIT_OBJECT_0 || owner.m_stopping)
            return;
        // each count of the semaphore is one submitted batch; they are taken in their order
        const uint32_t job = owner.m_taken++;
        Batch& batch = owner.m_batches[job % owner.m_batchCount];
        owner.Compress(batch, m_deflater);
        (void)SetEvent(batch.done.Get()); // the batch's own event, held until the compressor ends: the call cannot fail
    }
}

} // namespace Compression
} // namespace Velmorak
