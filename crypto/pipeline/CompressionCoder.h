// Compression::CDeflater and CInflater: zlib streams (RFC 1950) one block at a time, with the
// coder state kept between blocks.
#pragma once
#include <cstdint>

struct z_stream_s;

namespace Velmorak {
namespace Compression {

// Each block gives exactly the bytes of zlib's one-shot compress2 (uncompress for reading);
// the state is only allocated once, which matters because allocating and clearing it costs
// more than compressing a block at level 3. The state holds the user's data, so the memory it
// returns is wiped.
class CDeflater {
public:
    CDeflater() : m_stream(nullptr), m_level(-1) {}
    ~CDeflater();
    CDeflater(const CDeflater&) = delete;
    CDeflater& operator=(const CDeflater&) = delete;

    // True with the zlib stream of the input in out (length in outLength) when it fits into
    // capacity bytes; false when it does not fit or zlib fails.
    bool Compress(const uint8_t* in, uint32_t length, int level, uint8_t* out, uint32_t capacity,
                  uint32_t& outLength);

private:
    z_stream_s* m_stream;
    int m_level;
};

class CInflater {
public:
    CInflater() : m_stream(nullptr) {}
    ~CInflater();
    CInflater(const CInflater&) = delete;
    CInflater& operator=(const CInflater&) = delete;

    // True when the input is one complete zlib stream whose bytes fit into capacity.
    bool Decompress(const uint8_t* in, uint32_t length, uint8_t* out, uint32_t capacity, uint32_t& outLength);

private:
    z_stream_s* m_stream;
};

} // namespace Compression
} // namespace Velmorak
