// CQALTZUBDataContainer: an encrypted file (".zub") as one data container, header included.
#pragma once
#include "crypto/CBFXDataContainer.h"
#include "crypto/EncryptedFileFormat.h"
#include "crypto/FileDataContainer.h"

namespace Velmorak {

class CPassword;
class CVariantContainer;

namespace Encryption {

// Data path: this container -> progress -> compression -> block cipher -> file.
class CQALTZUBDataContainer : public CDataContainer {
public:
    // Writing fills the header's keys (IV, magic, compression, cipher, version, password id and
    // type) and writes it; reading refills the header from the file and checks it. With
    // headerOnly (reading only) the header is all that is read, with no password needed.
    // The header is moved without the chain's context, so it never carries file contents
    // and nothing in it is unpacked onto disk.
    //
    // Results: RESULT_WRONG_MODE (bad mode, headerOnly while writing), RESULT_PARAMETER_INVALID
    // (no header), RESULT_FILE_OPEN_ERROR and the other codes of the file stage,
    // RESULT_FORMAT_UNKNOWN (no magic text, cipher id other than 0 or 2),
    // RESULT_COMPRESSION_UNKNOWN (compression type above 2), RESULT_ENCRYPTION_PASSWORD (wrong
    // password), RESULT_ENCRYPTION_INITVECTOR (no random IV to be had), the stages' codes.
    // Every failure leaves all stages closed.
    //
    // cipherId is what a writer uses: AES unless a caller needs Blowfish. One block of IV is
    // written for it; a reader takes the first block of the stored IV.
    [[nodiscard]] int Open(int mode, const wchar_t* path, CPassword& password, CVariantContainer* header,
                           CONTAINERCONTEXT* context, int headerOnly, uint8_t compressionType,
                           uint8_t cipherId = CIPHER_AES);
    // Closes the progress, processing and file stages in that order. After writing, the first
    // error of any of them: a disk that fills up during the final flush is reported.
    int Close() override;
    int Read(void* buffer, uint32_t length) override;
    int Write(const void* buffer, uint32_t length) override;

private:
    int WriteHeader(CPassword& password, CVariantContainer& header, uint8_t compressionType, uint8_t cipherId);
    int ReadHeader(CPassword& password, CVariantContainer& header, uint8_t& cipherId, uint8_t& compressionType,
                   CVariant& iv);
    int Fail(int result);

    CFileDataContainer m_file;
    CQALTProcessDataContainer m_process;
    CProcessCBFXDataContainer m_progress;
};

} // namespace Encryption
} // namespace Velmorak
