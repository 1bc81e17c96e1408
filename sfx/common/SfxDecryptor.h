// CSfxDecryptor: decrypts one encrypted file (".zub") into a fresh work folder, keeps its
// message text, and wipes the folder when it closes. CSfxEncryptedFileStream: the chain of
// stages over the file, headed by the header list.
#pragma once
#include "sfx/common/SfxStream.h"
#include "sfx/common/SfxValue.h"

namespace Velmorak {
namespace Sfx {

enum : uint16_t {
    SFX_HEADER_MARK = 10,
    SFX_HEADER_CIPHER = 20,
    SFX_HEADER_COMPRESSION = 21,
    SFX_HEADER_VECTOR = 25,
    SFX_HEADER_TOTAL = 30,
    SFX_CONTENT_MESSAGE = 100,
};

extern const char kSfxFormatMark[];   // "Velmorak Encrypted File"

// file -> processing (cipher, compression) -> progress -> this stream.
class CSfxEncryptedFileStream : public CSfxStream {
public:
    ~CSfxEncryptedFileStream() override { Close(); }
    // Reads and checks the header (mark 310, compression 601, cipher 310, vector 705) and opens
    // the chain for reading; headerOnly stops after the header. Reading is the only mode.
    [[nodiscard]] int OpenEncrypted(int mode, const char* path, const uint8_t* password, uint32_t passwordLength,
                      CSfxValueList* header, SfxStreamArgs* args, int headerOnly);
    void Close() override;
    [[nodiscard]] int Read(void* buffer, uint32_t length) override;

private:
    CSfxFileStream m_file;
    CSfxProcessStream m_process;
    CSfxProgressStream m_progress;
};

class CSfxDecryptor {
public:
    CSfxDecryptor() {}
    ~CSfxDecryptor() { (void)Close(nullptr); }   // no one to tell: callers that care close first
    CSfxDecryptor(const CSfxDecryptor&) = delete;
    CSfxDecryptor& operator=(const CSfxDecryptor&) = delete;

    // "" makes "QALT_nnn/" in the temporary folder; another path must not exist yet. 234 when
    // no folder results.
    [[nodiscard]] int Open(const char* folder);
    // The password's bytes as given (UTF-8 from the dialog), without terminator.
    [[nodiscard]] int ReadFile(const char* path, const uint8_t* password, uint32_t passwordLength, SfxProgressSink* progress);
    CSfxString GetMessageText() const;
    CSfxString GetWorkFolder() const { return m_workFolder; }
    [[nodiscard]] int GetTargetKind() const { return m_targetKind; }
    const CSfxValueList& GetHeader() const { return m_header; }
    // Wipes the work folder (scheme 0, folder removed) and resets; the wipe's result.
    [[nodiscard]] int Close(SfxProgressSink* progress);

private:
    void Reset();

    CSfxValueList m_header;
    CSfxValueList m_content;
    CSfxValue m_password;
    CSfxString m_workFolder;
    CSfxString m_target;
    int m_state = 0;
    uint8_t m_wipeScheme = 0;
    int m_targetKind = 0;
};

} // namespace Sfx
} // namespace Velmorak
