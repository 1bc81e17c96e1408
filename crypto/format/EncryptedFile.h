// QALT: one encrypted file handled as a working folder of plain files.
#pragma once
#include "core/text/Str.h"
#include "core/variants/VariantContainer.h"
#include "crypto/keys/Password.h"

namespace Velmorak {

class CBFXCONTEXT;

namespace Encryption {

class CTreeDigest;

enum : int {
    QALT_TARGET_NONE = 0,
    QALT_TARGET_FILE = 1,      // an encrypted file (".zub")
    QALT_TARGET_CARRIER = 2,   // a picture or sound file that hides the stream
    QALT_TARGET_LEGACY = 3,    // a ".zub" file of an older format, never overwritten
};

enum : uint16_t {
    QALT_PAYLOAD_FILES = 200,  // payload key: the keyed list of file objects
};

// An opened QALT owns a fresh working folder in the temporary folder; the feature fills it
// (or has it filled from an encrypted file with TransferContainer), Write packs it into the
// target and Close shreds the folder.
class QALT {
public:
    QALT();
    ~QALT();
    QALT(const QALT&) = delete;
    QALT& operator=(const QALT&) = delete;

    // Opens the object without a folder: empty header, payload and password text.
    [[nodiscard]] int Begin(uint8_t wipeMode);
    // Forgets header, payload, password text and folder; the target and fingerprint stay.
    void Reset();
    // Makes the working folder: a new "QALT_" + twelve random hexadecimal digits in the
    // temporary folder for an empty path, else the given path, which must not exist yet.
    // RESULT_DIRECTORY_CREATE_ERROR otherwise.
    [[nodiscard]] int Open(const wchar_t* folder);
    // Shreds the working folder with the wipe mode, then Reset; the shredding result.
    [[nodiscard]] int Close(CBFXCONTEXT* sink);

    TStrW GetWorkFolder() const { return m_workFolder; }
    // RESULT_OBJECT_NOT_INIT when not open, RESULT_PARAMETER_INVALID for an empty text; a
    // different password marks the object modified.
    [[nodiscard]] int SetPassword(const CPassword& password);
    const CPassword& GetPassword() const { return m_password; }
    // Classifies the path: RESULT_FILE_NOTSPECIFIED (empty), RESULT_FORMAT_LEGACY (a ".zub" of
    // an older format), RESULT_FORMAT_UNKNOWN (no usable carrier).
    [[nodiscard]] int SetTarget(const wchar_t* path);
    TStrW GetTarget() const { return m_target; }
    [[nodiscard]] int GetTargetKind() const { return m_targetKind; }
    uint32_t GetCarrierKind() const { return m_carrierKind; }

    // Packs the working folder into the path (or the stored target). A password with text
    // replaces the object's. The new file is complete before it replaces the old one, and only
    // then is the old one shredded: a failed write leaves the target as it was.
    [[nodiscard]] int Write(const wchar_t* path, const CPassword& password, CBFXCONTEXT* sink);
    // Moves header and payload between the target and the working folder: direction 1 writes
    // the target, 2 reads it and unpacks the payload's files into the working folder. A time or
    // attribute that cannot be applied to an unpacked file does not stop the unpacking: every
    // file is unpacked and the first such failure is the result.
    [[nodiscard]] int TransferContainer(int direction, CBFXCONTEXT* sink);

    // Reads an encrypted file (or carrier) with the password: header and payload into the
    // object, packed files into the working folder. On success the object's password takes the
    // identifier and type the header stores, the caller's password becomes a copy of it, and
    // the object counts as unchanged. RESULT_OBJECT_NOT_INIT when not open,
    // RESULT_FILE_NOTFOUND when the path is no file, else SetTarget's refusal or the read
    // error (RESULT_ENCRYPTION_PASSWORD for a wrong password); a failed read leaves an empty
    // payload. Reports 100/101/104/105.
    [[nodiscard]] int ReadContent(const wchar_t* path, CPassword& password, CBFXCONTEXT* sink);
    // Reads only the header of an encrypted file, without a password, and copies the password
    // identifier and type it stores into the password: RESULT_SUCCESS; RESULT_ERROR (nothing
    // copied) when either is empty; the stream's code when the header cannot be read.
    [[nodiscard]] static int ReadPasswordInfo(const wchar_t* path, CPassword& password);

    // The SHA-1 tree digest of the working folder; 20 zero bytes when there is no folder.
    CVariant HashWorkFolder(CBFXCONTEXT* sink);
    // True when the object was marked modified or the folder differs from its digest at the
    // last open, read or successful write.
    bool IsModified(CBFXCONTEXT* sink);
    void SetModified() { m_modified = 1; }

    CVariantContainer& GetHeader() { return m_header; }
    CVariantContainer& GetPayload() { return m_payload; }
    bool IsOpen() const { return m_state == 1; }

private:
    [[nodiscard]] int BuildPayload(CBFXCONTEXT* sink);
    // digest: told about every file and folder the transfer moves.
    [[nodiscard]] int WriteFile(CBFXCONTEXT* sink, uint32_t total, CTreeDigest& digest);
    // lateFailure: the first time or attribute that could not be applied to an unpacked file.
    [[nodiscard]] int ReadFile(CBFXCONTEXT* sink, int& lateFailure, CTreeDigest& digest);
    [[nodiscard]] int WriteCarrier(CBFXCONTEXT* sink, uint32_t total, CTreeDigest& digest);
    [[nodiscard]] int ReadCarrier(CBFXCONTEXT* sink, int& lateFailure, CTreeDigest& digest);
    [[nodiscard]] int SwapIntoTarget(const TStrW& temporary, CBFXCONTEXT* sink);

    CVariantContainer m_header;
    CVariantContainer m_payload;
    CPassword m_password;
    TStrW m_workFolder;
    TStrW m_target;
    int32_t m_state;       // 0 closed, 1 open
    uint8_t m_wipeMode;
    int32_t m_targetKind;
    uint32_t m_carrierKind;
    int32_t m_modified;
    CVariant m_fingerprint;
    CVariant m_savedDigest;   // the tree digest of the last successful container write
};

} // namespace Encryption
} // namespace Velmorak
