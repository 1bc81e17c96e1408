// The traces of the group "IExplorer" and the erases the IE-based browsers share.
#include "features/tracecatalogue/iexplorer/TraceIExplorer.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "features/tracedestructor/interfaces/Trace.h"
#include "core/base/Result.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/system/KernelHandle.h"
#include "core/system/WindowsVersion.h"
#include <shlobj.h>
#include <algorithm>
#include <cwctype>
#include <string>

namespace Velmorak {

namespace {

const wchar_t kTypedUrls[] = L"HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\TypedURLs";
const wchar_t kStore[] = L"Software\\Microsoft\\Protected Storage System Provider\\";
const wchar_t kFormData[] = L"\\Data\\e161255a-37c3-11d2-bcaa-00c04fd929db";
const wchar_t kMain[] = L"HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Main";

bool Is9x()
{
    const int version = GetWindowsVersion();
    return (version & 0x10000) || !(version & 0x20000);
}

std::wstring Lower(std::wstring text)
{
    for (wchar_t& c : text)
        c = wchar_t(std::towlower(c));
    return text;
}

std::wstring SlashFolder(const TStrW& folder)
{
    return folder.IsEmpty() ? std::wstring() : std::wstring(MakeSlashDirectoryPath(folder).GetBuffer());
}

std::wstring InternetCacheFolder()
{
    wchar_t path[520] = {};
    if (!SHGetSpecialFolderPathW(nullptr, path, CSIDL_INTERNET_CACHE, FALSE))
        return std::wstring();
    return SlashFolder(TStrW(path));
}

// Opens the user's key by its exact name: a key's name may hold '/', which the registry
// helpers' paths would take for a separator.
bool OpenUserKey(const wchar_t* subKey, REGSAM access, CRegistryKey& key)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, subKey, 0, access, &opened) != ERROR_SUCCESS)
        return false;
    key.Attach(opened);
    return true;
}

bool KeyExists(const std::wstring& subKey)
{
    CRegistryKey key;
    return OpenUserKey(subKey.c_str(), KEY_QUERY_VALUE, key);
}

class CRegistryKeySecurity : public IKeySecurity {
public:
    bool Get(const wchar_t* subKey, std::vector<BYTE>& descriptor) override
    {
        CRegistryKey key;
        if (!OpenUserKey(subKey, READ_CONTROL, key))
            return false;
        DWORD size = 0;
        // asks the size only: the call fails by design
        (void)RegGetKeySecurity(key.Handle(), DACL_SECURITY_INFORMATION, nullptr, &size);
        descriptor.assign(size, 0);
        return size && RegGetKeySecurity(key.Handle(), DACL_SECURITY_INFORMATION, descriptor.data(), &size) ==
                           ERROR_SUCCESS;
    }
    bool Set(const wchar_t* subKey, PSECURITY_DESCRIPTOR descriptor) override
    {
        CRegistryKey key;
        if (!OpenUserKey(subKey, WRITE_DAC, key))
            return false;
        return RegSetKeySecurity(key.Handle(), DACL_SECURITY_INFORMATION, descriptor) == ERROR_SUCCESS;
    }
};

// The access lists the forms erase replaced; each key that still exists gets its own back,
// whichever way the erase ends.
class CSavedAccessLists {
public:
    explicit CSavedAccessLists(IKeySecurity& security) : m_security(security) {}
    ~CSavedAccessLists()
    {
        for (auto it = m_saved.rbegin(); it != m_saved.rend(); ++it)
            if (KeyExists(it->first))
                // a key without a stored security is left as it is
                (void)m_security.Set(it->first.c_str(), it->second.data());
    }
    // Saves the key's list, then gives it the new one; a key whose list cannot be read is left.
    void Replace(const std::wstring& subKey, PSECURITY_DESCRIPTOR descriptor)
    {
        std::vector<BYTE> old;
        if (!m_security.Get(subKey.c_str(), old))
            return;
        if (m_security.Set(subKey.c_str(), descriptor))
            m_saved.emplace_back(subKey, std::move(old));
    }
    void ReplaceTree(const std::wstring& subKey, PSECURITY_DESCRIPTOR descriptor)
    {
        Replace(subKey, descriptor);
        std::vector<std::wstring> names;
        CRegistryKey key;
        if (OpenUserKey(subKey.c_str(), KEY_READ, key)) {
            wchar_t name[261];
            for (DWORD i = 0; RegEnumKeyW(key.Handle(), i, name, 261) == ERROR_SUCCESS; ++i)
                names.push_back(name);
        }
        for (const std::wstring& name : names)
            ReplaceTree(subKey + L"\\" + name, descriptor);
    }

private:
    IKeySecurity& m_security;
    std::vector<std::pair<std::wstring, std::vector<BYTE>>> m_saved;
};

// The user's SID, copied; empty when it cannot be read.
std::vector<BYTE> ReadUserSid()
{
    std::vector<BYTE> sid;
    HANDLE opened = nullptr;
    if (!OpenProcessToken(GetCurrentProcess(), TOKEN_QUERY, &opened))
        return sid;
    const CKernelHandle token(opened);
    DWORD size = 0;
    if (!GetTokenInformation(token.Get(), TokenUser, nullptr, 0, &size) && GetLastError() == ERROR_INSUFFICIENT_BUFFER) {
        std::vector<BYTE> info(size);
        if (GetTokenInformation(token.Get(), TokenUser, info.data(), size, &size)) {
            PSID user = reinterpret_cast<TOKEN_USER*>(info.data())->User.Sid;
            sid.resize(GetLengthSid(user));
            if (!CopySid(DWORD(sid.size()), sid.data(), user))
                sid.clear();
        }
    }
    return sid;
}

} // namespace

std::wstring SidText(PSID sid)
{
    std::wstring text = L"S-1-" + std::to_wstring(GetSidIdentifierAuthority(sid)->Value[5]);
    for (UCHAR i = 0; i < *GetSidSubAuthorityCount(sid); ++i)
        text += L"-" + std::to_wstring(static_cast<unsigned long>(*GetSidSubAuthority(sid, i)));
    return text;
}

void CTraceGroupIExplorer::CreateTraces()
{
    AddTrace(new CTraceIExplorerCookies);
    AddTrace(new CTraceIExplorerHistory);
    AddTrace(new CTraceIExplorerCache);
    AddTrace(new CTraceIExplorerOfflineWebPages);
    AddTrace(new CTraceIExplorerForms);
    AddTrace(new CTraceIExplorerPasswords);
    AddTrace(new CTraceIExplorerDontStoreEncryptedPages);
    AddTrace(new CTraceIExplorerRestoreHomepage);
}

namespace {

// The browser's own folders hold index files the shell keeps open while it runs: a file there
// that is in use or cannot be deleted is no failure of the trace, any other failure is.
int WithoutFilesInUse(int wiped)
{
    return wiped == RESULT_FILE_ACCESSDENIED || wiped == RESULT_FILE_DELETE_ERROR ? int(RESULT_SUCCESS) : wiped;
}

} // namespace

int EraseUrlCacheEntries(CTrace& trace, int mode, const TArray<TStrW>* keep, int exact, const int* cancel)
{
    TArray<UrlCacheEntry> entries;
    EnumerateUrlCache(mode, entries);
    const std::wstring cache = InternetCacheFolder();
    const std::wstring cookies = SlashFolder(GetShellFolderDir(CSIDL_COOKIES));
    CEraseSteps steps;
    for (const UrlCacheEntry& entry : entries) {
        const std::wstring domain = mode == URL_CACHE_COOKIES ? GetCookieDomainFromUrl(entry.url).GetBuffer() : L"";
        bool kept = false;
        for (int i = 0; keep && i < keep->GetCount() && !kept; ++i) {
            if (cancel && *cancel == 1)
                return RESULT_USER_CANCELED;
            const wchar_t* word = (*keep)[i].GetBuffer() ? (*keep)[i].GetBuffer() : L"";
            kept = exact ? domain == word : domain.find(word) != std::wstring::npos;
        }
        if (kept)
            continue;
        // the cache names any file as an entry's local copy: only one of its own is erased
        const std::wstring file = entry.localFile.GetBuffer() ? entry.localFile.GetBuffer() : L"";
        // the browser may hold its cache files (in use is no failure); a cancel ends the walk
        if ((IsInsideFolder(file.c_str(), cache.c_str()) || IsInsideFolder(file.c_str(), cookies.c_str())) &&
            steps.Note(WithoutFilesInUse(trace.EraseFile(file.c_str()))) == RESULT_USER_CANCELED)
            break;
        (void)trace.EraseCacheEntry(entry.url); // an entry the browser holds stays listed: no failure of the trace
    }
    return steps.Result();
}

int EraseIECache(CTrace& trace)
{
    const std::wstring cache = InternetCacheFolder();
    CEraseSteps steps;
    if (!cache.empty())
        steps.Note(WithoutFilesInUse(trace.EraseFolder(cache.c_str(), 1)));
    const int result = EraseUrlCacheEntries(trace, URL_CACHE_OTHERS, nullptr, 1, nullptr);
    if (!cache.empty())
        (void)trace.EraseFolderFiltered(cache.c_str(), L"index.dat"); // the shell holds the index files open: no failure of the trace
    return result ? result : steps.Result();
}

int EraseIEHistory(CTrace& trace)
{
    int result = trace.EraseUrlHistory();
    const std::wstring history = SlashFolder(GetShellFolderDir(CSIDL_HISTORY));
    if (Is9x() && (GetWindowsVersion() & 0x10000)) {
        if (!history.empty()) {
            const int wiped = WithoutFilesInUse(trace.EraseFolder(history.c_str(), 1));
            if (!IsEraseDone(wiped) && wiped != RESULT_DIRECTORY_NOTFOUND)
                return wiped;
        }
        if (result == 0 || result == 203 || result == 223 || result == 230 || result == 232)
            result = RESULT_NEED_RELOGIN;
    }
    // on NT the history object alone clears the history: its answer is the trace's
    if (!history.empty())
        (void)trace.EraseFolderFiltered(history.c_str(), L"index.dat"); // the shell holds the index files open: no failure of the trace
    const int key = trace.EraseRegistryKey(kTypedUrls);
    return key ? key : result;
}

int EraseIECookies(CTrace& trace, const TArray<TStrW>& whiteList)
{
    const std::wstring cookies = SlashFolder(GetShellFolderDir(CSIDL_COOKIES));
    const std::wstring windows = SlashFolder(GetWindowsDir());
    int result = RESULT_SUCCESS;
    std::vector<std::wstring> folders;
    // the entries' own files first; their folders are wiped below
    const int entries = EraseUrlCacheEntries(trace, URL_CACHE_COOKIES, &whiteList, 1, nullptr);
    if (whiteList.IsEmpty()) {
        if (!cookies.empty())
            folders.push_back(cookies);
        else
            result = RESULT_DIRECTORY_NOTFOUND;
    }
    if (!windows.empty() && !cookies.empty()) {
        const std::wstring own = windows + L"cookies/";
        std::wstring other = Lower(own);
        const size_t winnt = other.find(L"winnt");
        if (winnt != std::wstring::npos)
            other.replace(winnt, 5, L"windows");
        else if (other.find(L"windows") != std::wstring::npos)
            other.replace(other.find(L"windows"), 7, L"winnt");
        // the old Windows cookie folders are wiped only where they exist: a missing one is no fault
        for (const std::wstring& folder : {own, other})
            if (Lower(folder) != Lower(cookies) && IsExistingFolder(folder.c_str()) &&
                std::find(folders.begin(), folders.end(), folder) == folders.end())
                folders.push_back(folder);
    } else {
        result = RESULT_DIRECTORY_NOTFOUND;
    }
    for (const std::wstring& folder : folders) {
        const int wiped = trace.EraseFolder(folder.c_str(), 1);
        if (wiped != 0 && wiped != RESULT_FILE_ACCESSDENIED && wiped != RESULT_FILE_DELETE_ERROR)
            result = wiped;
        if (IsExistingFolder(folder.c_str()))
            (void)trace.EraseFolderFiltered(folder.c_str(), L"index.dat"); // the shell holds the index files open: no failure of the trace
    }
    return result ? result : entries;
}

int CTraceIExplorerOfflineWebPages::Erase()
{
    const std::wstring windows = SlashFolder(GetWindowsDir());
    auto harmless = [](int result) {
        return result == 0 || result == 214 || result == 221 || result == 230 || result == 232;
    };
    if (windows.empty())
        return RESULT_SUCCESS;
    if (GetWindowsVersion() & 0x10000) {
        const std::wstring subscriptions = windows + L"subscriptions/";
        if (IsExistingFolder(subscriptions.c_str())) {
            const int result = EraseFolder(subscriptions.c_str(), 1);
            if (!harmless(result))
                return result;
        }
    }
    const std::wstring offline = windows + L"Offline Web Pages/";
    if (!IsExistingFolder(offline.c_str()))
        return RESULT_SUCCESS;
    const int result = EraseFolder(offline.c_str(), 1);
    return harmless(result) ? RESULT_SUCCESS : result;
}

int CTraceIExplorerForms::Erase()
{
    if (Is9x()) {
        wchar_t user[260] = {};
        DWORD size = 260;
        if (!GetUserNameW(user, &size))
            return RESULT_SUCCESS;
        const std::wstring key = L"HKEY_LOCAL_MACHINE/" + std::wstring(kStore) + user + kFormData;
        return EraseRegistryKey(key.c_str()) ? RESULT_ERROR : RESULT_SUCCESS;
    }
    std::vector<BYTE> sid = ReadUserSid();
    if (sid.empty())
        return RESULT_SUCCESS;
    const std::wstring top = kStore + SidText(sid.data());
    const std::wstring formData = top + kFormData;
    CRegistryKeySecurity registry;
    CSavedAccessLists saved(m_security ? *m_security : registry);
    if (!IsSimulation()) {
        // the user and the local system get full access to the store's form data, so that the
        // erase is not refused; the old lists come back when this ends
        SID_IDENTIFIER_AUTHORITY nt = SECURITY_NT_AUTHORITY;
        PSID system = nullptr;
        if (!AllocateAndInitializeSid(&nt, 1, SECURITY_LOCAL_SYSTEM_RID, 0, 0, 0, 0, 0, 0, 0, &system))
            return RESULT_ERROR;
        const DWORD aclSize = sizeof(ACL) + 2 * (sizeof(ACCESS_ALLOWED_ACE) - sizeof(DWORD)) +
                              GetLengthSid(sid.data()) + GetLengthSid(system) + 24;
        std::vector<BYTE> aclBytes(aclSize);
        PACL acl = reinterpret_cast<PACL>(aclBytes.data());
        SECURITY_DESCRIPTOR descriptor;
        const bool built =
            InitializeAcl(acl, aclSize, ACL_REVISION) &&
            AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, KEY_ALL_ACCESS,
                                  sid.data()) &&
            AddAccessAllowedAceEx(acl, ACL_REVISION, OBJECT_INHERIT_ACE | CONTAINER_INHERIT_ACE, KEY_ALL_ACCESS,
                                  system) &&
            InitializeSecurityDescriptor(&descriptor, SECURITY_DESCRIPTOR_REVISION) &&
            SetSecurityDescriptorDacl(&descriptor, TRUE, acl, FALSE);
        FreeSid(system);
        if (!built)
            return RESULT_ERROR;
        saved.Replace(top, &descriptor);
        saved.Replace(top + L"\\Data", &descriptor);
        saved.ReplaceTree(formData, &descriptor);
    }
    const std::wstring key = L"HKEY_CURRENT_USER/" + formData;
    SetLastError(ERROR_SUCCESS);
    const int erased = EraseRegistryKey(key.c_str());
    if (erased == RESULT_SUCCESS)
        return RESULT_SUCCESS;
    return GetLastError() == ERROR_ACCESS_DENIED ? RESULT_ADMIN_REQUIRED : RESULT_ERROR;
}

int CTraceIExplorerPasswords::Erase()
{
    return EraseRegistryKey(L"HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\IntelliForms")
               ? RESULT_ERROR
               : RESULT_SUCCESS;
}

int CTraceIExplorerDontStoreEncryptedPages::Erase()
{
    return SetRegistryValue(L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings",
                            L"DisableCachingOfSSLPages", uint32_t(IsChecked() ? 1 : 0));
}

int CTraceIExplorerRestoreHomepage::Erase()
{
    return SetRegistryValue(kMain, L"Start Page", m_homepage.GetBuffer() ? m_homepage.GetBuffer() : L"");
}

TStrW CTraceIExplorerRestoreHomepage::GetBrowserHomepage()
{
    return ReadRegistryString(L"HKEY_CURRENT_USER/Software/Microsoft/Internet Explorer/Main", L"Start Page");
}

} // namespace Velmorak
