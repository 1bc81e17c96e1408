// CQALTZUBDataContainer: an encrypted file (".zub") as one data container, header included.
#include "crypto/format/EncryptedFileStream.h"
#include "core/base/Result.h"
#include "core/variants/VariantContainer.h"
#include "crypto/keys/Password.h"
#include "crypto/keys/RandomPool.h"

namespace Velmorak {
namespace Encryption {

namespace {

// A view of the file stage without the chain's context: file objects need a base folder from
// the context, so in a header they fail instead of reading or writing files.
class CHeaderView : public CDataContainer {
public:
    explicit CHeaderView(CDataContainer& file) : m_file(file) {}
    int Read(void* buffer, uint32_t length) override
    {
        if (!IsReading())
            return m_error = RESULT_WRONG_MODE;
        if (m_error || !buffer || !length)
            return m_error;
        m_count += length;
        return m_error = m_file.Read(buffer, length);
    }
    int Write(const void* buffer, uint32_t length) override
    {
        if (!IsWriting())
            return m_error = RESULT_WRONG_MODE;
        if (m_error || !buffer || !length)
            return m_error;
        m_count += length;
        return m_error = m_file.Write(buffer, length);
    }

private:
    CDataContainer& m_file;
};

// The stored IV when it holds at least one block; otherwise one block of zeros.
CVariant FirstBlockOf(const CVariant& stored, uint32_t block)
{
    CVariant iv;
    if (stored.GetType() == VARIANT_BYTES && stored.GetSize() >= block && stored.GetData())
        iv.SetBinary(stored.GetData(), int(block));
    else
        iv.AllocBinary(int(block));
    return iv;
}

CVariant Utf8Text(const wchar_t* text)
{
    CVariant value;
    value.SetUTF8(text);
    return value;
}

} // namespace

int CQALTStreamBase::Fail(int result)
{
    (void)Close(); // the failure is the code to report
    return result;
}

int CQALTStreamBase::OpenStages(CDataContainer& end, CPassword& password, const CVariant& iv, uint8_t cipherId,
                                uint8_t compressionType)
{
    int result = m_process.Open(&end, password, &iv, cipherId, compressionType);
    if (result == RESULT_SUCCESS)
        result = m_progress.Open(&m_process);
    return result;
}

int CQALTStreamBase::Close()
{
    const bool writing = IsWriting();
    const int progress = m_progress.Close();
    const int process = m_process.Close();
    const int end = CloseEnd(writing && !m_error && !progress && !process);
    int result = writing ? m_error : RESULT_SUCCESS;
    if (writing && !result)
        result = progress ? progress : process ? process : end;
    (void)CDataContainer::Close(); // the base only resets its mode; this stage's result is its own
    return result;
}

int CQALTStreamBase::Read(void* buffer, uint32_t length)
{
    if (!IsReading())
        return m_error = RESULT_WRONG_MODE;
    if (!m_error && buffer && length) {
        m_count += length;
        m_error = m_progress.Read(buffer, length);
    }
    return m_error;
}

int CQALTStreamBase::Write(const void* buffer, uint32_t length)
{
    if (!IsWriting())
        return m_error = RESULT_WRONG_MODE;
    if (!m_error && buffer && length) {
        m_count += length;
        m_error = m_progress.Write(buffer, length);
    }
    return m_error;
}


int CQALTZUBDataContainer::Open(int mode, const wchar_t* path, CPassword& password, CVariantContainer* header,
                                CONTAINERCONTEXT* context, int headerOnly, uint8_t compressionType, uint8_t cipherId)
{
    if (CDataContainer::Open(mode, context) != RESULT_SUCCESS)
        return Fail(RESULT_WRONG_MODE);
    if (!header)
        return Fail(RESULT_PARAMETER_INVALID);
    if (mode == CONTAINER_WRITING && headerOnly)
        return Fail(RESULT_WRONG_MODE);
    int result = m_file.Open(mode, path, context);
    if (result != RESULT_SUCCESS)
        return Fail(result);
    CVariant iv;
    if (mode == CONTAINER_WRITING) {
        result = WriteHeader(password, *header, compressionType, cipherId);
        iv = header->GetChild(ZUB_KEY_IV);
    } else {
        result = ReadHeader(password, *header, cipherId, compressionType, iv);
        if (result == RESULT_SUCCESS && headerOnly)
            return Fail(RESULT_SUCCESS); // the header is all the caller asked for
    }
    if (result == RESULT_SUCCESS)
        result = OpenStages(m_file, password, iv, cipherId, compressionType);
    return result == RESULT_SUCCESS ? RESULT_SUCCESS : Fail(result);
}

int CQALTZUBDataContainer::WriteHeader(CPassword& password, CVariantContainer& header, uint8_t compressionType,
                                       uint8_t cipherId)
{
    const uint32_t block = CCipherContext::GetBlockSize(cipherId);
    const CVariant iv = GetRandomData(block);
    if (!block || iv.GetSize() != block)
        return RESULT_ENCRYPTION_INITVECTOR;
    header.SetChild(ZUB_KEY_IV, iv, true);
    header.SetChild(ZUB_KEY_MAGIC, Utf8Text(kZubMagic), true);
    header.SetByte(ZUB_KEY_COMPRESSION, compressionType, true);
    header.SetByte(ZUB_KEY_CIPHER, cipherId, true);
    header.SetLong(ZUB_KEY_VERSION, kZubVersion, true);
    header.SetChild(ZUB_KEY_PASSWORD_ID, Utf8Text(password.GetID()), true);
    header.SetChild(ZUB_KEY_PASSWORD_TYPE, Utf8Text(password.GetType()), true);
    CHeaderView view(m_file);
    if (view.Open(CONTAINER_WRITING, nullptr) != RESULT_SUCCESS)
        return RESULT_WRONG_MODE;
    return header.Serialize(view);
}

int CQALTZUBDataContainer::ReadHeader(CPassword& password, CVariantContainer& header, uint8_t& cipherId,
                                      uint8_t& compressionType, CVariant& iv)
{
    CHeaderView view(m_file);
    if (view.Open(CONTAINER_READING, nullptr) != RESULT_SUCCESS)
        return RESULT_WRONG_MODE;
    int result = header.Serialize(view);
    if (result != RESULT_SUCCESS)
        return result;
    if (header.GetString(ZUB_KEY_MAGIC, L"") != kZubMagic)
        return RESULT_FORMAT_UNKNOWN;
    compressionType = header.GetByte(ZUB_KEY_COMPRESSION, Compression::COMPRESSION_STORED);
    if (compressionType > Compression::COMPRESSION_ZLIB_FAST)
        return RESULT_COMPRESSION_UNKNOWN;
    cipherId = header.GetByte(ZUB_KEY_CIPHER, CIPHER_BLOWFISH);
    if (!CCipherContext::IsSupported(cipherId))
        return RESULT_FORMAT_UNKNOWN;
    iv = FirstBlockOf(header.GetChild(ZUB_KEY_IV), CCipherContext::GetBlockSize(cipherId));
    TStrW id = header.GetString(ZUB_KEY_PASSWORD_ID, L""), type = header.GetString(ZUB_KEY_PASSWORD_TYPE, L"");
    if (!id.IsEmpty() && !type.IsEmpty()) {
        password.SetID(id);
        password.SetType(type);
    }
    return RESULT_SUCCESS;
}

} // namespace Encryption
} // namespace Velmorak
