// The JPEG carrier.
#include "crypto/carriers/JpegCarrier.h"
#include "core/system/KernelHandle.h"
#include "core/files/FileInfo.h"
#include "core/files/FileQuery.h"
#include "core/files/Path.h"
#include "core/base/Result.h"
#include "crypto/carriers/CarrierReplace.h"
#include "crypto/jpeg/F5.h"
#include "crypto/jpeg/JpegCoefficientTable.h"
#include "crypto/jpeg/JpegHandle.h"
#include <cwchar>
#include <new>
#include <windows.h>

namespace Velmorak {
namespace Encryption {
namespace Steganography {

namespace {

// The carrier header: salt, length block, check block.
const uint32_t kHeaderBytes = 24;
const int kTempNameAttempts = 100;

// Runs a step that allocates; running out of memory is a result like any other.
template <class BODY>
int WithMemory(BODY body)
{
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return RESULT_MEMORY_LOW;
    }
}

} // namespace

CJPGCarrierDataContainer::CJPGCarrierDataContainer() : m_key(0) {}

CJPGCarrierDataContainer::~CJPGCarrierDataContainer()
{
    Release();
}

int CJPGCarrierDataContainer::Open(int mode, const wchar_t* path, const wchar_t* password, CONTAINERCONTEXT* context)
{
    if (CDataContainer::Open(mode, context) != RESULT_SUCCESS) {
        (void)Close();   // nothing was opened
        return RESULT_WRONG_MODE;
    }
    m_path = path;
    if (!IsFile(path))
        return m_error = RESULT_FILE_NOTFOUND;
    int r = SetKey(password);
    if (r != RESULT_SUCCESS)
        return m_error = r;
    if (mode == CONTAINER_WRITING) {
        m_state = STATE_WRITE_OPENED;
        r = BeginWrite();
    } else {
        m_state = STATE_READ_OPENED;
        r = BeginRead();
    }
    if (r != RESULT_SUCCESS) {
        m_error = r;
        (void)Close();   // returns r as well
    }
    return r;
}

int CJPGCarrierDataContainer::SetKey(const wchar_t* password)
{
    if (!m_key.Reset(F5::KeySize))
        return RESULT_MEMORY_LOW;
    for (size_t i = 0; password && i < F5::KeySize && password[i]; ++i)
        m_key.Get()[i] = uint8_t(password[i]);
    return RESULT_SUCCESS;
}

int CJPGCarrierDataContainer::MakeTempFile()
{
    wchar_t folder[MAX_PATH + 1];
    const DWORD length = GetEnvironmentVariableW(L"TMP", folder, MAX_PATH + 1);
    if (length == 0 || length > MAX_PATH)
        return RESULT_FILESYS_TEMPPATH_ERROR;
    const TStrW base = MakeSlashDirectoryPath(folder) + GetFileNameComponent(m_path);
    static LONG serial = 0;
    for (int attempt = 0; attempt < kTempNameAttempts; ++attempt) {
        wchar_t suffix[48];
        swprintf(suffix, 48, L".%lx%lx.tmp", GetCurrentProcessId(), InterlockedIncrement(&serial));
        const TStrW candidate = base + suffix;
        if (candidate.GetLength() > MAX_PATH)
            return RESULT_FILESYS_TEMPPATH_ERROR;
        // created here, so that the name stays ours until the destination handle opens it
        const CKernelHandle file(CreateFileW(MakeBackslashPath(candidate), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                             FILE_ATTRIBUTE_NORMAL, nullptr));
        if (file) {
            m_tempPath = candidate;
            m_tempExists = true;
            return RESULT_SUCCESS;
        }
        if (GetLastError() != ERROR_FILE_EXISTS && GetLastError() != ERROR_ALREADY_EXISTS)
            break;
    }
    return RESULT_FILESYS_TEMPPATH_ERROR;
}

int CJPGCarrierDataContainer::BeginWrite()
{
    if (m_state != STATE_WRITE_OPENED)
        return RESULT_FATAL_ERROR;
    int r = MakeTempFile();
    if (r != RESULT_SUCCESS)
        return r;
    return WithMemory([this] {
        m_source.reset(new JPGSourceHandle(m_path));
        m_destination.reset(new JPGDestHandle(m_tempPath));
        m_table.reset(new CJpegCoefficientTable);
        int r = m_source->Open();
        if (r == RESULT_SUCCESS)
            r = m_destination->Open();
        if (r == RESULT_SUCCESS)
            r = m_source->ReadCoefficients(m_table.get());
        if (r != RESULT_SUCCESS)
            return r;
        m_writeBuffer.reset(new JPGCharWriteBuffer);
        m_state = STATE_WAITING_FOR_HEADER;
        return int(RESULT_SUCCESS);
    });
}

int CJPGCarrierDataContainer::Append(const void* data, uint32_t length)
{
    const int r = m_writeBuffer->Write(data, length);
    if (r != RESULT_SUCCESS)
        return m_error = r;
    if (m_state == STATE_BUFFERING_PAYLOAD && m_writeBuffer->IsComplete()) {
        int done = Embed();
        if (done == RESULT_SUCCESS)
            done = FinishWrite();
        if (done != RESULT_SUCCESS)
            m_error = done;
    }
    return m_error;
}

int CJPGCarrierDataContainer::Write(const void* buffer, uint32_t length)
{
    if (!IsWriting())
        return m_error = RESULT_WRONG_MODE;
    if (m_error || !buffer || !length)
        return m_error;
    m_count += length;
    switch (m_state) {
    case STATE_WAITING_FOR_HEADER:
    case STATE_WAITING_FOR_HEADER + 1:
    case STATE_WAITING_FOR_HEADER + 2:
        ++m_state;
        return Append(buffer, length);
    case STATE_LIMITS_KNOWN: {
        const int r = BeginEmbedding();
        if (r != RESULT_SUCCESS)
            return m_error = r;
        m_state = STATE_BUFFERING_PAYLOAD;
        return Append(buffer, length);
    }
    case STATE_BUFFERING_PAYLOAD:
        return Append(buffer, length);
    default:   // the payload limits must come first
        return m_error = RESULT_FATAL_ERROR;
    }
}

int CJPGCarrierDataContainer::SetPayloadLimits(uint32_t capacity, uint32_t size)
{
    if (m_state != STATE_HEADER_COMPLETE)
        return RESULT_SUCCESS;   // reading learns the size from the status word
    m_capacity = capacity + m_writeBuffer->GetPosition();
    m_streamSize = size + m_writeBuffer->GetPosition();
    m_state = STATE_LIMITS_KNOWN;
    return RESULT_SUCCESS;
}

int CJPGCarrierDataContainer::BeginEmbedding()
{
    if (m_state != STATE_LIMITS_KNOWN)
        return RESULT_FATAL_ERROR;
    return WithMemory([this] {
        m_f5.reset(new F5(*m_table, m_key.Get()));
        m_f5->SetCapacity(8 * uint64_t(m_capacity));
        int r = m_writeBuffer->Reserve(m_streamSize);
        if (r == RESULT_SUCCESS)
            r = m_f5->EmbedKeyCheck(m_key.Get());
        if (r == RESULT_SUCCESS)
            r = m_f5->EmbedStatus(m_streamSize);
        return r;
    });
}

int CJPGCarrierDataContainer::Embed()
{
    m_state = STATE_EMBEDDING;
    if (!m_writeBuffer->IsComplete())
        return RESULT_FATAL_ERROR;
    int r = m_f5->Embed(m_writeBuffer->GetData(), m_streamSize);
    // Some keys make the coefficient order visit an index twice; the later change then undoes
    // an earlier one. Only a stream that reads back is worth replacing the carrier for.
    if (r == RESULT_SUCCESS)
        r = F5VerifyEmbedded(*m_table, m_key.Get(), m_writeBuffer->GetData(), m_streamSize);
    if (r == RESULT_SUCCESS)
        r = m_destination->WriteCoefficients(*m_source, *m_table);
    if (r == RESULT_SUCCESS)
        m_state = STATE_COEFFICIENTS_WRITTEN;
    return r;
}

int CJPGCarrierDataContainer::FinishWrite()
{
    if (m_state != STATE_COEFFICIENTS_WRITTEN) {
        m_state = STATE_OUT_OF_ORDER;
        return RESULT_FATAL_ERROR;
    }
    const int finished = m_destination->Finish();
    const int closed = m_source->Close();
    if (finished != RESULT_SUCCESS)
        return finished;
    if (closed != RESULT_SUCCESS)
        return closed;
    const int r = ReplaceCarrier();
    if (r == RESULT_SUCCESS)
        m_state = STATE_FINISHED;
    return r;
}

int CJPGCarrierDataContainer::ReplaceCarrier()
{
    if (!m_tempExists)
        return RESULT_FILE_NOTSPECIFIED;
    if (m_state != STATE_COEFFICIENTS_WRITTEN)
        return RESULT_CARRIER_NO_VALID_DATA;
    const DWORD attributes = GetFileAttributesW(MakeBackslashPath(m_path));
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_READONLY))
        return RESULT_FILE_OPEN_ERROR;
    // The temporary file may lie on another drive: it is copied beside the carrier first, so
    // that the carrier itself is only ever replaced by a rename.
    TStrW sibling;
    int r = CopyToCarrierSibling(m_path, m_tempPath, sibling);
    if (r != RESULT_SUCCESS)
        return r;
    r = ReplaceCarrierFile(m_path, sibling);
    if (r != RESULT_SUCCESS) {
        (void)DeleteFileObject(sibling);   // the carrier is unchanged; the copy is of no use
        return r;
    }
    if (DeleteFileObject(m_tempPath) == RESULT_SUCCESS)
        m_tempExists = false;
    return RESULT_SUCCESS;
}

int CJPGCarrierDataContainer::BeginRead()
{
    if (m_state != STATE_READ_OPENED)
        return RESULT_FATAL_ERROR;
    return WithMemory([this] {
        m_source.reset(new JPGSourceHandle(m_path));
        m_table.reset(new CJpegCoefficientTable);
        int r = m_source->Open();
        if (r == RESULT_SUCCESS)
            r = m_source->ReadCoefficients(m_table.get());
        if (r != RESULT_SUCCESS)
            return r;
        m_f5.reset(new F5(*m_table, m_key.Get()));
        m_state = STATE_READY_TO_EXTRACT;
        return int(RESULT_SUCCESS);
    });
}

int CJPGCarrierDataContainer::Extract()
{
    if (m_state != STATE_READY_TO_EXTRACT)
        return RESULT_FATAL_ERROR;
    m_state = STATE_EXTRACTING;
    if (!m_f5)
        return RESULT_CARRIER_NO_VALID_DATA;
    return WithMemory([this] {
        int r = m_f5->VerifyKeyCheck(m_key.Get());
        uint32_t size = 0;
        if (r == RESULT_SUCCESS)
            r = m_f5->ExtractStatus(size);
        if (r != RESULT_SUCCESS)
            return r;
        std::vector<uint8_t> stream(size);
        r = m_f5->Extract(stream.data());
        if (r != RESULT_SUCCESS)
            return r;
        m_readBuffer.reset(new JPGCharReadBuffer);
        m_readBuffer->Assign(std::move(stream));
        m_state = STATE_STREAM_BUFFERED;
        return int(RESULT_SUCCESS);
    });
}

int CJPGCarrierDataContainer::FinishRead()
{
    if (m_state != STATE_STREAM_EXHAUSTED) {
        m_state = STATE_OUT_OF_ORDER;
        return RESULT_FATAL_ERROR;
    }
    m_state = STATE_FINISHED;
    return RESULT_SUCCESS;
}

int CJPGCarrierDataContainer::Read(void* buffer, uint32_t length)
{
    if (!IsReading())
        return m_error = RESULT_WRONG_MODE;
    if (m_error || !buffer || !length)
        return m_error;
    m_count += length;
    if (m_state == STATE_READY_TO_EXTRACT) {
        const int r = Extract();
        if (r != RESULT_SUCCESS)
            return m_error = r;
    }
    if (m_state != STATE_STREAM_BUFFERED)
        return m_error = RESULT_CARRIER_CAPACITY_LOW;
    int r = m_readBuffer->Read(buffer, length);
    if (r == RESULT_SUCCESS && m_readBuffer->IsComplete()) {
        m_state = STATE_STREAM_EXHAUSTED;
        r = FinishRead();
    }
    if (r != RESULT_SUCCESS)
        m_error = r;
    return m_error;
}

void CJPGCarrierDataContainer::Release()
{
    m_key.Release();
    // the handles go before the temporary file they may hold open
    m_f5.reset();
    m_table.reset();
    m_destination.reset();
    m_source.reset();
    m_writeBuffer.reset();
    m_readBuffer.reset();
    if (m_tempExists) {
        (void)DeleteFileObject(m_tempPath);   // nothing else can be done about a stray file
        m_tempExists = false;
    }
    m_tempPath.Empty();
}

int CJPGCarrierDataContainer::Close()
{
    int result = RESULT_SUCCESS;
    if (IsWriting()) {
        result = m_error;
        if (!result && m_state != STATE_FINISHED)
            result = RESULT_DATA_INTEGRITY;
    }
    Release();
    m_state = STATE_OUT_OF_ORDER;
    (void)CDataContainer::Close(); // the base only resets its mode; this stage's result is its own
    return result;
}

} // namespace Steganography
} // namespace Encryption
} // namespace Velmorak
