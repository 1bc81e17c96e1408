// CCompressionDataContainer: the stage that packs the stream into zlib-compressed blocks.
#include "crypto/pipeline/CompressionDataContainer.h"
#include "core/base/Result.h"
#include "crypto/pipeline/BlockCompressor.h"
#include <cstring>
#include <zlib.h>

namespace Velmorak {
namespace Compression {

namespace {

const uint32_t kFlagSize = 1;
const uint32_t kLengthSize = 4;

void PutLE32(uint8_t* out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out[i] = uint8_t(value >> (8 * i));
}

uint32_t GetLE32(const uint8_t* in)
{
    return uint32_t(in[0]) | uint32_t(in[1]) << 8 | uint32_t(in[2]) << 16 | uint32_t(in[3]) << 24;
}

int LevelOf(uint8_t type)
{
    return type == COMPRESSION_ZLIB_BEST ? 9 : 3;
}

} // namespace

CCompressionDataContainer::CCompressionDataContainer()
    : m_type(0), m_blocks(0), m_available(0), m_position(0), m_workersTried(false)
{
}

CCompressionDataContainer::~CCompressionDataContainer() = default;

int CCompressionDataContainer::Open(CDataContainer* next, uint8_t type)
{
    if (!next || Attach(next) != RESULT_SUCCESS) {
        Detach();
        return RESULT_OBJECT_NOT_INIT;
    }
    if (type > COMPRESSION_ZLIB_FAST) {
        Detach();
        return RESULT_NOT_SUPPORTED;
    }
    m_available = m_position = m_blocks = 0;
    m_type = type;
    m_workersTried = false;
    return RESULT_SUCCESS;
}

void CCompressionDataContainer::Detach()
{
    if (m_workers)
        m_workers->Stop();
    m_next = nullptr;
    m_mode = CONTAINER_CLOSED;
    m_error = 0;
}

int CCompressionDataContainer::Close()
{
    int result = RESULT_SUCCESS;
    if (IsWriting()) {
        if (m_workers && m_workers->IsStarted()) {
            // the last, partly filled batch joins the others; all go on in their order
            CBlockCompressor::Batch* last = m_workers->Filling();
            if (!m_error && last && last->length)
                m_workers->Submit();
            while (!m_error && PassOldest(true)) {
            }
        } else if (m_position) {
            (void)FlushBlock(); // stored as the stage's error, reported just below
        }
        result = m_error;
    }
    m_position = m_available = 0;
    Detach();
    return result;
}

int CCompressionDataContainer::Write(const void* buffer, uint32_t length)
{
    if (Prologue(CONTAINER_WRITING, buffer, length) || !buffer || !length)
        return m_error;
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    if (m_workers && m_workers->IsStarted())
        return WriteParallel(in, length);
    if (!m_block.Get() && !m_block.Reset(kBlockSize))
        return SetError(RESULT_MEMORY_LOW);
    while (length) {
        uint32_t take = kBlockSize - m_position;
        if (take > length)
            take = length;
        memcpy(m_block.Get() + m_position, in, take);
        m_position += take;
        in += take;
        length -= take;
        if (m_position == kBlockSize) {
            if (FlushBlock())
                break;
            // a stream that fills more than one block is worth the threads
            if (length && StartWorkers())
                return WriteParallel(in, length);
        }
    }
    return m_error;
}

bool CCompressionDataContainer::StartWorkers()
{
    if (m_type == COMPRESSION_STORED || m_workersTried)
        return false;
    m_workersTried = true;
    if (!m_workers)
        m_workers.reset(new (std::nothrow) CBlockCompressor);
    // without memory or threads the stream simply goes on in this thread
    return m_workers && m_workers->Start(LevelOf(m_type), kBlockSize);
}

int CCompressionDataContainer::WriteParallel(const uint8_t* in, uint32_t length)
{
    const uint32_t full = m_workers->BatchBytes();
    while (length && !m_error) {
        CBlockCompressor::Batch* batch = m_workers->Filling();
        if (!batch) {
            (void)PassOldest(true); // every batch is in flight: the oldest goes on first
            continue;
        }
        uint32_t take = full - batch->length;
        if (take > length)
            take = length;
        memcpy(batch->plain.Get() + batch->length, in, take);
        batch->length += take;
        in += take;
        length -= take;
        if (batch->length == full) {
            m_workers->Submit();
            while (!m_error && PassOldest(false)) {
            }
        }
    }
    return m_error;
}

bool CCompressionDataContainer::PassOldest(bool wait)
{
    CBlockCompressor::Batch* batch = m_workers->Oldest(wait);
    if (!batch)
        return false;
    for (uint32_t i = 0; i < batch->blocks && !m_error; ++i)
        (void)Store(batch->flag[i], batch->stored[i], batch->storedLength[i]); // a failure stays as m_error
    m_workers->ReleaseOldest();
    return true;
}

int CCompressionDataContainer::Store(uint8_t flag, const uint8_t* stored, uint32_t storedLength)
{
    uint8_t header[kFlagSize + kLengthSize];
    header[0] = flag;
    PutLE32(header + kFlagSize, storedLength);
    // One write for flag and length: a failure of either is sticky in next and resurfaces.
    if (Keep(m_next->Write(header, sizeof(header))) || Keep(m_next->Write(stored, storedLength)))
        return m_error;
    ++m_blocks;
    return m_error;
}

int CCompressionDataContainer::FlushBlock()
{
    if (m_error)
        return m_error;
    const uint8_t* stored = m_block.Get();
    uLongf storedSize = m_position;
    uint8_t flag = 1;
    if (m_type != COMPRESSION_STORED) {
        flag = 0;
        uLongf bound = compressBound(kBlockSize);
        if (m_coded.Size() >= bound || m_coded.Reset(bound)) {
            uint32_t coded = 0;
            // Kept only when it saves something; incompressible data stays raw (flag 0).
            if (m_deflater.Compress(m_block.Get(), m_position, LevelOf(m_type), m_coded.Get(), uint32_t(bound), coded) &&
                coded < m_position) {
                stored = m_coded.Get();
                storedSize = coded;
                flag = 1;
            }
        }
    }
    if (Store(flag, stored, uint32_t(storedSize)))
        return m_error;
    m_position = 0;
    return m_error;
}

int CCompressionDataContainer::Read(void* buffer, uint32_t length)
{
    if (Prologue(CONTAINER_READING, buffer, length) || !buffer || !length)
        return m_error;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (length) {
        if (m_position >= m_available && FetchBlock())
            return m_error;
        uint32_t take = m_available - m_position;
        if (take > length)
            take = length;
        memcpy(out, m_block.Get() + m_position, take);
        m_position += take;
        out += take;
        length -= take;
    }
    return m_error;
}

int CCompressionDataContainer::FetchBlock()
{
    if (m_error)
        return m_error;
    uint8_t header[kFlagSize + kLengthSize];
    if (Keep(m_next->Read(header, sizeof(header))))
        return m_error;
    uint32_t stored = GetLE32(header + kFlagSize);
    if (stored > kBlockSize)
        return SetError(RESULT_COMPRESSION_ERROR);
    return Decode(header[0], stored);
}

int CCompressionDataContainer::Decode(uint8_t flag, uint32_t stored)
{
    if (!m_block.Get() && !m_block.Reset(kBlockSize))
        return SetError(RESULT_MEMORY_LOW);
    if (!m_coded.Get() && !m_coded.Reset(compressBound(kBlockSize)))
        return SetError(RESULT_MEMORY_LOW);
    if (stored && Keep(m_next->Read(m_coded.Get(), stored)))
        return m_error;
    uLongf decoded = stored;
    if (!flag || m_type == COMPRESSION_STORED) {
        memcpy(m_block.Get(), m_coded.Get(), stored);
    } else if (m_type > COMPRESSION_ZLIB_FAST) {
        return SetError(RESULT_COMPRESSION_UNKNOWN);
    } else {
        // A block decodes to at most kBlockSize bytes; anything longer fails here as a buffer
        // error, which is a damaged block like any other.
        uint32_t length = 0;
        if (!m_inflater.Decompress(m_coded.Get(), stored, m_block.Get(), kBlockSize, length))
            return SetError(RESULT_COMPRESSION_ERROR);
        decoded = length;
    }
    if (decoded < 1 || decoded > kBlockSize)
        return SetError(RESULT_COMPRESSION_ERROR);
    m_available = uint32_t(decoded);
    m_position = 0;
    ++m_blocks;
    return m_error;
}

} // namespace Compression
} // namespace Velmorak
