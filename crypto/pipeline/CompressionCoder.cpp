// Compression::CDeflater and CInflater: zlib streams (RFC 1950) one block at a time, with the
// coder state kept between blocks.
#include "crypto/pipeline/CompressionCoder.h"
#include "core/base/Wipe.h"
#include <cstdlib>
#include <new>
#include <zlib.h>

namespace Velmorak {
namespace Compression {

namespace {

// zlib's memory, with its size in front so that it can be wiped when it is given back.
struct alignas(16) BlockHeader {
    size_t size;
};

voidpf Allocate(voidpf, uInt items, uInt size)
{
    size_t bytes = size_t(items) * size;
    BlockHeader* block = static_cast<BlockHeader*>(malloc(sizeof(BlockHeader) + bytes));
    if (!block)
        return Z_NULL;
    block->size = bytes;
    return block + 1;
}

void Free(voidpf, voidpf address)
{
    if (!address)
        return;
    BlockHeader* block = static_cast<BlockHeader*>(address) - 1;
    WipeMemory(address, block->size);
    free(block);
}

z_stream* NewStream()
{
    z_stream* stream = new (std::nothrow) z_stream();
    if (stream) {
        stream->zalloc = Allocate;
        stream->zfree = Free;
    }
    return stream;
}

} // namespace

CDeflater::~CDeflater()
{
    if (m_stream) {
        deflateEnd(m_stream);
        delete m_stream;
    }
}

bool CDeflater::Compress(const uint8_t* in, uint32_t length, int level, uint8_t* out, uint32_t capacity,
                         uint32_t& outLength)
{
    if (m_stream && level != m_level) {
        deflateEnd(m_stream);
        delete m_stream;
        m_stream = nullptr;
    }
    if (!m_stream) {
        m_stream = NewStream();
        if (!m_stream)
            return false;
        // The parameters of compress2: window 15 bits, memory level 8, default strategy.
        if (deflateInit(m_stream, level) != Z_OK) {
            delete m_stream;
            m_stream = nullptr;
            return false;
        }
        m_level = level;
    } else if (deflateReset(m_stream) != Z_OK) {
        return false;
    }
    m_stream->next_in = const_cast<Bytef*>(in);
    m_stream->avail_in = length;
    m_stream->next_out = out;
    m_stream->avail_out = capacity;
    if (deflate(m_stream, Z_FINISH) != Z_STREAM_END)
        return false;
    outLength = capacity - m_stream->avail_out;
    return true;
}

CInflater::~CInflater()
{
    if (m_stream) {
        inflateEnd(m_stream);
        delete m_stream;
    }
}

bool CInflater::Decompress(const uint8_t* in, uint32_t length, uint8_t* out, uint32_t capacity, uint32_t& outLength)
{
    if (!m_stream) {
        m_stream = NewStream();
        if (!m_stream)
            return false;
        if (inflateInit(m_stream) != Z_OK) {
            delete m_stream;
            m_stream = nullptr;
            return false;
        }
    } else if (inflateReset(m_stream) != Z_OK) {
        return false;
    }
    m_stream->next_in = const_cast<Bytef*>(in);
    m_stream->avail_in = length;
    m_stream->next_out = out;
    m_stream->avail_out = capacity;
    // As uncompress: the stream must end within the input and the output space.
    if (inflate(m_stream, Z_FINISH) != Z_STREAM_END)
        return false;
    outLength = capacity - m_stream->avail_out;
    return true;
}

} // namespace Compression
} // namespace Velmorak
