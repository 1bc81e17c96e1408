// The AES block cipher (FIPS-197; 128-, 192- and 256-bit keys) in CBC mode, on AES-NI when the
// processor has it and on a portable table-driven engine otherwise.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Velmorak {
namespace Encryption {

enum : int {
    CIPHER_ENCRYPT = 1,   // the writer's direction
    CIPHER_DECRYPT = 2,   // the reader's
};

class CAes {
public:
    static const size_t kBlockSize = 16;

    CAes();
    ~CAes();
    CAes(const CAes&) = delete;
    CAes& operator=(const CAes&) = delete;

    // Expands a 16-, 24- or 32-byte key for one direction; false for any other length. The
    // engine (AES-NI or portable) is chosen here.
    bool SetKey(const uint8_t* key, size_t keyBytes, bool forDecryption);
    void Clear();

    // CBC over whole blocks in place (length a multiple of 16); iv holds the chain value and
    // receives the last ciphertext block, so a stream may be processed in pieces.
    void EncryptCbc(uint8_t* data, size_t length, uint8_t iv[kBlockSize]) const;
    void DecryptCbc(uint8_t* data, size_t length, uint8_t iv[kBlockSize]) const;

    // One block in the key's direction (the bare cipher, for known-answer checks).
    void ProcessBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const;

    bool IsAccelerated() const { return m_accelerated; }

private:
    uint32_t m_words[60];     // round keys as big-endian words: the portable engine
    uint8_t m_bytes[240];     // round keys as bytes: the AES-NI engine
    int m_rounds;             // 10, 12 or 14; 0 without a key
    bool m_decrypt;
    bool m_accelerated;
};

} // namespace Encryption
} // namespace Velmorak
