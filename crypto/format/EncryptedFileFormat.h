// The encrypted-file format (".zub"): header keys, the processing stage that files and carriers
// share, the legacy-format detector and the measuring of a processed stream.
//
// A file, from its first byte (integers little-endian):
//
//   part        content
//   header      a keyed list serialised as variants: u16 type 2, u16 key 0, u32 byte length of
//               the rest, u32 child count, the children (keys below)
//   check word  2 bytes: the password check word of the block cipher stage
//   chunks      per chunk an encrypted length record and an encrypted, zero-padded body
//
// The decrypted bodies form the compression stream (flag byte, u32 length, stored bytes per
// block); its decoded blocks are the payload, a serialised variant.
//
// Known limits of the format, kept because existing files depend on them: the key is derived
// without salt or stretching, a wrong password is caught only by a 16-bit check word, and CBC
// runs without a MAC, so changed ciphertext is noticed only when it fails to decompress.
#pragma once
#include "crypto/pipeline/CipherStage.h"
#include "crypto/pipeline/CompressionDataContainer.h"

namespace Velmorak {

class CVariant;
struct CONTAINERCONTEXT;

namespace Encryption {

// Keys of the header (the caller's own keys travel unchanged).
enum : uint16_t {
    ZUB_KEY_MAGIC = 10,          // UTF-8 text "Velmorak Encrypted File"
    ZUB_KEY_PASSWORD_ID = 11,    // UTF-8 text: the password's identifier
    ZUB_KEY_PASSWORD_TYPE = 12,  // UTF-8 text: "TEXT" for typed passwords
    ZUB_KEY_CIPHER = 20,         // byte: cipher id; missing reads as Blowfish
    ZUB_KEY_COMPRESSION = 21,    // byte: compression type; missing reads as stored
    ZUB_KEY_IV = 25,             // bytes: one block of IV for the cipher
    ZUB_KEY_TOTAL = 30,          // 32-bit: serialised payload size, for progress only
    ZUB_KEY_CARRIER_IV = 200,    // bytes: the 8-byte IV of a carrier stream
    ZUB_KEY_VERSION = 510,       // 32-bit: 0x00030000
};

extern const wchar_t kZubMagic[];   // "Velmorak Encrypted File"
const int32_t kZubVersion = 0x00030000;

// Compression, then block cipher, onto the container it is opened on.
class CQALTProcessDataContainer : public CProcessDataContainer {
public:
    // Writes or checks the password check word. RESULT_PARAMETER_INVALID without next,
    // RESULT_OBJECT_INIT_FAILED when next is not open, or a stage's code.
    [[nodiscard]] int Open(CDataContainer* next, const CPassword& password, const CVariant* iv, uint8_t cipherId,
                           uint8_t compressionType);
    // Flushes compression into the cipher, then the cipher's last chunk; after writing, the
    // first error. Does not close next.
    [[nodiscard]] int Close() override;
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;
    [[nodiscard]] int Write(const void* buffer, uint32_t length) override;

    [[nodiscard]] int GetTextForm() const { return m_cipher.GetTextForm(); }

private:
    CBlockCipherDataContainer m_cipher;
    Compression::CCompressionDataContainer m_compression;
};

// 1 for a file of at least 24 bytes that begins with "Velmorak Encrypted File", 2 for one that
// begins with "VelmorakEncryptedFile", 0 otherwise (also when it cannot be read).
[[nodiscard]] int GetLegacyFormatKind(const wchar_t* path);

// The exact number of bytes the payload becomes behind the check word of a Blowfish stream
// with level-9 compression, as a carrier receives it. The context's base folder is where the
// payload's file objects are read from. 0 when the stages cannot be opened.
uint32_t MeasureProcessedSize(CVariant& payload, CONTAINERCONTEXT* context);

} // namespace Encryption
} // namespace Velmorak
