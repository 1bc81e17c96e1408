// The stub's reader of encrypted files and its decryptor.
#include "sfx/common/SfxDecryptor.h"
#include "sfx/common/SfxFiles.h"
#include "sfx/common/SfxHandle.h"
#include "sfx/common/SfxPath.h"
#include "sfx/common/SfxWipe.h"
#include "core/base/Result.h"
#include <windows.h>
#include <cstring>

namespace Velmorak {
namespace Sfx {

const char kSfxFormatMark[] = "Velmorak Encrypted File";

// ---- the chain

int CSfxEncryptedFileStream::OpenEncrypted(int mode, const char* path, const uint8_t* password,
                                           uint32_t passwordLength, CSfxValueList* header, SfxStreamArgs* args,
                                           int headerOnly)
{
    Close();
    if (mode != SFX_MODE_READ)
        return RESULT_WRONG_MODE;
    if (!header)
        return RESULT_PARAMETER_INVALID;
    int result = m_file.OpenFile(path, SFX_MODE_READ, args);
    if (result == RESULT_SUCCESS)
        result = ReadTopList(m_file, *header);
    if (result != RESULT_SUCCESS || headerOnly == 1) {
        if (result != RESULT_SUCCESS)
            Close();
        return result;
    }
    const int markAt = header->Find(SFX_HEADER_MARK);
    const uint8_t compression = header->GetByte(SFX_HEADER_COMPRESSION, 0);
    const uint8_t cipher = header->GetByte(SFX_HEADER_CIPHER, 0);
    const uint32_t block = cipher == SFX_CIPHER_AES ? 16 : 8;
    if (markAt < 0 || header->GetAt(markAt).GetType() != SFX_VALUE_STRING ||
        strcmp(header->GetAt(markAt).GetText(), kSfxFormatMark) != 0)
        result = RESULT_FORMAT_UNKNOWN;
    else if (compression > 2)
        result = RESULT_COMPRESSION_UNKNOWN;
    else if (cipher != SFX_CIPHER_BLOWFISH && cipher != SFX_CIPHER_AES)
        result = RESULT_FORMAT_UNKNOWN;
    if (result != RESULT_SUCCESS) {
        Close();
        return result;
    }
    // The stored vector when it is bytes of at least a block (the cipher then wants exactly a
    // block), else a block of zeros. AES takes it through its text form, as it takes its key.
    const CSfxValue stored = header->GetChild(SFX_HEADER_VECTOR);
    CSfxValue vector;
    if (stored.GetType() == SFX_VALUE_BYTES && stored.GetSize() >= block)
        vector = stored;
    else
        vector.Allocate(int(block));
    if (vector.GetSize() != block) {
        Close();
        return RESULT_ENCRYPTION_INITVECTOR;
    }
    uint8_t bytes[16] = {};
    if (cipher == SFX_CIPHER_AES)
        (void)ParseHexText(vector.ToHexText(), bytes, block);   // made from the bytes: it parses whole
    else
        memcpy(bytes, vector.GetData(), block);
    result = m_process.OpenProcess(&m_file, cipher, compression, password, passwordLength, bytes, block);
    if (result == RESULT_SUCCESS)
        result = m_progress.OpenProgress(&m_process);
    if (result == RESULT_SUCCESS)
        result = Attach(&m_progress);
    if (result != RESULT_SUCCESS)
        Close();
    return result;
}

void CSfxEncryptedFileStream::Close()
{
    m_progress.Close();
    m_process.Close();
    m_file.Close();
    CSfxStream::Close();
}

int CSfxEncryptedFileStream::Read(void* buffer, uint32_t length)
{
    int result = BeginRead(buffer, length, true);
    if (result == RESULT_SUCCESS)
        result = m_next->Read(buffer, length);
    return result == RESULT_SUCCESS ? result : SetError(result);
}

// ---- the decryptor

void CSfxDecryptor::Reset()
{
    m_header.RemoveAll();
    m_content.RemoveAll();
    m_password.Reset();
    m_workFolder.Empty();
    m_target.Empty();
    m_state = 0;
    m_targetKind = 0;
}

int CSfxDecryptor::Open(const char* folder)
{
    (void)Close(nullptr);   // a wipe of the last folder that fails leaves nothing to act on here
    m_state = 1;
    if (!folder || !*folder) {
        m_workFolder = CreateTempFolder("", "QALT_");
    } else {
        const CSfxString wanted = AddTrailingSlash(ToInternalPath(folder));
        if (GetFileAttributesA(ToWindowsPath(StripTrailingSlash(wanted))) == INVALID_FILE_ATTRIBUTES &&
            CreateFolder(wanted) == RESULT_SUCCESS)
            m_workFolder = wanted;
    }
    if (m_workFolder.IsEmpty()) {
        Reset();
        return RESULT_DIRECTORY_CREATE_ERROR;
    }
    return RESULT_SUCCESS;
}

int CSfxDecryptor::ReadFile(const char* path, const uint8_t* password, uint32_t passwordLength,
                            SfxProgressSink* progress)
{
    CSfxProgressScope scope(progress);
    if (m_state != 1)
        return RESULT_OBJECT_NOT_INIT;
    if (!FileExists(path))
        return RESULT_FILE_NOTFOUND;
    // The stub only ever reads its own ".zub" file; an older file begins with the plain mark.
    if (GetExtension(path).CompareNoCase("zub") != 0)
        return RESULT_FORMAT_UNKNOWN;
    char start[24] = {};
    DWORD got = 0;
    const CSfxHandle file(CreateFileA(ToWindowsPath(path), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (file)
        (void)::ReadFile(file.Get(), start, sizeof(start), &got, nullptr);   // got stays 0: not the old mark
    if ((got >= 23 && !memcmp(start, kSfxFormatMark, 23)) || (got >= 21 && !memcmp(start, "VelmorakEncryptedFile", 21))) {
        m_targetKind = 3;
        return RESULT_FORMAT_LEGACY;
    }
    m_targetKind = 1;
    m_target = path;
    m_password.SetBytes(password, int(passwordLength));
    int result;
    {
        CSfxProgressStep step(progress, 80);
        SfxStreamArgs args;
        args.baseFolder = m_workFolder;
        args.progress = progress;
        CSfxEncryptedFileStream chain;
        result = chain.OpenEncrypted(SFX_MODE_READ, path, m_password.GetData(), m_password.GetSize(), &m_header,
                                     &args, 0);
        const uint32_t total = m_header.GetLong(SFX_HEADER_TOTAL, 0);
        if (result == RESULT_SUCCESS && progress && total) {
            // measured against the header's count of content bytes
            chain.Close();
            args.total = total;
            result = chain.OpenEncrypted(SFX_MODE_READ, path, m_password.GetData(), m_password.GetSize(), &m_header,
                                         &args, 0);
        }
        if (result == RESULT_SUCCESS)
            result = ReadTopList(chain, m_content);
        if (result == RESULT_SUCCESS && chain.GetError())
            result = chain.GetError();
        chain.Close();
    }
    if (result == RESULT_SUCCESS)
        (void)scope.SetPosition(80);   // the file is read: a cancel now has nothing to stop
    return result;
}

CSfxString CSfxDecryptor::GetMessageText() const { return m_content.GetString(SFX_CONTENT_MESSAGE, ""); }

int CSfxDecryptor::Close(SfxProgressSink* progress)
{
    int result = RESULT_SUCCESS;
    if (!m_workFolder.IsEmpty() && DirectoryExists(m_workFolder))
        result = SecureDeleteFolder(m_workFolder, m_wipeScheme, progress, 0);
    Reset();
    return result;
}

} // namespace Sfx
} // namespace Velmorak
