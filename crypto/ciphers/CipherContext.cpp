// CCipherContext: the block cipher of a stream chosen by its one-byte id, keyed from a password.
#include "crypto/ciphers/CipherContext.h"
#include "core/base/Result.h"
#include "core/variants/Variant.h"
#include "core/base/Wipe.h"
#include "crypto/base/ByteOrder.h"
#include "crypto/hashes/KeyDerivation.h"
#include <cstring>

namespace Velmorak {
namespace Encryption {

void CCipherContext::Clear()
{
    m_blowfish.Clear();
    m_aes.Clear();
}

int CCipherContext::Init(uint8_t id, int direction, const wchar_t* password, const CVariant* iv, int textForm)
{
    m_id = id;
    Clear();
    if (id == CIPHER_NONE)
        return RESULT_ENCRYPTION_NOT_SUPPORTED;
    if (!IsSupported(id))
        return RESULT_ENCRYPTION_UNKNOWN;
    uint8_t key[kDerivedKeyBytes];
    if (!DeriveKey(password, id, textForm, key))
        return RESULT_ENCRYPTION_UNKNOWN;
    int result;
    if (id == CIPHER_BLOWFISH) {
        result = m_blowfish.Init(key, sizeof(key), iv);
    } else {
        // the AES set-up takes the key as upper-case hexadecimal text
        static const char digits[] = "0123456789ABCDEF";
        char hex[2 * kDerivedKeyBytes + 1];
        for (size_t i = 0; i < kDerivedKeyBytes; ++i) {
            hex[2 * i] = digits[key[i] >> 4];
            hex[2 * i + 1] = digits[key[i] & 15];
        }
        hex[2 * kDerivedKeyBytes] = 0;
        result = m_aes.Init(direction, hex, 128, iv, int(GetBlockSize(id)));
        WipeMemory(hex, sizeof(hex));
    }
    WipeMemory(key, sizeof(key));
    return result;
}

uint32_t CCipherContext::GetBlockSize(uint8_t id)
{
    switch (id) {
    case CIPHER_BLOWFISH: return 8;
    case CIPHER_NONE: return 1;
    case CIPHER_AES: return 16;
    default: return 0;
    }
}

int CCipherContext::Run(uint8_t* data, uint32_t length, bool encrypt)
{
    const uint32_t block = GetBlockSize(m_id);
    if (!block)
        return RESULT_ENCRYPTION_UNKNOWN;
    if (length % block)
        return RESULT_ENCRYPTION_BLOCKSIZE;
    switch (m_id) {
    case CIPHER_BLOWFISH: return encrypt ? m_blowfish.Encrypt(data, length) : m_blowfish.Decrypt(data, length);
    case CIPHER_AES: return encrypt ? m_aes.Encrypt(data, length) : m_aes.Decrypt(data, length);
    default: return RESULT_ENCRYPTION_NOT_SUPPORTED;
    }
}

// Works on a wiped copy of the bytes, which then replaces the value.
int CCipherContext::Process(CVariant& buffer, bool encrypt)
{
    const uint32_t length = buffer.GetData() ? buffer.GetSize() : 0;
    CWipedBuffer<uint8_t> copy(length);
    if (length && !copy.Get())
        return RESULT_MEMORY_LOW;
    if (length)
        memcpy(copy.Get(), buffer.GetData(), length);
    int result = Run(copy.Get(), length, encrypt);
    if (result == RESULT_SUCCESS && length)
        buffer.SetBinary(copy.Get(), int(length));
    return result;
}

int CCipherContext::Encrypt(CVariant& buffer)
{
    return Process(buffer, true);
}

int CCipherContext::Decrypt(CVariant& buffer)
{
    return Process(buffer, false);
}

int CCipherContext::EncryptWord(uint8_t id, CVariant& out, uint32_t number, const wchar_t* password, const CVariant* iv)
{
    if (!IsSupported(id))
        return RESULT_ENCRYPTION_NOT_SUPPORTED;
    uint8_t block[16] = {};
    const uint32_t size = GetBlockSize(id);
    StoreLE32(block, number);
    CCipherContext context;
    int result = context.Init(id, CIPHER_ENCRYPT, password, iv, TEXT_FORM_UTF8);
    if (result == RESULT_SUCCESS)
        result = context.EncryptBytes(block, size);
    if (result == RESULT_SUCCESS)
        out.SetBinary(block, int(size));
    WipeMemory(block, sizeof(block));
    return result;
}

int CCipherContext::DecryptWord(uint8_t id, const CVariant& block, const wchar_t* password, const CVariant* iv,
                                int textForm, uint32_t& number)
{
    if (!IsSupported(id))
        return RESULT_ENCRYPTION_NOT_SUPPORTED;
    CCipherContext context;
    int result = context.Init(id, CIPHER_DECRYPT, password, iv, textForm);
    if (result != RESULT_SUCCESS)
        return result;
    CVariant copy(block);
    result = context.Decrypt(copy);
    if (result == RESULT_SUCCESS) {
        // a block shorter than the number cannot have come from EncryptWord
        if (copy.GetSize() < 4 || !copy.GetData())
            return RESULT_ENCRYPTION_BLOCKSIZE;
        number = LoadLE32(static_cast<const uint8_t*>(copy.GetData()));
    }
    return result;
}

} // namespace Encryption
} // namespace Velmorak
