// CQALTZUBDataContainer: an encrypted file (".zub") as one data container, header included;
// and the part of it that carrier streams share.
#pragma once
#include "crypto/pipeline/CBFXDataContainer.h"
#include "crypto/format/EncryptedFileFormat.h"
#include "crypto/pipeline/FileDataContainer.h"

namespace Velmorak {

class CPassword;
class CVariantContainer;

namespace Encryption {

// This container -> progress -> compression -> block cipher -> an end stage (a file or a
// carrier) that the derived class owns.
class CQALTStreamBase : public CDataContainer {
public:
    // Closes the progress, processing and end stages in that order. After writing, the first
    // error of any of them: a disk that fills up during the final flush is reported.
    [[nodiscard]] int Close() override;
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;
    [[nodiscard]] int Write(const void* buffer, uint32_t length) override;

protected:
    // Opens processing and progress on the opened end stage.
    [[nodiscard]] int OpenStages(CDataContainer& end, CPassword& password, const CVariant& iv, uint8_t cipherId,
                   uint8_t compressionType);
    // Closes everything and hands the failure back.
    [[nodiscard]] int Fail(int result);
    // commit: a written stream is complete and may be made final.
    [[nodiscard]] virtual int CloseEnd(bool commit) = 0;

    CQALTProcessDataContainer m_process;
    CProcessCBFXDataContainer m_progress;
};

// Data path: this container -> progress -> compression -> block cipher -> file.
class CQALTZUBDataContainer : public CQALTStreamBase {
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

private:
    [[nodiscard]] int CloseEnd(bool) override { return m_file.Close(); }
    [[nodiscard]] int WriteHeader(CPassword& password, CVariantContainer& header, uint8_t compressionType, uint8_t cipherId);
    [[nodiscard]] int ReadHeader(CPassword& password, CVariantContainer& header, uint8_t& cipherId, uint8_t& compressionType,
                   CVariant& iv);

    CFileDataContainer m_file;
};

} // namespace Encryption
} // namespace Velmorak
