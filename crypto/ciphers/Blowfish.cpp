// Blowfish in CBC mode with the suite's result codes; the block cipher is in crypto/primitives.
#include "crypto/ciphers/Blowfish.h"
#include "core/base/Result.h"
#include "core/variants/Variant.h"
#include "core/base/Wipe.h"
#include <cstring>

namespace Velmorak {
namespace Encryption {

CBlowfishCBC::CBlowfishCBC() : m_ready(0)
{
    WipeMemory(m_chain, sizeof(m_chain));
}

CBlowfishCBC::~CBlowfishCBC()
{
    Clear();
}

void CBlowfishCBC::Clear()
{
    m_cipher.Clear();
    WipeMemory(m_chain, sizeof(m_chain));
    m_ready = 0;
}

int CBlowfishCBC::Init(const uint8_t* key, size_t keyBytes, const CVariant* iv)
{
    Clear();
    if (iv) {
        if (iv->GetType() != VARIANT_BYTES || iv->GetSize() != CBlowfish::kBlockSize)
            return RESULT_ENCRYPTION_INITVECTOR;
        memcpy(m_chain, iv->GetData(), CBlowfish::kBlockSize);
    }
    if (!m_cipher.SetKey(key, keyBytes))
        return RESULT_ENCRYPTION_ERROR;
    m_ready = 1;
    return RESULT_SUCCESS;
}

int CBlowfishCBC::Check(uint32_t length) const
{
    if (!m_ready)
        return RESULT_OBJECT_NOT_INIT;
    if (length % CBlowfish::kBlockSize)
        return RESULT_ENCRYPTION_BLOCKSIZE;
    return RESULT_SUCCESS;
}

int CBlowfishCBC::Encrypt(uint8_t* data, uint32_t length)
{
    int result = Check(length);
    if (result == RESULT_SUCCESS)
        m_cipher.EncryptCbc(data, length, m_chain);
    return result;
}

int CBlowfishCBC::Decrypt(uint8_t* data, uint32_t length)
{
    int result = Check(length);
    if (result == RESULT_SUCCESS)
        m_cipher.DecryptCbc(data, length, m_chain);
    return result;
}

} // namespace Encryption
} // namespace Velmorak
