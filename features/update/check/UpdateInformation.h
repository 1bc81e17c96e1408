// CUpdateInformation: the update information file that the maker's web server hands out, the
// check whether it offers a newer version, and the registry changes it may carry.
#pragma once
#include "features/update/check/IniText.h"
#include "core/text/Str.h"

namespace Velmorak {

class CProduct;
class ICBFX;

// The product property that holds the maker's public key (base64 DER SubjectPublicKeyInfo)
// against which the file's signature is checked. The build writes it into the product's
// description from the key file it is given; a build without one has none.
extern const wchar_t kUpdatePublicKeyProperty[];

// Shared by the pages of one update run. The file counts only when its detached signature
// (fetched from the same address with "updateinfosig=1") verifies: before that, and for a file
// that does not verify, every getter answers as for a missing key and ApplyRegistryInfo does
// nothing. The verified bytes are parsed once, in memory; the downloaded copies are deleted as
// soon as they are read, so nothing that changes files afterwards changes what the run uses.
class CUpdateInformation {
public:
    CUpdateInformation() = default;
    CUpdateInformation(const CUpdateInformation&) = delete;
    CUpdateInformation& operator=(const CUpdateInformation&) = delete;

    // 0: an update is available; 913: the installed version is current, or the file is one of
    // another product; 914: this build carries no update key, nothing is fetched; 40:
    // cancelled; 1: the file is missing, unsigned or its signature does not verify; the file's
    // Result when that is not 0; the download's failure otherwise. progress may be null (then
    // the download runs on this thread).
    [[nodiscard]] int CheckForUpdate(CProduct* product, ICBFX* progress);
    // Writes or deletes the values of [RegistryInfo] below the product's configuration path.
    void ApplyRegistryInfo(CProduct* product);

    [[nodiscard]] int GetLastResult() const { return m_lastResult; }
    void SetLastResult(int result) { m_lastResult = result; }
    const TStrW& GetUpdateFile() const { return m_updateFile; }
    void SetUpdateFile(const wchar_t* path) { m_updateFile = path; }
    bool IsVerified() const { return m_verified; }

    [[nodiscard]] int GetResult() const;
    TStrW GetProductID() const { return Get(L"ProductID"); }
    TStrW GetProductVersion() const { return Get(L"ProductVersion"); }
    TStrW GetProductName() const { return Get(L"ProductName"); }
    TStrW GetProductDownloadURL() const { return Get(L"ProductDownloadURL"); }
    TStrW GetProductFTPDownloadURL() const { return Get(L"ProductFTPDownloadURL"); }
    TStrW GetProductCriticalUpdateVersion() const { return Get(L"ProductCriticalUpdateVersion"); }
    // The SHA-256 of the update file as 64 hexadecimal digits; the installation checks it.
    TStrW GetProductSHA256() const { return Get(L"ProductSHA256"); }
    [[nodiscard]] int GetApplyRegistryInfo() const { return GetNumber(L"ApplyRegistryInfo", 0); }
    [[nodiscard]] int GetApplyRegistryInfoImmediate() const { return GetNumber(L"ApplyRegistryInfoImmediate", 0); }
    // MessageLine0, MessageLine1, ... up to the first missing or empty one, joined by blanks.
    TStrW GetMessageText() const;
    // Whether the product's version lies below ProductCriticalUpdateVersion (by number).
    bool IsBelowCriticalVersion(CProduct* product) const;

private:
    TStrW Get(const wchar_t* key) const;
    [[nodiscard]] int GetNumber(const wchar_t* key, int defaultValue) const;
    // The file and its signature from the address into target and target + ".sig"; 0 or the
    // failure.
    [[nodiscard]] int Fetch(CProduct* product, ICBFX* progress, const TStrW& target);

    int m_lastResult = 55;   // RESULT_NOT_IMPLEMENTED: no step ran yet
    TStrW m_updateFile;
    CIniText m_info;         // the verified file; empty until a file verified
    bool m_verified = false;
};

// One [RegistryInfo] value ("operation|root\key|name|type|data") applied below configPath. Only
// "UPDATE" with "DWORD" or "STRING", and "DEPRECATE", change anything; a path without a root
// word, or with an empty, "." or ".." part, changes nothing. False when nothing was changed.
bool ApplyRegistryInfoLine(const wchar_t* line, const wchar_t* configPath);

} // namespace Velmorak
