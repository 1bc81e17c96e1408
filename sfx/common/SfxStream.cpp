// The stream stages of the stub's reader.
#include "sfx/common/SfxStream.h"
#include "core/base/Result.h"
#include "core/base/Wipe.h"
#include "crypto/primitives/Sha1.h"
#include <windows.h>
#include <zlib.h>
#include <algorithm>
#include <cstring>

namespace Velmorak {
namespace Sfx {

namespace {

uint32_t LoadLE(const uint8_t* p) { return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24; }

void FreeWiped(uint8_t*& block, size_t size)
{
    if (block) {
        WipeMemory(block, size);
        SfxFree(block);
    }
    block = nullptr;
}

} // namespace

// ---- base

int CSfxStream::Open(int mode, SfxStreamArgs* args)
{
    if (m_mode != SFX_MODE_CLOSED)
        Close();
    m_error = 0;
    m_count = 0;
    if (mode != SFX_MODE_READ && mode != SFX_MODE_WRITE)
        return RESULT_WRONG_MODE;
    m_mode = mode;
    m_args = args;
    return RESULT_SUCCESS;
}

void CSfxStream::Close()
{
    m_mode = SFX_MODE_CLOSED;
    m_next = nullptr;
}

int CSfxStream::Transfer(void* buffer, uint32_t length)
{
    if (m_mode == SFX_MODE_READ)
        return Read(buffer, length);
    if (m_mode == SFX_MODE_WRITE)
        return Write(buffer, length);
    return RESULT_OBJECT_NOT_INIT;
}

int CSfxStream::Read(void*, uint32_t) { return SetError(RESULT_NOT_SUPPORTED); }

int CSfxStream::Write(const void*, uint32_t) { return SetError(RESULT_NOT_SUPPORTED); }

int CSfxStream::SetError(int error)
{
    if (!m_error)
        m_error = error;
    return m_error ? m_error : error;
}

int CSfxStream::Attach(CSfxStream* next)
{
    if (!next)
        return RESULT_PARAMETER_INVALID;
    if (Open(next->GetMode(), next->GetArgs()) != RESULT_SUCCESS) {
        Close();
        return RESULT_OBJECT_INIT_FAILED;
    }
    m_next = next;
    return RESULT_SUCCESS;
}

int CSfxStream::BeginRead(const void* buffer, uint32_t length, bool needsNext)
{
    if (!IsReading())
        return SetError(RESULT_WRONG_MODE);
    if (m_error)
        return m_error;
    if (!buffer || !length)
        return RESULT_PARAMETER_INVALID;
    m_count += length;
    if (needsNext && !m_next)
        return SetError(RESULT_OBJECT_NOT_INIT);
    return RESULT_SUCCESS;
}

// ---- memory

CSfxMemoryStream::~CSfxMemoryStream()
{
    if (m_owned)
        FreeWiped(m_data, m_capacity);
}

int CSfxMemoryStream::OpenRead(const void* data, uint32_t length, SfxStreamArgs* args)
{
    if (m_owned)
        FreeWiped(m_data, m_capacity);
    m_data = static_cast<uint8_t*>(const_cast<void*>(data));
    m_size = m_capacity = length;
    m_position = 0;
    m_owned = false;
    return Open(SFX_MODE_READ, args);
}

int CSfxMemoryStream::OpenWrite(SfxStreamArgs* args)
{
    if (m_owned)
        FreeWiped(m_data, m_capacity);
    m_data = nullptr;
    m_size = m_capacity = m_position = 0;
    m_owned = true;
    return Open(SFX_MODE_WRITE, args);
}

int CSfxMemoryStream::Read(void* buffer, uint32_t length)
{
    int result = BeginRead(buffer, length, false);
    if (result != RESULT_SUCCESS)
        return result;
    if (length > m_size - m_position)
        return SetError(RESULT_FILE_UNEXPECTEDEOF);
    memcpy(buffer, m_data + m_position, length);
    m_position += length;
    return RESULT_SUCCESS;
}

int CSfxMemoryStream::Write(const void* buffer, uint32_t length)
{
    if (!IsWriting())
        return SetError(RESULT_WRONG_MODE);
    if (!length)
        return RESULT_SUCCESS;
    if (m_size + length > m_capacity) {
        const uint32_t capacity = std::max(m_capacity * 2, m_size + length + 256);
        uint8_t* grown = static_cast<uint8_t*>(SfxAlloc(capacity));
        if (!grown)
            return SetError(RESULT_MEMORY_LOW);
        if (m_size)
            memcpy(grown, m_data, m_size);
        FreeWiped(m_data, m_capacity);
        m_data = grown;
        m_capacity = capacity;
    }
    memcpy(m_data + m_size, buffer, length);
    m_size += length;
    m_count += length;
    return RESULT_SUCCESS;
}

// ---- file

int CSfxFileStream::OpenFile(const char* path, int mode, SfxStreamArgs* args)
{
    Close();
    int result = Open(mode, args);
    if (result != RESULT_SUCCESS)
        return result;
    CSfxString system(path);
    system.ReplaceChar('/', '\\');
    HANDLE file = mode == SFX_MODE_READ
                      ? CreateFileA(system, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr)
                      : CreateFileA(system, GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        CSfxStream::Close();
        return RESULT_FILE_OPEN_ERROR;
    }
    m_file = file;
    return RESULT_SUCCESS;
}

void CSfxFileStream::Close()
{
    if (m_file)
        CloseHandle(static_cast<HANDLE>(m_file));
    m_file = nullptr;
    CSfxStream::Close();
}

int CSfxFileStream::Read(void* buffer, uint32_t length)
{
    int result = BeginRead(buffer, length, false);
    if (result != RESULT_SUCCESS)
        return result;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (length) {
        DWORD got = 0;
        if (!ReadFile(static_cast<HANDLE>(m_file), out, length, &got, nullptr))
            return SetError(RESULT_FILE_READ_ERROR);
        if (!got)
            return SetError(RESULT_FILE_UNEXPECTEDEOF);
        out += got;
        length -= got;
    }
    return RESULT_SUCCESS;
}

// ---- ciphers and keys

int CSfxCipher::Init(uint8_t cipher, const uint8_t* key, uint32_t keyBytes, const uint8_t* vector, uint32_t vectorBytes)
{
    Clear();
    const uint32_t block = cipher == SFX_CIPHER_AES ? 16 : cipher == SFX_CIPHER_BLOWFISH ? 8 : 0;
    if (!block)
        return RESULT_FORMAT_UNKNOWN;
    if (!vector || vectorBytes != block)
        return RESULT_ENCRYPTION_INITVECTOR;
    const bool keyed = cipher == SFX_CIPHER_AES ? m_aes.SetKey(key, keyBytes, true) : m_blowfish.SetKey(key, keyBytes);
    if (!keyed)
        return RESULT_ENCRYPTION_ERROR;
    memcpy(m_chain, vector, block);
    m_cipher = cipher;
    m_block = block;
    m_ready = true;
    return RESULT_SUCCESS;
}

int CSfxCipher::Decrypt(uint8_t* data, uint32_t length)
{
    if (!m_ready)
        return RESULT_OBJECT_NOT_INIT;
    if (length % m_block)
        return RESULT_ENCRYPTION_BLOCKSIZE;
    if (m_cipher == SFX_CIPHER_AES)
        m_aes.DecryptCbc(data, length, m_chain);
    else
        m_blowfish.DecryptCbc(data, length, m_chain);
    return RESULT_SUCCESS;
}

void CSfxCipher::Clear()
{
    m_aes.Clear();
    m_blowfish.Clear();
    WipeMemory(m_chain, sizeof(m_chain));
    m_ready = false;
    m_block = 0;
}

namespace {

void DigestWithSuffix(const uint8_t* password, uint32_t length, const char* suffix, uint8_t digest[20])
{
    Encryption::CSha1 sha;
    if (password && length)
        sha.Update(password, length);
    if (suffix)
        sha.Update(suffix, strlen(suffix));
    sha.Final(digest);
}

} // namespace

void DeriveBlowfishKey(const uint8_t* password, uint32_t length, uint8_t key[16])
{
    uint8_t digest[20];
    DigestWithSuffix(password, length, "_Quendrik", digest);
    memcpy(key, digest, 16);
    WipeMemory(digest, sizeof(digest));
}

bool ParseHexText(const char* text, uint8_t* bytes, uint32_t count)
{
    auto digit = [](char c) {
        return c >= '0' && c <= '9' ? c - '0' : c >= 'A' && c <= 'F' ? c - 'A' + 10 : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
    };
    const char* p = text ? text : "";
    for (uint32_t i = 0; i < count; ++i) {
        while (*p == ' ')
            ++p;
        const int high = digit(p[0]);
        const int low = high < 0 ? -1 : digit(p[1]);
        if (low < 0)
            return false;
        bytes[i] = uint8_t(high * 16 + low);
        p += 2;
    }
    return true;
}

void DeriveAesKey(const uint8_t* password, uint32_t length, uint8_t key[16])
{
    uint8_t digest[20];
    DigestWithSuffix(password, length, "_KVR", digest);
    // the key passes through its text form: two upper-case digits a byte, 32 digits read back
    char text[20 * 3 + 1];
    static const char kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < 20; ++i) {
        text[3 * i] = kDigits[digest[i] >> 4];
        text[3 * i + 1] = kDigits[digest[i] & 15];
        text[3 * i + 2] = i < 19 ? ' ' : 0;
    }
    text[sizeof(text) - 1] = 0;
    (void)ParseHexText(text, key, 16);   // the text is the digest's own digits: it parses whole
    WipeMemory(text, sizeof(text));
    WipeMemory(digest, sizeof(digest));
}

uint16_t PasswordCheck(const uint8_t* password, uint32_t length)
{
    uint8_t digest[20];
    DigestWithSuffix(password, length, nullptr, digest);
    const uint16_t check = uint16_t(digest[0] | digest[1] << 8);
    WipeMemory(digest, sizeof(digest));
    return check;
}

// ---- cipher stage

int CSfxCipherStream::OpenCipher(CSfxStream* next, uint8_t cipher, const uint8_t* password, uint32_t passwordLength,
                                 const uint8_t* vector, uint32_t vectorBytes)
{
    int result = Attach(next);
    if (result != RESULT_SUCCESS)
        return result;
    const uint32_t block = cipher == SFX_CIPHER_AES ? 16 : 8;
    m_largest = block * 65536;
    uint8_t check[2];
    result = m_next->Read(check, 2);
    if (result == RESULT_SUCCESS && uint16_t(check[0] | check[1] << 8) != PasswordCheck(password, passwordLength))
        result = RESULT_ENCRYPTION_PASSWORD;
    uint8_t key[16];
    if (cipher == SFX_CIPHER_AES)
        DeriveAesKey(password, passwordLength, key);
    else
        DeriveBlowfishKey(password, passwordLength, key);
    if (result == RESULT_SUCCESS)
        result = m_data.Init(cipher, key, 16, vector, vectorBytes);
    if (result == RESULT_SUCCESS)
        result = m_lengths.Init(cipher, key, 16, vector, vectorBytes);
    WipeMemory(key, sizeof(key));
    if (result == RESULT_SUCCESS && !(m_piece = static_cast<uint8_t*>(SfxAlloc(kPiece))))
        result = RESULT_MEMORY_LOW;
    if (result != RESULT_SUCCESS) {
        Close();
        return result;
    }
    m_pieceFilled = m_pieceUsed = m_chunkLeft = m_cipherLeft = 0;
    return RESULT_SUCCESS;
}

void CSfxCipherStream::Close()
{
    FreeWiped(m_piece, kPiece);
    m_data.Clear();
    m_lengths.Clear();
    m_pieceFilled = m_pieceUsed = m_chunkLeft = m_cipherLeft = 0;
    CSfxStream::Close();
}

// Reads the next length block: the chunk's plain length and its ciphertext length.
int CSfxCipherStream::NextChunk()
{
    const uint32_t block = m_data.BlockSize();
    uint8_t record[16];
    int result = m_next->Read(record, block);
    if (result == RESULT_SUCCESS)
        result = m_lengths.Decrypt(record, block);
    if (result != RESULT_SUCCESS)
        return result;
    const uint32_t length = LoadLE(record);
    WipeMemory(record, sizeof(record));
    if (length > m_largest)
        return RESULT_ENCRYPTION_ERROR;
    if (!length)
        return RESULT_PARAMETER_INVALID;
    m_chunkLeft = length;
    m_cipherLeft = (length + block - 1) / block * block;
    return RESULT_SUCCESS;
}

// Decrypts the next piece of the current chunk; the chunk's filler is dropped.
int CSfxCipherStream::Refill()
{
    if (!m_chunkLeft) {
        // what is left of the chunk is filler of less than a block, already decrypted
        const int result = NextChunk();
        if (result != RESULT_SUCCESS)
            return result;
    }
    const uint32_t take = std::min(m_cipherLeft, kPiece);
    int result = m_next->Read(m_piece, take);
    if (result == RESULT_SUCCESS)
        result = m_data.Decrypt(m_piece, take);
    if (result != RESULT_SUCCESS)
        return result;
    m_cipherLeft -= take;
    m_pieceFilled = std::min(take, m_chunkLeft);
    m_chunkLeft -= m_pieceFilled;
    m_pieceUsed = 0;
    return RESULT_SUCCESS;
}

int CSfxCipherStream::Read(void* buffer, uint32_t length)
{
    int result = BeginRead(buffer, length, true);
    if (result != RESULT_SUCCESS)
        return result;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (length) {
        if (m_pieceUsed == m_pieceFilled && (result = Refill()) != RESULT_SUCCESS)
            return SetError(result);
        const uint32_t n = std::min(length, m_pieceFilled - m_pieceUsed);
        memcpy(out, m_piece + m_pieceUsed, n);
        m_pieceUsed += n;
        out += n;
        length -= n;
    }
    return RESULT_SUCCESS;
}

// ---- compression stage

int CSfxCompressionStream::OpenCompression(CSfxStream* next, uint8_t compression)
{
    int result = Attach(next);
    if (result != RESULT_SUCCESS)
        return result;
    if (compression > 2) {
        Close();
        return RESULT_NOT_SUPPORTED;
    }
    m_compression = compression;
    m_stored = static_cast<uint8_t*>(SfxAlloc(kLargestBlock));
    m_block = static_cast<uint8_t*>(SfxAlloc(kLargestBlock));
    if (!m_stored || !m_block) {
        Close();
        return RESULT_MEMORY_LOW;
    }
    m_filled = m_used = 0;
    return RESULT_SUCCESS;
}

void CSfxCompressionStream::Close()
{
    FreeWiped(m_stored, kLargestBlock);
    FreeWiped(m_block, kLargestBlock);
    m_filled = m_used = 0;
    CSfxStream::Close();
}

int CSfxCompressionStream::NextBlock()
{
    uint8_t head[5];
    int result = m_next->Read(head, 5);
    if (result != RESULT_SUCCESS)
        return result;
    const uint32_t stored = LoadLE(head + 1);
    if (stored > kLargestBlock)
        return RESULT_COMPRESSION_ERROR;
    if (!stored)
        return RESULT_PARAMETER_INVALID;
    if ((result = m_next->Read(m_stored, stored)) != RESULT_SUCCESS)
        return result;
    if (head[0] && m_compression) {
        // the block's data may be at most 65,535 bytes: a larger one does not fit the buffer
        uLongf produced = kLargestBlock;
        if (uncompress(m_block, &produced, m_stored, stored) != Z_OK || !produced)
            return RESULT_COMPRESSION_ERROR;
        m_filled = uint32_t(produced);
    } else {
        memcpy(m_block, m_stored, stored);
        m_filled = stored;
    }
    m_used = 0;
    return RESULT_SUCCESS;
}

int CSfxCompressionStream::Read(void* buffer, uint32_t length)
{
    int result = BeginRead(buffer, length, true);
    if (result != RESULT_SUCCESS)
        return result;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (length) {
        if (m_used == m_filled && (result = NextBlock()) != RESULT_SUCCESS)
            return SetError(result);
        const uint32_t n = std::min(length, m_filled - m_used);
        memcpy(out, m_block + m_used, n);
        m_used += n;
        out += n;
        length -= n;
    }
    return RESULT_SUCCESS;
}

// ---- processing stage

int CSfxProcessStream::OpenProcess(CSfxStream* file, uint8_t cipher, uint8_t compression, const uint8_t* password,
                                   uint32_t passwordLength, const uint8_t* vector, uint32_t vectorBytes)
{
    Close();
    int result = m_cipher.OpenCipher(file, cipher, password, passwordLength, vector, vectorBytes);
    if (result == RESULT_SUCCESS)
        result = m_compression.OpenCompression(&m_cipher, compression);
    if (result == RESULT_SUCCESS)
        result = Attach(&m_compression);
    if (result != RESULT_SUCCESS)
        Close();
    return result;
}

void CSfxProcessStream::Close()
{
    m_compression.Close();
    m_cipher.Close();
    CSfxStream::Close();
}

int CSfxProcessStream::Read(void* buffer, uint32_t length)
{
    int result = BeginRead(buffer, length, true);
    if (result == RESULT_SUCCESS)
        result = m_next->Read(buffer, length);
    return result == RESULT_SUCCESS ? result : SetError(result);
}

// ---- progress stage

long CSfxProgressStream::Position(uint32_t done, uint32_t total)
{
    if (!total)
        total = 100;
    if (done > 10000 || total > 10000) {
        done /= 100;
        total /= 100;
    }
    if (!total)
        return 100;
    const unsigned long long position = (unsigned long long)done * 100 / total;
    return position > 100 ? 100 : long(position);
}

int CSfxProgressStream::OpenProgress(CSfxStream* next)
{
    int result = Attach(next);
    if (result != RESULT_SUCCESS)
        return result;
    m_last = 0;
    m_scope = true;
    (void)SendProgress(m_args ? m_args->progress : nullptr, SFX_PROGRESS_BEGIN, 100);   // bounds carry no cancel
    return RESULT_SUCCESS;
}

void CSfxProgressStream::Close()
{
    if (m_scope)
        (void)SendProgress(m_args ? m_args->progress : nullptr, SFX_PROGRESS_END, 0);   // as at the start
    m_scope = false;
    CSfxStream::Close();
}

int CSfxProgressStream::Read(void* buffer, uint32_t length)
{
    int result = BeginRead(buffer, length, true);
    if (result == RESULT_SUCCESS)
        result = m_next->Read(buffer, length);
    if (result != RESULT_SUCCESS)
        return SetError(result);
    m_last = Position(m_count, m_args ? m_args->total : 0);
    // a sink that answers 40 asked to cancel: the read stops here
    if (SendProgress(m_args ? m_args->progress : nullptr, SFX_PROGRESS_POSITION, m_last) == RESULT_USER_CANCELED)
        return SetError(RESULT_USER_CANCELED);
    return RESULT_SUCCESS;
}

} // namespace Sfx
} // namespace Velmorak
