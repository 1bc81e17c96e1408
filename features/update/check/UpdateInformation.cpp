// The update check: fetch, signature, Result, product and version; the getters of the file.
#include "features/update/check/UpdateInformation.h"
#include "core/base/Result.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/placeholders/TagMap.h"
#include "core/placeholders/UrlQuery.h"
#include "core/registry/DeveloperConfig.h"
#include "core/registry/Registry.h"
#include "core/system/KernelHandle.h"
#include "core/text/DebugTrace.h"
#include "crypto/fileops/FileCopy.h"
#include "features/update/check/UpdateSignature.h"
#include "features/update/check/UpdateVersion.h"
#include "features/update/download/Download.h"
#include "features/update/download/DownloadWithProgress.h"
#include "product/framework/Product.h"
#include <windows.h>
#include <string>

namespace Velmorak {

const wchar_t kUpdatePublicKeyProperty[] = L"strUpdatePublicKey";

namespace {

const wchar_t kSection[] = L"UpdateInfo";
const wchar_t kRegistrySection[] = L"RegistryInfo";
// An information file and its signature are a few kilobytes; more is no such file.
const DWORD kMaxFileBytes = 1 << 20;

// The whole file, or false when it cannot be read or is larger than an information file. The
// file is deleted either way: what was read is all that counts from here on.
bool TakeSmallFile(const TStrW& path, std::string& bytes)
{
    bool ok = false;
    {
        const CKernelHandle file(CreateFileW(MakeBackslashPath(path), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                             OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
        if (!file)
            return false;
        const DWORD size = GetFileSize(file.Get(), nullptr);
        ok = size != INVALID_FILE_SIZE && size <= kMaxFileBytes;
        if (ok) {
            bytes.resize(size);
            DWORD got = 0;
            ok = size == 0 || (ReadFile(file.Get(), &bytes[0], size, &got, nullptr) && got == size);
        }
    }   // closed before the delete
    // a copy left behind is never read again; a failed delete only leaves litter
    (void)DeleteFileW(MakeBackslashPath(path));
    return ok;
}

int Download(const TStrW& address, const TStrW& target, ICBFX* progress)
{
    if (progress)
        return DownloadWithProgress(address, target, progress);
    CDownload download;
    return download.Download(address, target);
}

// The five fields of a [RegistryInfo] value: split at "|", padded with empty fields, and
// anything after the fifth dropped.
void SplitFields(const wchar_t* line, TStrW fields[5])
{
    TArray<TStrW> parts;
    (void)parts.Split(line ? line : L"", L"|", 1);   // at least one piece
    for (int i = 0; i < 5; ++i)
        fields[i] = i < parts.GetCount() ? parts[i] : TStrW();
}

// A key path stays below the configuration key: no part may climb or be empty.
bool IsConfinedKeyPath(const TStrW& keyPath)
{
    if (keyPath.IsEmpty())
        return true;
    TArray<TStrW> parts;
    (void)parts.Split(TStrW(keyPath).Replace(L'/', L'\\'), L"\\", 1);   // the count; the parts are checked below
    for (int i = 0; i < parts.GetCount(); ++i) {
        const TStrW part = parts[i].Trim();
        if (part.IsEmpty() || part == L"." || part == L"..")
            return false;
    }
    return true;
}

} // namespace

bool ApplyRegistryInfoLine(const wchar_t* line, const wchar_t* configPath)
{
    TStrW fields[5];
    SplitFields(line, fields);
    const TStrW& operation = fields[0];
    const TStrW& name = fields[2];
    const TStrW& type = fields[3];
    TStrW keyPath;
    HKEY root = ParseRegistryPath(fields[1], keyPath);
    if (!root || !IsConfinedKeyPath(keyPath) || !configPath || !*configPath)
        return false;
    TStrW path = TStrW(configPath).Replace(L'/', L'\\');
    if (!keyPath.IsEmpty())
        path = MakeBackslashPath(path) + L"\\" + keyPath;
    if (operation == L"UPDATE" && type == L"DWORD") {
        const long long number = wcstoll(fields[4], nullptr, 10);
        return RegistryWriteDWORD(root, path, name, DWORD(uint32_t(number))) == RESULT_SUCCESS;
    }
    if (operation == L"UPDATE" && type == L"STRING")
        return RegistryWriteString(root, path, name, fields[4]) == RESULT_SUCCESS;
    if (operation == L"DEPRECATE") {
        CRegistryKey key;
        return key.Open(root, path, KEY_SET_VALUE) == RESULT_SUCCESS &&
               RegDeleteValueW(key.Handle(), name) == ERROR_SUCCESS;
    }
    return false;
}

int CUpdateInformation::Fetch(CProduct* product, ICBFX* progress, const TStrW& target)
{
    const TStrW signatureTarget = target + L".sig";
    if (GetDeveloperConfig().IsDebugUpdate()) {
        // the developer's own file on the desktop, signed like the server's
        const TStrW source = GetUserDesktopDir() + L"/" + product->GetID() + L"updateinfo.ini";
        const DWORD attributes = GetFileAttributesW(MakeBackslashPath(source));
        if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_DIRECTORY))
            return RESULT_FILE_NOTFOUND;
        // a failed copy leaves a file that does not verify
        (void)Encryption::CopyFileWithProgress(progress, source, target, 0, 1, 0);
        (void)Encryption::CopyFileWithProgress(nullptr, source + L".sig", signatureTarget, 0, 1, 0);
        return RESULT_SUCCESS;
    }
    const TStrW address = AppendUrlParameters(product->GetWebUrl(L"updateinfo"), CTagMap(L"updateinfoversion", L"1"));
    if (int result = Download(address, target, progress))
        return result;
    const int result = Download(AppendUrlParameters(address, CTagMap(L"updateinfosig", L"1")), signatureTarget, progress);
    // a missing signature makes the file one that does not verify, not a failed download
    return result == RESULT_USER_CANCELED ? result : RESULT_SUCCESS;
}

int CUpdateInformation::CheckForUpdate(CProduct* product, ICBFX* progress)
{
    m_verified = false;
    m_info.Clear();
    const TStrW publicKey = product->GetStringProperty(kUpdatePublicKeyProperty, L"");
    if (publicKey.IsEmpty()) {
        // a build without the maker's key can verify nothing: it says so, and fetches nothing
        m_lastResult = RESULT_UPDATE_KEY_MISSING;
        return m_lastResult;
    }
    const TStrW target = CreateTempFileName(GetWindowsTempDir());
    const TStrW signatureTarget = target + L".sig";
    int result = Fetch(product, progress, target);
    std::string data, signature;
    const bool read = TakeSmallFile(target, data);
    const bool signatureRead = TakeSmallFile(signatureTarget, signature);
    if (result == RESULT_USER_CANCELED && !GetDeveloperConfig().IsDebugUpdate())
        return RESULT_USER_CANCELED;
    m_lastResult = result;
    if (result != RESULT_SUCCESS)
        return result;

    m_verified = read && signatureRead && VerifyUpdateSignature(data, signature, publicKey);
    if (!m_verified)
        return RESULT_ERROR;
    m_info.Parse(data);
    // the maker's registry changes hold whatever Result says
    if (GetApplyRegistryInfoImmediate())
        ApplyRegistryInfo(product);
    if (int fileResult = GetResult())
        return fileResult;
    const TStrW offered = GetProductID().ToLower();
    const TStrW own = product->GetStringProperty(L"strWebsiteID", product->GetID()).ToLower();
    if (offered != own) {
        // the signature says who made the file, not for which product: another product's
        // setup would remove this one and install itself
        DebugTrace(L"Update information for product \"%s\" refused: this product is \"%s\"",
                   {offered.GetBuffer(), own.GetBuffer()});
        return RESULT_UPDATE_NOT_NECCESSARY;
    }
    const TStrW installed = product->FormatVersion(VERSIONLEVEL_DEFAULT);
    return CompareVersionTexts(installed, GetProductVersion()) < 0 ? RESULT_SUCCESS : RESULT_UPDATE_NOT_NECCESSARY;
}

void CUpdateInformation::ApplyRegistryInfo(CProduct* product)
{
    if (!m_verified || !product)
        return;
    TArray<TStrW> names;
    const int count = m_info.GetKeyNames(kRegistrySection, names);
    const TStrW configPath = product->GetConfigurationPath();
    for (int i = 0; i < count; ++i) {
        // single writes that fail are not reported: the rest still apply
        (void)ApplyRegistryInfoLine(m_info.GetString(kRegistrySection, names[i]), configPath);
    }
}

int CUpdateInformation::GetResult() const
{
    return GetNumber(L"Result", RESULT_ERROR);
}

TStrW CUpdateInformation::GetMessageText() const
{
    TStrW text;
    for (int n = 0;; ++n) {
        const TStrW line = Get(TStrW().Format(L"MessageLine%i", n));
        if (line.IsEmpty())
            break;
        if (n > 0)
            text += L" ";
        text += line;
    }
    return text;
}

bool CUpdateInformation::IsBelowCriticalVersion(CProduct* product) const
{
    const TStrW critical = GetProductCriticalUpdateVersion();
    return !critical.IsEmpty() && CompareVersionTexts(product->FormatVersion(VERSIONLEVEL_DEFAULT), critical) < 0;
}

TStrW CUpdateInformation::Get(const wchar_t* key) const
{
    return m_verified ? m_info.GetString(kSection, key) : TStrW();
}

int CUpdateInformation::GetNumber(const wchar_t* key, int defaultValue) const
{
    const TStrW text = Get(key);
    return text.IsEmpty() ? defaultValue : _wtoi(text);
}

} // namespace Velmorak
