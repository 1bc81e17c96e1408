// AES in CBC mode with the suite's result codes; the block cipher is in crypto/primitives.
#include "crypto/ciphers/Aes.h"
#include "core/base/Result.h"
#include "core/variants/Variant.h"
#include "core/base/Wipe.h"
#include <cstring>

namespace Velmorak {
namespace Encryption {

namespace {

int HexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The first 2 * keyBytes characters as key bytes; false for a short text or a non-digit.
bool ParseKeyHex(const char* text, uint8_t* key, size_t keyBytes)
{
    if (!text)
        return false;
    for (size_t i = 0; i < keyBytes; ++i) {
        const int high = HexDigit(text[2 * i]);
        const int low = high < 0 ? -1 : HexDigit(text[2 * i + 1]);
        if (low < 0)
            return false;
        key[i] = uint8_t(high * 16 + low);
    }
    return true;
}

} // namespace

CRijndaelCBC::CRijndaelCBC() : m_ready(0), m_blockSize(int32_t(CAes::kBlockSize)), m_direction(0)
{
    WipeMemory(m_chain, sizeof(m_chain));
}

CRijndaelCBC::~CRijndaelCBC()
{
    Clear();
}

void CRijndaelCBC::Clear()
{
    m_cipher.Clear();
    WipeMemory(m_chain, sizeof(m_chain));
    m_ready = 0;
    m_direction = 0;
}

int CRijndaelCBC::Init(int direction, const char* keyHex, int keyBits, const CVariant* iv, int blockSize)
{
    Clear();
    if (blockSize != int(CAes::kBlockSize))
        return RESULT_ENCRYPTION_NOT_SUPPORTED;
    if (iv) {
        if (iv->GetType() != VARIANT_BYTES || iv->GetSize() != CAes::kBlockSize)
            return RESULT_ENCRYPTION_INITVECTOR;
        memcpy(m_chain, iv->GetData(), CAes::kBlockSize);
    }
    if (direction != CIPHER_ENCRYPT && direction != CIPHER_DECRYPT)
        return RESULT_PARAMETER_INVALID;
    if (keyBits != 128 && keyBits != 192 && keyBits != 256)
        return RESULT_ENCRYPTION_ERROR;
    uint8_t key[32];
    const size_t keyBytes = size_t(keyBits / 8);
    bool ok = ParseKeyHex(keyHex, key, keyBytes) && m_cipher.SetKey(key, keyBytes, direction == CIPHER_DECRYPT);
    WipeMemory(key, sizeof(key));
    if (!ok)
        return RESULT_ENCRYPTION_ERROR;
    m_direction = direction;
    m_blockSize = blockSize;
    m_ready = 1;
    return RESULT_SUCCESS;
}

int CRijndaelCBC::Check(uint32_t length) const
{
    if (!m_ready)
        return RESULT_OBJECT_NOT_INIT;
    if (length % CAes::kBlockSize)
        return RESULT_ENCRYPTION_BLOCKSIZE;
    return RESULT_SUCCESS;
}

// The key was expanded for one direction; asking the other way round is an engine failure.
int CRijndaelCBC::Encrypt(uint8_t* data, uint32_t length)
{
    int result = Check(length);
    if (result == RESULT_SUCCESS && m_direction != CIPHER_ENCRYPT)
        result = RESULT_ENCRYPTION_ERROR;
    if (result == RESULT_SUCCESS)
        m_cipher.EncryptCbc(data, length, m_chain);
    return result;
}

int CRijndaelCBC::Decrypt(uint8_t* data, uint32_t length)
{
    int result = Check(length);
    if (result == RESULT_SUCCESS && m_direction != CIPHER_DECRYPT)
        result = RESULT_ENCRYPTION_ERROR;
    if (result == RESULT_SUCCESS)
        m_cipher.DecryptCbc(data, length, m_chain);
    return result;
}

} // namespace Encryption
} // namespace Velmorak
