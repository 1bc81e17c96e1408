// Compression::CBlockCompressor: the blocks of one written stream compressed on worker threads.
#include "crypto/BlockCompressor.h"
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
    m_blockCount = 2 * workers + 2;   // every worker busy with one while another waits for each
    const uLong bound = compressBound(blockSize);
    for (uint32_t i = 0; i < m_blockCount; ++i) {
        Block& block = m_blocks[i];
        block.done = CreateEventW(nullptr, TRUE, FALSE, nullptr);
        if (!block.done || !block.plain.Reset(blockSize) || !block.coded.Reset(bound)) {
            Stop();
            return false;
        }
    }
    m_jobs = CreateSemaphoreW(nullptr, 0, 0x7FFFFFFF, nullptr);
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
        (void)ReleaseSemaphore(m_jobs, LONG(m_workerCount), nullptr); // wakes every worker
        for (uint32_t i = 0; i < m_workerCount; ++i)
            (void)m_workers[i].Stop(INFINITE, 0); // the blocks are freed below: wait for all
        m_workerCount = 0;
    }
    if (m_jobs)
        CloseHandle(m_jobs);
    m_jobs = nullptr;
    for (uint32_t i = 0; i < kMaxBlocks; ++i) {
        Block& block = m_blocks[i];
        if (block.done)
            CloseHandle(block.done);
        block.done = nullptr;
        block.plain.Release();
        block.coded.Release();
        block.length = block.storedLength = 0;
        block.stored = nullptr;
    }
    m_blockCount = 0;
}

CBlockCompressor::Block* CBlockCompressor::Filling()
{
    if (!m_workerCount || m_submitted - m_passed >= m_blockCount)
        return nullptr;
    return &m_blocks[m_submitted % m_blockCount];
}

void CBlockCompressor::Submit()
{
    ++m_submitted;
    (void)ReleaseSemaphore(m_jobs, 1, nullptr); // far from its maximum: one count per block
}

CBlockCompressor::Block* CBlockCompressor::Oldest(bool wait)
{
    if (m_passed == m_submitted)
        return nullptr;
    Block& block = m_blocks[m_passed % m_blockCount];
    if (WaitForSingleObject(block.done, wait ? INFINITE : 0) != WAIT_OBJECT_0)
        return nullptr;
    return &block;
}

void CBlockCompressor::ReleaseOldest()
{
    Block& block = m_blocks[m_passed % m_blockCount];
    (void)ResetEvent(block.done);
    block.length = 0;
    ++m_passed;
}

// The rule of the one-thread path: the zlib stream when it is shorter than the block, else
// the raw block with flag 0.
void CBlockCompressor::Compress(Block& block, CDeflater& deflater)
{
    uint32_t coded = 0;
    if (deflater.Compress(block.plain.Get(), block.length, m_level, block.coded.Get(), uint32_t(block.coded.Size()),
                          coded) &&
        coded < block.length) {
        block.flag = 1;
        block.stored = block.coded.Get();
        block.storedLength = coded;
    } else {
        block.flag = 0;
        block.stored = block.plain.Get();
        block.storedLength = block.length;
    }
}

void CBlockCompressor::CWorker::ThreadMain()
{
    CBlockCompressor& owner = *m_owner;
    for (;;) {
        if (WaitForSingleObject(owner.m_jobs, INFINITE) != WAIT_OBJECT_0 || owner.m_stopping)
            return;
        // each count of the semaphore is one submitted block; they are taken in their order
        const uint32_t job = owner.m_taken++;
        Block& block = owner.m_blocks[job % owner.m_blockCount];
        owner.Compress(block, m_deflater);
        (void)SetEvent(block.done);
    }
}

} // namespace Compression
} // namespace Velmorak
