// CCipherContext: the block cipher of a stream chosen by its one-byte id, keyed from a password.
#pragma once
#include "crypto/ciphers/Aes.h"
#include "crypto/ciphers/Blowfish.h"

namespace Velmorak {

class CVariant;

namespace Encryption {

// Cipher ids as the encrypted-file header stores them.
enum : uint8_t {
    CIPHER_BLOWFISH = 0,   // 8-byte blocks; older files and the carriers
    CIPHER_NONE = 1,       // block size 1, refused
    CIPHER_AES = 2,        // 16-byte blocks, 128-bit key; what writers use
};

// Both ciphers run CBC with a chain that carries over between calls: the calls of one stream
// must come in stream order, and a context serves one stream in one direction.
class CCipherContext {
public:
    // Until Init, transfers fail as those of an unkeyed cipher do (RESULT_OBJECT_NOT_INIT).
    CCipherContext() : m_id(CIPHER_BLOWFISH) {}
    CCipherContext(const CCipherContext&) = delete;
    CCipherContext& operator=(const CCipherContext&) = delete;

    // Stores the id, then sets up its cipher with the key derived from the password in the
    // text form (KeyDerivation.h). direction: CIPHER_ENCRYPT or CIPHER_DECRYPT. iv: one block
    // of bytes, or null for zeros. RESULT_ENCRYPTION_NOT_SUPPORTED for id 1,
    // RESULT_ENCRYPTION_UNKNOWN above 2, and the set-up codes of the cipher.
    [[nodiscard]] int Init(uint8_t id, int direction, const wchar_t* password, const CVariant* iv, int textForm);

    // In place on whole blocks: RESULT_ENCRYPTION_BLOCKSIZE for a partial block,
    // RESULT_OBJECT_NOT_INIT before a successful Init.
    [[nodiscard]] int EncryptBytes(uint8_t* data, uint32_t length) { return Run(data, length, true); }
    [[nodiscard]] int DecryptBytes(uint8_t* data, uint32_t length) { return Run(data, length, false); }
    // The same on the bytes of a value, which becomes type 1 holding the result.
    [[nodiscard]] int Encrypt(CVariant& buffer);
    [[nodiscard]] int Decrypt(CVariant& buffer);

    // Wipes the key schedules and chain values; Init again before further use.
    void Clear();
    uint8_t GetId() const { return m_id; }
    // 8, 1, 16, or 0 for an unknown id.
    static uint32_t GetBlockSize(uint8_t id);
    static bool IsSupported(uint8_t id) { return id == CIPHER_BLOWFISH || id == CIPHER_AES; }

    // One block holding a 32-bit number (little-endian, then zeros), for the carriers' small
    // fields. Encryption always uses the UTF-8 text form.
    [[nodiscard]] static int EncryptWord(uint8_t id, CVariant& out, uint32_t number, const wchar_t* password, const CVariant* iv);
    [[nodiscard]] static int DecryptWord(uint8_t id, const CVariant& block, const wchar_t* password, const CVariant* iv,
                                         int textForm, uint32_t& number);

private:
    [[nodiscard]] int Run(uint8_t* data, uint32_t length, bool encrypt);
    [[nodiscard]] int Process(CVariant& buffer, bool encrypt);

    uint8_t m_id;
    CBlowfishCBC m_blowfish;
    CRijndaelCBC m_aes;
};

} // namespace Encryption
} // namespace Velmorak
