// The cipher stages of a data chain.
#include "crypto/pipeline/CipherStage.h"
#include "core/base/Result.h"
#include "crypto/base/ByteOrder.h"
#include "crypto/hashes/KeyDerivation.h"
#include "crypto/keys/Password.h"
#include "crypto/primitives/Sha1.h"
#include <algorithm>
#include <cstring>

namespace Velmorak {
namespace Encryption {

namespace {

const uint32_t kChunkBlocks = 65536;
const uint32_t kMaxBlockSize = 16;

} // namespace

int CCipherDataContainer::Open(CDataContainer* next, uint8_t cipherId)
{
    m_cipherId = cipherId;
    if (!next) {
        (void)Close(); // nothing was transferred yet
        return RESULT_PARAMETER_INVALID;
    }
    if (Attach(next) != RESULT_SUCCESS) {
        (void)Close(); // the attach result below is what the caller gets
        return RESULT_OBJECT_INIT_FAILED;
    }
    m_blockSize = CCipherContext::GetBlockSize(cipherId);
    m_capacity = 0;
    m_textForm = TEXT_FORM_UTF8;
    return RESULT_SUCCESS;
}

void CCipherDataContainer::Detach()
{
    m_next = nullptr;
    m_mode = CONTAINER_CLOSED;
    m_error = 0;
}

int CCipherDataContainer::Close()
{
    Detach();
    return RESULT_SUCCESS;
}

int CCipherDataContainer::Read(void* buffer, uint32_t length)
{
    return Prologue(CONTAINER_READING, buffer, length);
}

int CCipherDataContainer::Write(const void* buffer, uint32_t length)
{
    return Prologue(CONTAINER_WRITING, buffer, length);
}

uint16_t CBlockCipherDataContainer::CheckWord(const wchar_t* password, int textForm)
{
    TStrA bytes = TextFormBytes(password, textForm);
    uint8_t digest[CSha1::kDigestSize];
    CSha1::Digest(bytes.GetBuffer(), size_t(bytes.GetLength()), digest);
    uint16_t word = uint16_t(digest[0] | (digest[1] << 8));
    WipeMemory(digest, sizeof(digest));
    return word;
}

void CBlockCipherDataContainer::Fail()
{
    Detach();
    m_position = m_available = 0;
}

int CBlockCipherDataContainer::Open(CDataContainer* next, const CPassword& password, const CVariant* iv, uint8_t cipherId)
{
    if (CCipherDataContainer::Open(next, cipherId) != RESULT_SUCCESS) {
        Fail();
        return RESULT_OBJECT_INIT_FAILED;
    }
    if (!CCipherContext::IsSupported(cipherId)) {
        Fail();
        return RESULT_NOT_SUPPORTED;
    }
    m_capacity = m_blockSize * kChunkBlocks;
    TStrW text = password.GetPassword();
    int result = ExchangeCheckWord(text);
    const int direction = IsWriting() ? CIPHER_ENCRYPT : CIPHER_DECRYPT;
    if (result == RESULT_SUCCESS)
        result = m_data.Init(cipherId, direction, text, iv, m_textForm);
    if (result == RESULT_SUCCESS)
        result = m_length.Init(cipherId, direction, text, iv, m_textForm);
    text.Empty();
    if (result != RESULT_SUCCESS) {
        Fail();
        return result;
    }
    m_chunks = m_available = m_position = 0;
    return RESULT_SUCCESS;
}

int CBlockCipherDataContainer::ExchangeCheckWord(const wchar_t* password)
{
    const uint16_t utf8 = CheckWord(password, TEXT_FORM_UTF8);
    uint8_t word[2];
    if (IsWriting()) {
        word[0] = uint8_t(utf8);
        word[1] = uint8_t(utf8 >> 8);
        return m_next->Write(word, sizeof(word));
    }
    // A stream too short for its check word is damaged, not a wrong password.
    int result = m_next->Read(word, sizeof(word));
    if (result != RESULT_SUCCESS)
        return result;
    const uint16_t stored = uint16_t(word[0] | (word[1] << 8));
    if (stored == utf8)
        m_textForm = TEXT_FORM_UTF8;
    else if (stored == CheckWord(password, TEXT_FORM_ANSI))
        m_textForm = TEXT_FORM_ANSI;
    else
        return RESULT_ENCRYPTION_PASSWORD;
    return RESULT_SUCCESS;
}

int CBlockCipherDataContainer::Close()
{
    int result = RESULT_SUCCESS;
    if (IsWriting()) {
        if (m_position)
            (void)WriteChunk(); // stored as the stage's error, reported just below
        result = m_error;
    }
    Fail();
    // the keys and the last chunk's plain bytes do not outlive the stream
    m_data.Clear();
    m_length.Clear();
    m_chunk.Release();
    return result;
}

int CBlockCipherDataContainer::Write(const void* buffer, uint32_t length)
{
    if (Prologue(CONTAINER_WRITING, buffer, length) || !buffer || !length)
        return m_error;
    const uint8_t* in = static_cast<const uint8_t*>(buffer);
    while (length) {
        uint32_t take = m_capacity - m_position;
        if (take > length)
            take = length;
        if (!Hold(m_position + take, m_position))
            return SetError(RESULT_MEMORY_LOW);
        memcpy(m_chunk.Get() + m_position, in, take);
        m_position += take;
        in += take;
        length -= take;
        if (m_position == m_capacity && WriteChunk())
            break;
    }
    return m_error;
}

// The capacity is a whole number of blocks, so the padding fits behind the data in the same
// buffer, which is encrypted in place.
int CBlockCipherDataContainer::WriteChunk()
{
    if (m_error)
        return m_error;
    const uint32_t n = m_position;
    const uint32_t padded = (n + m_blockSize - 1) / m_blockSize * m_blockSize;
    if (!Hold(padded, n))
        return SetError(RESULT_MEMORY_LOW);
    if (padded > n)
        memset(m_chunk.Get() + n, 0, padded - n);
    if (Keep(m_data.EncryptBytes(m_chunk.Get(), padded)))
        return m_error;
    uint8_t record[kMaxBlockSize] = {};
    StoreLE32(record, n);
    if (Keep(m_length.EncryptBytes(record, m_blockSize)) || Keep(m_next->Write(record, m_blockSize)) ||
        Keep(m_next->Write(m_chunk.Get(), padded)))
        return m_error;
    ++m_chunks;
    m_position = 0;
    return m_error;
}

// The chunk's buffer grows with what it holds, doubling from 64 KiB up to the capacity: a
// stream of a few hundred bytes (a password database, a message) neither allocates nor wipes a
// whole chunk of a megabyte. The first keep bytes move along.
bool CBlockCipherDataContainer::Hold(uint32_t bytes, uint32_t keep)
{
    const size_t kFirstBytes = 64 * 1024;
    if (m_chunk.Size() >= bytes)
        return true;
    size_t size = std::max<size_t>(m_chunk.Size() * 2, kFirstBytes);
    size = std::min<size_t>(std::max<size_t>(size, bytes), m_capacity);
    return m_chunk.Grow(size, keep);
}

int CBlockCipherDataContainer::Read(void* buffer, uint32_t length)
{
    if (Prologue(CONTAINER_READING, buffer, length) || !buffer || !length)
        return m_error;
    uint8_t* out = static_cast<uint8_t*>(buffer);
    while (length) {
        if (m_position >= m_available && FetchChunk())
            return m_error;
        uint32_t take = m_available - m_position;
        if (take > length)
            take = length;
        memcpy(out, m_chunk.Get() + m_position, take);
        m_position += take;
        out += take;
        length -= take;
    }
    return m_error;
}

int CBlockCipherDataContainer::FetchChunk()
{
    if (m_error)
        return m_error;
    uint8_t record[kMaxBlockSize];
    if (Keep(m_next->Read(record, m_blockSize)) || Keep(m_length.DecryptBytes(record, m_blockSize)))
        return m_error;
    const uint32_t n = LoadLE32(record);
    // a wrong password that passed the check word lands here as a garbage length
    if (n > m_capacity)
        return SetError(RESULT_ENCRYPTION_ERROR);
    const uint32_t padded = (n + m_blockSize - 1) / m_blockSize * m_blockSize;
    if (!Hold(padded, 0))
        return SetError(RESULT_MEMORY_LOW);
    if (padded && (Keep(m_next->Read(m_chunk.Get(), padded)) || Keep(m_data.DecryptBytes(m_chunk.Get(), padded))))
        return m_error;
    m_available = n;
    m_position = 0;
    ++m_chunks;
    return m_error;
}

} // namespace Encryption
} // namespace Velmorak
