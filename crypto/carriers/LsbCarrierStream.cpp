// One forward pass over a carrier's bytes in large blocks.
#include "crypto/carriers/LsbCarrierStream.h"
#include "core/files/File.h"
#include "crypto/carriers/CarrierReplace.h"
#include <cstring>
#include <new>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

namespace {
const uint32_t kBlockBytes = 1 << 20;
}

void CLsbCarrierStream::Attach(CFile* input, CFile* output)
{
    m_input = input;
    m_output = output;
    m_taken = m_valid = 0;
}

void CLsbCarrierStream::Detach()
{
    m_input = m_output = nullptr;
    m_taken = m_valid = 0;
    std::vector<uint8_t>().swap(m_block);
}

bool CLsbCarrierStream::WriteTaken()
{
    if (!m_output || m_taken == 0)
        return true;
    DWORD written = 0;
    return m_output->Write(m_block.data(), m_taken, &written, nullptr) && written == m_taken;
}

bool CLsbCarrierStream::Refill(uint32_t bytes)
{
    if (!WriteTaken())
        return false;
    const uint32_t left = m_valid - m_taken;
    if (left)
        std::memmove(m_block.data(), m_block.data() + m_taken, left);
    m_taken = 0;
    m_valid = left;
    const size_t wanted = bytes > kBlockBytes ? size_t(bytes) : size_t(kBlockBytes);
    if (m_block.size() < wanted) {
        try {
            m_block.resize(wanted);
        } catch (const std::bad_alloc&) {
            return false;
        }
    }
    while (m_valid < bytes) {
        DWORD got = 0;
        if (!m_input->Read(m_block.data() + m_valid, DWORD(m_block.size() - m_valid), &got, nullptr) || got == 0)
            return false;
        m_valid += got;
    }
    return true;
}

uint8_t* CLsbCarrierStream::Take(uint32_t bytes)
{
    if (!m_input)
        return nullptr;
    if (m_valid - m_taken < bytes && !Refill(bytes))
        return nullptr;
    uint8_t* region = m_block.data() + m_taken;
    m_taken += bytes;
    return region;
}

bool CLsbCarrierStream::Finish()
{
    if (!m_output)
        return true;
    m_taken = m_valid;   // the read-ahead is passed on unchanged
    return WriteTaken() && CopyFileBytes(*m_input, *m_output, ~uint64_t(0));
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
