// The stream stages of the stub's reader: the base every stage derives from, the file stage,
// the cipher stage (Blowfish or AES in CBC mode, chunk by chunk), the compression stage (zlib
// blocks), the processing stage that holds those two, and the progress stage.
#pragma once
#include "sfx/common/SfxProgress.h"
#include "sfx/common/SfxString.h"
#include "crypto/primitives/AesCore.h"
#include "crypto/primitives/BlowfishCore.h"
#include <cstdint>

namespace Velmorak {
namespace Sfx {

enum : int {
    SFX_MODE_CLOSED = 0,
    SFX_MODE_WRITE = 1,
    SFX_MODE_READ = 2,
};

enum : uint8_t {
    SFX_CIPHER_BLOWFISH = 0,
    SFX_CIPHER_AES = 2,
};

// What the stages pass down the chain when they open.
struct SfxStreamArgs {
    CSfxString baseFolder;             // where file entries are written
    SfxProgressSink* progress = nullptr;
    int entriesOnly = 0;               // 1: file entries without their contents
    uint32_t total = 0;                // content bytes expected, for progress; 0 unknown
};

class CSfxStream {
public:
    CSfxStream() {}
    virtual ~CSfxStream() {}
    CSfxStream(const CSfxStream&) = delete;
    CSfxStream& operator=(const CSfxStream&) = delete;

    // 60 for a mode other than read and write; an open stage is closed first.
    [[nodiscard]] virtual int Open(int mode, SfxStreamArgs* args);
    virtual void Close();   // a stream of the stub only reads or writes through: closing cannot fail
    [[nodiscard]] int Transfer(void* buffer, uint32_t length);
    // Exactly length bytes, or the stage's error (208 when the data ends first).
    [[nodiscard]] virtual int Read(void* buffer, uint32_t length);
    [[nodiscard]] virtual int Write(const void* buffer, uint32_t length);
    [[nodiscard]] int GetMode() const { return m_mode; }
    bool IsReading() const { return m_mode == SFX_MODE_READ; }
    bool IsWriting() const { return m_mode == SFX_MODE_WRITE; }

    [[nodiscard]] int GetError() const { return m_error; }
    // The first error stays; 0 is ignored.
    [[nodiscard]] int SetError(int error);
    uint32_t GetCount() const { return m_count; }
    SfxStreamArgs* GetArgs() const { return m_args; }
    CSfxStream* GetNext() const { return m_next; }

protected:
    // Opens this stage in the next stage's mode with its arguments: 30 without next, 10 when
    // the open fails (the stage stays closed).
    [[nodiscard]] int Attach(CSfxStream* next);
    // The checks before every read: reading (60), no error, a buffer and a length (30), a next
    // stage for stages that pass data on (11). Counts the bytes.
    [[nodiscard]] int BeginRead(const void* buffer, uint32_t length, bool needsNext);

    CSfxStream* m_next = nullptr;
    int m_error = 0;
    int m_mode = SFX_MODE_CLOSED;
    uint32_t m_count = 0;
    SfxStreamArgs* m_args = nullptr;
};

// Bytes held in memory: the tests' source and sink of serialised records.
class CSfxMemoryStream : public CSfxStream {
public:
    [[nodiscard]] int OpenRead(const void* data, uint32_t length, SfxStreamArgs* args);
    [[nodiscard]] int OpenWrite(SfxStreamArgs* args);
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;
    [[nodiscard]] int Write(const void* buffer, uint32_t length) override;
    const uint8_t* Data() const { return m_data; }
    uint32_t Size() const { return m_size; }
    ~CSfxMemoryStream() override;

private:
    uint8_t* m_data = nullptr;
    uint32_t m_size = 0;
    uint32_t m_capacity = 0;
    uint32_t m_position = 0;
    bool m_owned = false;
};

class CSfxFileStream : public CSfxStream {
public:
    ~CSfxFileStream() override { Close(); }
    // 204 when the file cannot be opened.
    [[nodiscard]] int OpenFile(const char* path, int mode, SfxStreamArgs* args);
    void Close() override;
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;

private:
    void* m_file = nullptr;
};

// Blowfish or AES in CBC mode with the stub's codes: 700 for a key or vector the cipher
// refuses, 11 before the key, 706 for a partial block. The chain runs on across calls.
class CSfxCipher {
public:
    CSfxCipher() {}
    ~CSfxCipher() { Clear(); }
    CSfxCipher(const CSfxCipher&) = delete;
    CSfxCipher& operator=(const CSfxCipher&) = delete;

    // vector: exactly one block (705 otherwise).
    [[nodiscard]] int Init(uint8_t cipher, const uint8_t* key, uint32_t keyBytes, const uint8_t* vector, uint32_t vectorBytes);
    [[nodiscard]] int Decrypt(uint8_t* data, uint32_t length);
    void Clear();
    uint32_t BlockSize() const { return m_block; }

private:
    Encryption::CAes m_aes;
    Encryption::CBlowfish m_blowfish;
    uint8_t m_chain[16] = {};
    uint8_t m_cipher = 0;
    uint32_t m_block = 0;
    bool m_ready = false;
};

// The keys of the format: the first 16 bytes of SHA-1 over the password and the cipher's
// suffix ("_Quendrik" for Blowfish, "_KVR" for AES, whose key passes through its hexadecimal
// text form), and the 16-bit password check.
void DeriveBlowfishKey(const uint8_t* password, uint32_t length, uint8_t key[16]);
void DeriveAesKey(const uint8_t* password, uint32_t length, uint8_t key[16]);
uint16_t PasswordCheck(const uint8_t* password, uint32_t length);
// The first bytes of a text of hexadecimal digit pairs (blanks between pairs are skipped);
// false for too few digits.
bool ParseHexText(const char* text, uint8_t* bytes, uint32_t count);

class CSfxCipherStream : public CSfxStream {
public:
    static const uint32_t kPiece = 65536;

    ~CSfxCipherStream() override { Close(); }
    // Attaches the next stage, reads and compares the password check (711) and sets up the
    // chunk and length ciphers with the same key and vector.
    [[nodiscard]] int OpenCipher(CSfxStream* next, uint8_t cipher, const uint8_t* password, uint32_t passwordLength,
                   const uint8_t* vector, uint32_t vectorBytes);
    void Close() override;
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;

private:
    [[nodiscard]] int NextChunk();
    [[nodiscard]] int Refill();

    CSfxCipher m_data;
    CSfxCipher m_lengths;
    uint8_t* m_piece = nullptr;   // decrypted bytes of the chunk, a piece at a time
    uint32_t m_pieceFilled = 0;
    uint32_t m_pieceUsed = 0;
    uint32_t m_chunkLeft = 0;     // plain bytes of the chunk not yet decrypted
    uint32_t m_cipherLeft = 0;    // ciphertext bytes of the chunk not yet read
    uint32_t m_largest = 0;
};

class CSfxCompressionStream : public CSfxStream {
public:
    static const uint32_t kLargestBlock = 65535;

    ~CSfxCompressionStream() override { Close(); }
    // 50 for a compression above 2.
    [[nodiscard]] int OpenCompression(CSfxStream* next, uint8_t compression);
    void Close() override;
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;

private:
    [[nodiscard]] int NextBlock();

    uint8_t* m_stored = nullptr;
    uint8_t* m_block = nullptr;
    uint32_t m_filled = 0;
    uint32_t m_used = 0;
    uint8_t m_compression = 0;
};

// Holds the cipher stage on the file and the compression stage on the cipher stage.
class CSfxProcessStream : public CSfxStream {
public:
    ~CSfxProcessStream() override { Close(); }
    [[nodiscard]] int OpenProcess(CSfxStream* file, uint8_t cipher, uint8_t compression, const uint8_t* password,
                    uint32_t passwordLength, const uint8_t* vector, uint32_t vectorBytes);
    void Close() override;
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;

private:
    CSfxCipherStream m_cipher;
    CSfxCompressionStream m_compression;
};

// Reports position = bytes so far against the total after every read, always within 0 to 100.
class CSfxProgressStream : public CSfxStream {
public:
    ~CSfxProgressStream() override { Close(); }
    [[nodiscard]] int OpenProgress(CSfxStream* next);
    void Close() override;
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;
    long LastPosition() const { return m_last; }

    // The position for so many bytes of a total (100 for a total of 0): both divided by 100
    // when either exceeds 10,000; at most 100, and 100 when the divided total is 0 (the bytes
    // read are then past a total below 100).
    static long Position(uint32_t done, uint32_t total);

private:
    bool m_scope = false;
    long m_last = 0;
};

} // namespace Sfx
} // namespace Velmorak
