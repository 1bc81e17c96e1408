// CLSBCarrierDataContainer: hides a stream in the lowest bits of a BMP's or WAV's pixel or
// sample bytes, k bits per cell of 2^k - 1 bytes, and recovers it.
#pragma once
#include "core/files/File.h"
#include "core/text/Str.h"
#include "core/variants/VariantContainer.h"
#include "crypto/carriers/CarrierDynamicCell.h"
#include "crypto/carriers/LsbCarrierStream.h"
#include "crypto/matrix/MatrixCells.h"
#include <vector>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

// The carrier is processed in one forward pass from the data offset: the carrier header at one
// bit per element (k = 1, a 1-byte buffer) until SetPayloadLimits, then the payload at the
// chosen k through a buffer of 4 * lcm(8, k) bytes, a whole number of cells.
//
// Writing never changes the carrier in place: the new content goes to a file beside it, which
// replaces the carrier at Close only when the whole payload has been written and flushed; the
// carrier then gets back its attributes and times. Any failure, or a stream that stops short,
// leaves the carrier as it was. Reading opens the carrier for reading only.
class CLSBCarrierDataContainer : public CDynamicCellCarrierDataContainer {
public:
    ~CLSBCarrierDataContainer() override;

    // mode 1 writing, 2 reading; dataOffset and bitsPerSample (8 or 16) from the kind's layout.
    // RESULT_WRONG_MODE for another mode; RESULT_ERROR when the carrier cannot be opened and
    // positioned (or, writing, its copy cannot be started).
    [[nodiscard]] int Open(int mode, const wchar_t* path, uint32_t dataOffset, unsigned bitsPerSample, CONTAINERCONTEXT* context);
    // Writing: flushes, and puts the new content in place when the stream is complete. Returns
    // the first failure (RESULT_ERROR for a failed flush or replacement, RESULT_DATA_INTEGRITY
    // for a payload shorter than announced); reading: 0.
    [[nodiscard]] int Close() override;
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;
    [[nodiscard]] int Write(const void* buffer, uint32_t length) override;
    // Chooses k; when even k = 1 leaves no margin the carrier is refused:
    // RESULT_CARRIER_CAPACITY_LOW writing, RESULT_CARRIER_NO_VALID_DATA reading.
    [[nodiscard]] int SetPayloadLimits(uint32_t capacity, uint32_t size) override;

private:
    [[nodiscard]] int OpenForWriting();
    [[nodiscard]] int Flush();
    [[nodiscard]] int Refill();
    [[nodiscard]] int Commit();
    void Discard();
    void ReleaseFiles();
    bool EnsureBuffer();
    CMatrixCellLayout Layout() const { return CMatrixCellLayout{m_k, m_step}; }

    unsigned m_step = 1;
    TStrW m_path;
    CVariantContainer m_savedInfo;
    CFile m_carrier;            // read from, in both directions
    CFile m_sibling;            // the new content, writing only
    TStrW m_siblingPath;
    CLsbCarrierStream m_stream;
    unsigned m_k = 1;
    bool m_limitsSet = false;
    uint32_t m_payloadSize = 0;
    uint64_t m_payloadDone = 0;
    uint32_t m_bufferSize = 1;
    std::vector<uint8_t> m_buffer;
    uint32_t m_position = 0;
    uint32_t m_available = 0;        // reading: valid bytes in the buffer
};

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
