// AES CBC with the suite's result codes and the IV as a variant.
#pragma once
#include "crypto/primitives/AesCore.h"

namespace Velmorak {

class CVariant;

namespace Encryption {

// AES CBC with the suite's result codes, set up as the published Rijndael reference interface
// is: the key arrives as hexadecimal text.
class CRijndaelCBC {
public:
    CRijndaelCBC();
    ~CRijndaelCBC();
    CRijndaelCBC(const CRijndaelCBC&) = delete;
    CRijndaelCBC& operator=(const CRijndaelCBC&) = delete;

    // keyHex: at least keyBits/4 hexadecimal digits of either case (only those are read);
    // keyBits 128, 192 or 256. Results: block size other than 16 RESULT_ENCRYPTION_NOT_SUPPORTED;
    // an IV that is not exactly 16 bytes of type 1 RESULT_ENCRYPTION_INITVECTOR (none: zeros);
    // a direction other than CIPHER_ENCRYPT/CIPHER_DECRYPT RESULT_PARAMETER_INVALID; a key the
    // set-up refuses RESULT_ENCRYPTION_ERROR.
    [[nodiscard]] int Init(int direction, const char* keyHex, int keyBits, const CVariant* iv, int blockSize);
    // RESULT_OBJECT_NOT_INIT before Init, RESULT_ENCRYPTION_BLOCKSIZE for a partial block; the
    // direction is the one Init chose.
    [[nodiscard]] int Encrypt(uint8_t* data, uint32_t length);
    [[nodiscard]] int Decrypt(uint8_t* data, uint32_t length);
    void Clear();
    bool IsReady() const { return m_ready != 0; }
    bool IsAccelerated() const { return m_cipher.IsAccelerated(); }

private:
    [[nodiscard]] int Check(uint32_t length) const;

    CAes m_cipher;
    uint8_t m_chain[CAes::kBlockSize];
    int32_t m_ready;
    int32_t m_blockSize;
    int32_t m_direction;
};

} // namespace Encryption
} // namespace Velmorak
