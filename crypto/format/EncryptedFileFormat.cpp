// The encrypted-file format: the shared processing stage, legacy detection and measuring.
#include "crypto/format/EncryptedFileFormat.h"
#include "core/files/File.h"
#include "core/files/FileQuery.h"
#include "core/base/Result.h"
#include "core/variants/Variant.h"
#include "crypto/keys/Password.h"
#include <cstring>

namespace Velmorak {
namespace Encryption {

const wchar_t kZubMagic[] = L"Velmorak Encrypted File";

int CQALTProcessDataContainer::Open(CDataContainer* next, const CPassword& password, const CVariant* iv,
                                    uint8_t cipherId, uint8_t compressionType)
{
    if (!next) {
        (void)Close(); // nothing was transferred yet
        return RESULT_PARAMETER_INVALID;
    }
    if (CDataContainer::Open(next->GetMode(), next->GetContext()) != RESULT_SUCCESS) {
        (void)Close(); // the open result below is what the caller gets
        return RESULT_OBJECT_INIT_FAILED;
    }
    m_next = next;
    int result = m_cipher.Open(next, password, iv, cipherId);
    if (result == RESULT_SUCCESS)
        result = m_compression.Open(&m_cipher, compressionType);
    if (result != RESULT_SUCCESS)
        (void)Close(); // the open failed; that code is the one to report
    return result;
}

int CQALTProcessDataContainer::Close()
{
    const bool writing = IsWriting();
    // compression first: its last block is the cipher's last plain bytes
    const int compression = m_compression.Close();
    const int cipher = m_cipher.Close();
    int result = writing ? m_error : RESULT_SUCCESS;
    if (writing && !result)
        result = compression ? compression : cipher;
    m_next = nullptr;
    (void)CDataContainer::Close(); // the base only resets its mode; this stage's result is its own
    return result;
}

int CQALTProcessDataContainer::Read(void* buffer, uint32_t length)
{
    if (Prologue(CONTAINER_READING, buffer, length) || !buffer || !length)
        return m_error;
    return Keep(m_compression.Read(buffer, length));
}

int CQALTProcessDataContainer::Write(const void* buffer, uint32_t length)
{
    if (Prologue(CONTAINER_WRITING, buffer, length) || !buffer || !length)
        return m_error;
    return Keep(m_compression.Write(buffer, length));
}

int GetLegacyFormatKind(const wchar_t* path)
{
    static const char kLegacy1[] = "Velmorak Encrypted File";
    static const char kLegacy2[] = "VelmorakEncryptedFile";
    const DWORD kProbe = 24;
    if (!IsFile(path) || GetFileSizeByPath(path) < kProbe)
        return 0;
    CFile file;
    if (!file.Open(path, FILE_OPEN_READ | FILE_OPEN_SHARE_READ | FILE_OPEN_OPEN_EXISTING))
        return 0;
    char head[kProbe];
    DWORD got = 0;
    if (!file.Read(head, kProbe, &got, nullptr) || got != kProbe)
        return 0;
    if (memcmp(head, kLegacy1, sizeof(kLegacy1) - 1) == 0)
        return 1;
    if (memcmp(head, kLegacy2, sizeof(kLegacy2) - 1) == 0)
        return 2;
    return 0;
}

uint32_t MeasureProcessedSize(CVariant& payload, CONTAINERCONTEXT* context)
{
    CDataContainer counter;
    if (counter.Open(CONTAINER_WRITING, context) != RESULT_SUCCESS)
        return 0;
    CVariant iv;
    iv.AllocBinary(8);
    CQALTProcessDataContainer process;
    if (process.Open(&counter, CPassword(), &iv, CIPHER_BLOWFISH, Compression::COMPRESSION_ZLIB_BEST) != RESULT_SUCCESS)
        return 0;
    (void)payload.Serialize(process); // a failure only makes the count smaller; the carrier checks
    (void)process.Close();
    return counter.GetCount();
}

} // namespace Encryption
} // namespace Velmorak
