// The Blowfish block cipher (16 rounds, 8-byte blocks, big-endian words) in CBC mode.
#pragma once
#include <cstddef>
#include <cstdint>

namespace Velmorak {
namespace Encryption {

const size_t kBlowfishPiWordCount = 18 + 4 * 256;
extern const uint32_t kBlowfishPiWords[kBlowfishPiWordCount];

class CBlowfish {
public:
    static const size_t kBlockSize = 8;
    static const size_t kMaxKeyBytes = 72;   // longer keys are cut, as the definition allows

    CBlowfish();
    ~CBlowfish();
    CBlowfish(const CBlowfish&) = delete;
    CBlowfish& operator=(const CBlowfish&) = delete;

    // The published key schedule: pi digits, the key xored cyclically into P, then P and the
    // S-boxes replaced by encrypting the running all-zero block. An empty key is refused.
    bool SetKey(const uint8_t* key, size_t keyBytes);
    void Clear();
    bool IsReady() const { return m_ready; }

    // CBC over whole blocks in place (length a multiple of 8); iv holds the chain value and
    // receives the last ciphertext block.
    void EncryptCbc(uint8_t* data, size_t length, uint8_t iv[kBlockSize]) const;
    void DecryptCbc(uint8_t* data, size_t length, uint8_t iv[kBlockSize]) const;

    void EncryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const;
    void DecryptBlock(const uint8_t in[kBlockSize], uint8_t out[kBlockSize]) const;

private:
    void Encrypt(uint32_t& left, uint32_t& right) const;
    void Decrypt(uint32_t& left, uint32_t& right) const;

    uint32_t m_p[18];
    uint32_t m_s[4][256];
    bool m_ready;
    bool m_bmi;   // encrypt with BEXTR
};

} // namespace Encryption
} // namespace Velmorak
