// Blowfish CBC with the suite's result codes and the IV as a variant.
#pragma once
#include "crypto/primitives/BlowfishCore.h"

namespace Velmorak {

class CVariant;

namespace Encryption {

// Blowfish CBC with the suite's result codes; the chain value runs on across calls.
class CBlowfishCBC {
public:
    CBlowfishCBC();
    ~CBlowfishCBC();
    CBlowfishCBC(const CBlowfishCBC&) = delete;
    CBlowfishCBC& operator=(const CBlowfishCBC&) = delete;

    // No IV: eight zero bytes. An IV that is not exactly 8 bytes of type 1 gives
    // RESULT_ENCRYPTION_INITVECTOR; an unusable key RESULT_ENCRYPTION_ERROR.
    [[nodiscard]] int Init(const uint8_t* key, size_t keyBytes, const CVariant* iv);
    // RESULT_OBJECT_NOT_INIT before Init, RESULT_ENCRYPTION_BLOCKSIZE for a partial block.
    [[nodiscard]] int Encrypt(uint8_t* data, uint32_t length);
    [[nodiscard]] int Decrypt(uint8_t* data, uint32_t length);
    void Clear();
    bool IsReady() const { return m_ready != 0; }

private:
    [[nodiscard]] int Check(uint32_t length) const;

    CBlowfish m_cipher;
    uint8_t m_chain[CBlowfish::kBlockSize];
    int32_t m_ready;
};

} // namespace Encryption
} // namespace Velmorak
