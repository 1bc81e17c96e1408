// CJPGCarrierDataContainer: hides the stream in a JPEG's DCT coefficients with F5 and recovers
// it; the pixels are never decoded.
#pragma once
#include "core/text/Str.h"
#include "core/base/Wipe.h"
#include "crypto/carriers/CarrierDynamicCell.h"
#include "crypto/carriers/JpegStreamBuffer.h"
#include <memory>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

class CJpegCoefficientTable;
class F5;
class JPGDestHandle;
class JPGSourceHandle;

// The whole stream (carrier header and payload) is kept in memory: written, it is embedded in
// one step when its last byte arrives, checked by reading it back from the coefficients, and
// written with the carrier's tables and markers to a temporary file that then replaces the
// carrier; read, it is extracted in one step at the first Read. The coefficient order and the
// key check come from the low bytes of the first 20 characters of the password.
class CJPGCarrierDataContainer : public CDynamicCellCarrierDataContainer {
public:
    // Steps of a transfer; a step called out of order makes the state 0.
    enum State {
        STATE_OUT_OF_ORDER = 0,
        STATE_WRITE_OPENED = 1,
        STATE_WAITING_FOR_HEADER = 2,    // + 1, + 2: first and second 8-byte header part received
        STATE_HEADER_COMPLETE = 5,       // waiting for SetPayloadLimits
        STATE_LIMITS_KNOWN = 6,
        STATE_BUFFERING_PAYLOAD = 7,
        STATE_EMBEDDING = 8,
        STATE_COEFFICIENTS_WRITTEN = 9,
        STATE_READ_OPENED = 129,
        STATE_READY_TO_EXTRACT = 130,
        STATE_EXTRACTING = 131,
        STATE_STREAM_BUFFERED = 132,
        STATE_STREAM_EXHAUSTED = 133,
        STATE_FINISHED = 264,
    };

    CJPGCarrierDataContainer();
    ~CJPGCarrierDataContainer() override;

    // mode 1 writing, 2 reading. RESULT_WRONG_MODE, RESULT_FILE_NOTFOUND for a missing carrier,
    // RESULT_MEMORY_LOW, or the failure of reading the carrier's coefficients (library errors
    // through the message-code map) or of making the temporary file.
    [[nodiscard]] int Open(int mode, const wchar_t* path, const wchar_t* password, CONTAINERCONTEXT* context);
    // Releases everything and deletes the temporary file, so an unfinished write leaves the
    // carrier unchanged. Writing: the stored failure, or RESULT_DATA_INTEGRITY when the stream
    // ended before it was embedded; reading: 0.
    [[nodiscard]] int Close() override;
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;
    [[nodiscard]] int Write(const void* buffer, uint32_t length) override;
    // Only after the carrier header: capacity and size exclude the header's 24 bytes.
    [[nodiscard]] int SetPayloadLimits(uint32_t capacity, uint32_t size) override;

    [[nodiscard]] int GetState() const { return m_state; }
    const TStrW& GetTempPath() const { return m_tempPath; }

private:
    [[nodiscard]] int SetKey(const wchar_t* password);
    [[nodiscard]] int BeginWrite();
    [[nodiscard]] int BeginEmbedding();
    [[nodiscard]] int Embed();
    [[nodiscard]] int FinishWrite();
    [[nodiscard]] int BeginRead();
    [[nodiscard]] int Extract();
    [[nodiscard]] int FinishRead();
    [[nodiscard]] int MakeTempFile();
    [[nodiscard]] int ReplaceCarrier();
    [[nodiscard]] int Append(const void* data, uint32_t length);
    void Release();

    CWipedBuffer<uint8_t> m_key;
    TStrW m_path;
    TStrW m_tempPath;
    bool m_tempExists = false;
    std::unique_ptr<JPGSourceHandle> m_source;
    std::unique_ptr<JPGDestHandle> m_destination;
    std::unique_ptr<CJpegCoefficientTable> m_table;
    std::unique_ptr<F5> m_f5;
    uint32_t m_capacity = 0;
    uint32_t m_streamSize = 0;
    std::unique_ptr<JPGCharWriteBuffer> m_writeBuffer;
    std::unique_ptr<JPGCharReadBuffer> m_readBuffer;
    int m_state = STATE_OUT_OF_ORDER;
};

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
