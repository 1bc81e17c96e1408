// The traces of the group "Mozilla". They find the browser's data only below the two fixed
// folders; no profile list is read.
#include "features/tracecatalogue/mozilla/TraceMozilla.h"
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "core/system/KernelHandle.h"
#include "core/text/Utf8Bytes.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include <vector>

namespace Velmorak {

namespace {

const wchar_t kMozillaMachineKey[] = L"HKEY_LOCAL_MACHINE/Software/mozilla.org/";

} // namespace

void CTraceGroupMozilla::CreateTraces()
{
    AddTrace(new CTraceMozillaCache);
    AddTrace(new CTraceMozillaCookies);
    AddTrace(new CTraceMozillaHistory);
    AddTrace(new CTraceMozillaMRUDownload);
    AddTrace(new CTraceMozillaHomepageProtector);
    AddTrace(new CTraceMozillaSavedPasswords);
}

TStrW CTraceMozilla::GetMozillaFolder()
{
    const TStrW data = GetUserApplicationDataDir();
    if (data.IsEmpty())
        return TStrW();
    TStrW folder = MakeSlashDirectoryPath(data);
    folder += L"Mozilla/";
    return IsExistingFolder(folder) ? folder : TStrW();
}

TStrW CTraceMozilla::GetMozillaProfilesFolder()
{
    TStrW folder = GetMozillaFolder();
    if (!folder.IsEmpty())
        folder += L"Profiles/";
    return folder;
}

int CTraceMozilla::GetGreVersion(int* major, int* minor)
{
    *major = *minor = 0;
    const TStrW version = GetRegistryString(TStrW(kMozillaMachineKey) + L"GRE", L"CurrentVersion");
    return version.IsEmpty() ? 0 : ParseVersion(version, major, minor);
}

BOOL CTraceMozilla::IsInstalled()
{
    int major = 0, minor = 0;
    if (GetGreVersion(&major, &minor))
        return major >= 1 && major <= 99 ? TRUE : FALSE;
    TArray<TStrW> keys;
    const TStrW suite = TStrW(kMozillaMachineKey) + L"Mozilla/*/Main";
    bool suiteHasExe = false;
    if (FindRegistryKeys(suite, keys, 1) > 0)
        for (const TStrW& key : keys)
            suiteHasExe = suiteHasExe || !GetRegistryString(key, L"PathToExe").IsEmpty();
    keys.RemoveAll();
    const wchar_t* pattern = suiteHasExe ? suite.GetBuffer() : L"HKEY_LOCAL_MACHINE/Software/Mozilla/Mozilla FireFox/*/Main";
    (void)FindRegistryKeys(pattern, keys, 1); // the count is the list's
    // FindRegistryKeys lists only keys that exist for a pattern with '*'
    return keys.GetCount() > 0 ? TRUE : FALSE;
}

void CTraceMozilla::FindFiles(const wchar_t* folder, const wchar_t* name, TArray<TStrW>& files)
{
    TArray<TStrW> found;
    (void)CollectMatchingEntries(folder, name, 1, found); // the count is the list's
    for (const TStrW& path : found)
        if (IsExistingFile(path))
            files.Add(path);
}

bool CTraceMozilla::LoadPrefs(const wchar_t* path, std::wstring* text)
{
    text->clear();
    const CKernelHandle file(CreateFileW(MakeBackslashPath(path), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                         nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr));
    if (!file)
        return false;
    std::string bytes;
    char buffer[4096];
    DWORD done = 0;
    bool read = true;
    while ((read = ReadFile(file.Get(), buffer, sizeof buffer, &done, nullptr) != FALSE) && done)
        bytes.append(buffer, done);
    if (!read)
        return false;
    // prefs.js is UTF-8 whatever the system's code page; bytes that are not come back unchanged
    // when the file is written (SaveStrToFile)
    *text = TextFromUtf8Bytes(bytes);
    return true;
}

int CTraceMozillaCache::Erase()
{
    CEraseSteps steps;
    const TStrW profiles = GetMozillaProfilesFolder();
    if (profiles.IsEmpty())
        return steps.Result();
    TArray<TStrW> entries;
    (void)CollectMatchingEntries(profiles, L"cache", 1, entries); // the count is the list's
    for (const TStrW& entry : entries)
        steps.Note(EraseFolder(entry, 0)); // one inside a folder already erased is missing: nothing to erase
    return steps.Result();
}

int CTraceMozillaCookies::Erase()
{
    CEraseSteps steps;
    const TStrW mozilla = GetMozillaFolder();
    if (mozilla.IsEmpty())
        return steps.Result();
    TArray<TStrW> files;
    FindFiles(mozilla, L"cookies.txt", files);
    bool failed = false;
    for (const TStrW& file : files)
        failed = !RewriteCookiesFile(this, file, m_whiteList) || failed;
    if (!failed)
        return steps.Result();
    // a file held by the browser cannot be filtered: every cookie file goes, whitelisted ones too
    const TStrW profiles = GetMozillaProfilesFolder();
    if (profiles.IsEmpty())
        return RESULT_NOT_IMPLEMENTED;
    steps.Note(EraseMatching(*this, profiles, L"cookies.txt", 1));
    return steps.Result();
}

int CTraceMozillaHistory::Erase()
{
    CEraseSteps steps;
    const TStrW profiles = GetMozillaProfilesFolder();
    if (profiles.IsEmpty())
        return steps.Result();
    for (const wchar_t* mask : {L"history.dat", L"prefs.bak", L"search.rdf"})
        steps.Note(EraseMatching(*this, profiles, mask, 1));
    TArray<TStrW> files;
    FindFiles(profiles, L"prefs.js", files);
    for (const TStrW& file : files) {
        std::wstring text;
        if (!LoadPrefs(file, &text))
            continue;
        CPrefsJsText prefs(text);
        if (prefs.Remove(L"browser.history.last_page_visited"))
            steps.Note(SaveStrToFile(file, prefs.GetText().c_str()));
    }
    return steps.Result();
}

int CTraceMozillaMRUDownload::Erase()
{
    CEraseSteps steps;
    const TStrW profiles = GetMozillaProfilesFolder();
    if (!profiles.IsEmpty())
        steps.Note(EraseMatching(*this, profiles, L"downloads.rdf", 1));
    return steps.Result();
}

int CTraceMozillaSavedPasswords::Erase()
{
    CEraseSteps steps;
    const TStrW profiles = GetMozillaProfilesFolder();
    // the signons files hold the passwords; key3.db also holds the private keys of the user's
    // certificates and stays
    if (!profiles.IsEmpty())
        steps.Note(EraseMatching(*this, profiles, L"signons*.txt", 1));
    return steps.Result();
}

TStrW CTraceMozillaHomepageProtector::GetBrowserHomepage()
{
    const TStrW mozilla = GetMozillaFolder();
    if (mozilla.IsEmpty())
        return TStrW();
    TArray<TStrW> files;
    FindFiles(mozilla, L"prefs.js", files);
    std::wstring homepage;
    for (const TStrW& file : files) {
        std::wstring text, value;
        if (LoadPrefs(file, &text) && CPrefsJsText(text).GetValue(L"browser.startup.homepage", &value))
            homepage = value;
    }
    return TStrW(homepage.c_str());
}

int CTraceMozillaHomepageProtector::SetBrowserHomepage(const wchar_t* homepage)
{
    CEraseSteps steps;
    const TStrW mozilla = GetMozillaFolder();
    if (mozilla.IsEmpty())
        return steps.Result();
    TArray<TStrW> files;
    FindFiles(mozilla, L"prefs.js", files);
    for (const TStrW& file : files) {
        std::wstring text;
        if (!LoadPrefs(file, &text))
            continue;
        CPrefsJsText prefs(text);
        // only an existing start page is restored; none is added
        if (prefs.SetValue(L"browser.startup.homepage", homepage) &&
            steps.Note(SaveStrToFile(file, prefs.GetText().c_str())) == RESULT_USER_CANCELED)
            break;
    }
    return steps.Result();
}

int CTraceMozillaHomepageProtector::Erase()
{
    return SetBrowserHomepage(m_homepage);
}

} // namespace Velmorak
