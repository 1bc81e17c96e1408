// The cipher stages of a data chain: the cipher choice, and the block stage that encrypts the
// stream in large chunks behind a password check word.
#pragma once
#include "core/base/Wipe.h"
#include "crypto/ciphers/CipherContext.h"
#include "crypto/hashes/KeyDerivation.h"
#include "crypto/pipeline/ProcessDataContainer.h"

namespace Velmorak {

class CPassword;
class CVariant;

namespace Encryption {

// Holds the cipher choice and the context for the chunk bodies; moves no data itself.
class CCipherDataContainer : public CProcessDataContainer {
public:
    CCipherDataContainer() : m_cipherId(CIPHER_NONE), m_blockSize(0), m_capacity(0), m_textForm(TEXT_FORM_UTF8) {}

    // RESULT_PARAMETER_INVALID without next, RESULT_OBJECT_INIT_FAILED when next is not open.
    [[nodiscard]] int Open(CDataContainer* next, uint8_t cipherId);
    [[nodiscard]] int Close() override;
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;
    [[nodiscard]] int Write(const void* buffer, uint32_t length) override;

    uint8_t GetCipherId() const { return m_cipherId; }
    // The password form the stream was written from, as its check word told.
    [[nodiscard]] int GetTextForm() const { return m_textForm; }

protected:
    void Detach();

    uint8_t m_cipherId;
    uint32_t m_blockSize;
    uint32_t m_capacity;
    int32_t m_textForm;
    CCipherContext m_data;
};

// The stream on next (B = the cipher's block size, K = B * 65536 bytes of chunk capacity):
//
//   size          content
//   2             check word: the first two bytes of SHA-1 over the UTF-8 form of the
//                 password (plain; a reader also accepts the ANSI form's and then derives its
//                 keys from the ANSI form)
//   then per chunk:
//   B             length record: n (u32 little-endian) and B - 4 zero bytes, encrypted with
//                 the length context (one CBC chain over all length records)
//   ceil(n/B)*B   chunk body: n plain bytes and zeros up to the block size, encrypted with
//                 the data context (one CBC chain over all bodies)
//
// Every chunk but the last holds K bytes; an empty stream is the check word alone. Both
// contexts start from the same key and IV. The format has no MAC: only the 16-bit check word
// and the later stages' checks notice a wrong password or damaged data.
class CBlockCipherDataContainer : public CCipherDataContainer {
public:
    CBlockCipherDataContainer() : m_chunks(0), m_available(0), m_position(0) {}

    // Writes or checks the check word, then keys both contexts. RESULT_OBJECT_INIT_FAILED when
    // the base open fails, RESULT_NOT_SUPPORTED for an id other than Blowfish or AES,
    // RESULT_ENCRYPTION_PASSWORD when the check word matches neither form of the password, a
    // transfer error of next, or the contexts' set-up codes.
    [[nodiscard]] int Open(CDataContainer* next, const CPassword& password, const CVariant* iv, uint8_t cipherId);
    // Writes the last chunk; after writing, the first error of the stream (the last chunk's
    // included) is the result. Does not close next.
    [[nodiscard]] int Close() override;
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;
    [[nodiscard]] int Write(const void* buffer, uint32_t length) override;

    uint32_t GetChunkCount() const { return m_chunks; }
    uint32_t GetCapacity() const { return m_capacity; }

    // The check word of a password text in a text form: digest byte 0 low, byte 1 high.
    static uint16_t CheckWord(const wchar_t* password, int textForm);

private:
    [[nodiscard]] int ExchangeCheckWord(const wchar_t* password);
    [[nodiscard]] int WriteChunk();
    [[nodiscard]] int FetchChunk();
    bool Hold(uint32_t bytes, uint32_t keep);
    void Fail();

    uint32_t m_chunks;
    uint32_t m_available;
    uint32_t m_position;
    CWipedBuffer<uint8_t> m_chunk{0};   // plain bytes of the user's data
    CCipherContext m_length;
};

} // namespace Encryption
} // namespace Velmorak
