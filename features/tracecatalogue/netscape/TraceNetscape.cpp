// The traces of the group "Netscape". The profile data is found only through three fixed
// folders; the registry tells whether Netscape is installed and where its program lies.
#include "features/tracecatalogue/netscape/TraceNetscape.h"
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include <vector>

namespace Velmorak {

namespace {

const wchar_t kProgramKeys[] = L"HKEY_LOCAL_MACHINE/Software/Netscape/*/*/Main";

TStrW BelowApplicationData(const wchar_t* relative)
{
    const TStrW data = GetUserApplicationDataDir();
    if (data.IsEmpty())
        return TStrW();
    TStrW folder = MakeSlashDirectoryPath(data);
    folder += relative;
    return folder;
}

// The files of both lists once each (paths compared without regard to case), in list order.
void AddUnique(TArray<TStrW>& files, const TArray<TStrW>& more)
{
    for (const TStrW& path : more) {
        bool known = false;
        for (const TStrW& file : files)
            known = known || lstrcmpiW(file, path) == 0;
        if (!known)
            files.Add(path);
    }
}

} // namespace

void CTraceGroupNetscape::CreateTraces()
{
    AddTrace(new CTraceNetscapeCache);
    AddTrace(new CTraceNetscapeCookies);
    AddTrace(new CTraceNetscapeHistory);
    AddTrace(new CTraceNetscapeMRUDownload);
    AddTrace(new CTraceNetscapeHomepageProtector);
    AddTrace(new CTraceNetscapeSavedPasswords);
    AddTrace(new CTraceNetscapeTemp);
}

TStrW CTraceNetscape::GetNetscapeFolder()
{
    const TStrW folder = BelowApplicationData(L"Netscape/");
    return !folder.IsEmpty() && IsExistingFolder(folder) ? folder : TStrW();
}

TStrW CTraceNetscape::GetNsbProfilesFolder()
{
    return BelowApplicationData(L"Netscape/NSB/Profiles/");
}

TStrW CTraceNetscape::GetDefaultProfilesFolder()
{
    return BelowApplicationData(L"Mozilla/Profiles/default/");
}

int CTraceNetscape::GetNetscapeVersion(int* major, int* minor)
{
    *major = *minor = 0;
    TStrW version = GetRegistryString(L"HKEY_LOCAL_MACHINE/SOFTWARE/Netscape/Netscape", L"CurrentVersion");
    // the "Netscape 6" key counts only when the newer key has no version at all
    if (version.IsEmpty())
        version = GetRegistryString(L"HKEY_LOCAL_MACHINE/SOFTWARE/Netscape/Netscape 6", L"CurrentVersion");
    return version.IsEmpty() ? 0 : ParseVersion(version, major, minor);
}

TStrW CTraceNetscape::GetNetscapeProgramFolder()
{
    TArray<TStrW> keys;
    if (FindRegistryKeys(kProgramKeys, keys, 1) <= 0)
        return TStrW();
    const TStrW exe = GetRegistryString(keys[0], L"PathToExe").Trim().Replace(L'\\', L'/');
    return exe.IsEmpty() ? exe : GetFileObjectPathComponent(exe);
}

BOOL CTraceNetscape::IsInstalled()
{
    int major = 0, minor = 0;
    if (GetNetscapeVersion(&major, &minor))
        return major >= 6 && major <= 99 ? TRUE : FALSE;
    TArray<TStrW> keys;
    // FindRegistryKeys lists only keys that exist for a pattern with '*'
    return FindRegistryKeys(kProgramKeys, keys, 1) > 0 ? TRUE : FALSE;
}

bool CTraceNetscape::FindPrefsKey(const CPrefsJsText& prefs, const wchar_t* pattern, std::wstring* key)
{
    const std::wstring& text = prefs.GetText();
    const std::wstring opener = L"user_pref(\"";
    for (size_t at = text.find(opener); at != std::wstring::npos; at = text.find(opener, at + 1)) {
        const size_t first = at + opener.size();
        const size_t last = text.find(L'"', first);
        if (last == std::wstring::npos)
            break;
        const std::wstring name = text.substr(first, last - first);
        size_t begin, valueBegin, valueEnd, lineEnd;
        // the line editor decides what counts as a statement (not in a comment, has a value)
        if (MatchName(name.c_str(), pattern, 0) && prefs.Find(name.c_str(), &begin, &valueBegin, &valueEnd, &lineEnd)) {
            *key = name;
            return true;
        }
    }
    return false;
}

void CTraceNetscape::FindFiles(const wchar_t* folder, const wchar_t* name, TArray<TStrW>& files)
{
    if (!folder || !*folder)
        return;
    TArray<TStrW> found;
    (void)CollectMatchingEntries(folder, name, 1, found); // the count is the list's
    for (const TStrW& path : found)
        if (IsExistingFile(path))
            files.Add(path);
}

int CTraceNetscapeCache::Erase()
{
    CEraseSteps steps;
    const TStrW netscape = GetNetscapeFolder();
    if (!netscape.IsEmpty()) {
        TArray<TStrW> entries;
        (void)CollectMatchingEntries(netscape, L"cache", 1, entries); // the count is the list's
        for (const TStrW& entry : entries)
            steps.Note(EraseFolder(entry, 0)); // one inside a folder already erased is missing: nothing to erase
    }
    for (const TStrW& profiles : {GetDefaultProfilesFolder(), GetNsbProfilesFolder()})
        if (!profiles.IsEmpty())
            steps.Note(EraseMatching(*this, profiles, L"Cache", 1));
    return steps.Result();
}

int CTraceNetscapeCookies::Erase()
{
    CEraseSteps steps;
    // every cookie file the trace reaches is filtered; only one that cannot be rewritten (the
    // browser holds it) goes whole, whitelisted cookies included
    TArray<TStrW> files;
    for (const TStrW& folder : {GetNetscapeFolder(), GetDefaultProfilesFolder(), GetNsbProfilesFolder()}) {
        TArray<TStrW> found;
        FindFiles(folder, L"cookies.txt", found);
        AddUnique(files, found);
    }
    for (const TStrW& file : files)
        if (!RewriteCookiesFile(this, file, m_whiteList))
            steps.Note(EraseFile(file));
    return steps.Result();
}

int CTraceNetscapeHistory::Erase()
{
    CEraseSteps steps;
    const TStrW netscape = GetNetscapeFolder();
    TArray<TStrW> files;
    if (!netscape.IsEmpty()) {
        steps.Note(EraseMatching(*this, netscape, L"history.dat", 1));
        FindFiles(netscape, L"prefs.js", files);
        for (const TStrW& file : files) {
            std::wstring text, key;
            if (!CTraceMozilla::LoadPrefs(file, &text))
                continue;
            CPrefsJsText prefs(text);
            if (FindPrefsKey(prefs, L"browser.history.last_page_visited", &key) && prefs.Remove(key.c_str()))
                steps.Note(SaveStrToFile(file, prefs.GetText().c_str()));
        }
        steps.Note(EraseMatching(*this, netscape, L"localstore.rdf", 1));
    }
    const TStrW nsb = GetNsbProfilesFolder();
    for (const TStrW& profiles : {GetDefaultProfilesFolder(), nsb})
        if (!profiles.IsEmpty())
            for (const wchar_t* mask : {L"history.dat", L"history.mab", L"localstore.rdf", L"prefs.bak", L"search.rdf"})
                steps.Note(EraseMatching(*this, profiles, mask, 1));
    files.RemoveAll();
    FindFiles(nsb, L"prefs.js", files);
    for (const TStrW& file : files) {
        std::wstring text;
        if (!CTraceMozilla::LoadPrefs(file, &text))
            continue;
        CPrefsJsText prefs(text);
        // one pair per pattern and run, each saved at once
        for (const wchar_t* pattern : {L"browser.cache*", L"browser.history*", L"editor.history*"}) {
            std::wstring key;
            if (FindPrefsKey(prefs, pattern, &key) && prefs.Remove(key.c_str()))
                steps.Note(SaveStrToFile(file, prefs.GetText().c_str()));
        }
    }
    return steps.Result();
}

int CTraceNetscapeMRUDownload::Erase()
{
    CEraseSteps steps;
    for (const wchar_t* relative : {L"Mozilla/Profiles/Default/", L"Netscape/NSB/Profiles/"}) {
        const TStrW profiles = BelowApplicationData(relative);
        if (!profiles.IsEmpty())
            steps.Note(EraseMatching(*this, profiles, L"downloads.rdf", 1));
    }
    return steps.Result();
}

int CTraceNetscapeSavedPasswords::Erase()
{
    CEraseSteps steps;
    // the signons files hold the passwords; key3.db also holds the private keys of the user's
    // certificates and stays, as for Mozilla
    for (const TStrW& profiles : {GetDefaultProfilesFolder(), GetNsbProfilesFolder()})
        if (!profiles.IsEmpty())
            steps.Note(EraseMatching(*this, profiles, L"signons*.txt", 1));
    return steps.Result();
}

int CTraceNetscapeTemp::Erase()
{
    CEraseSteps steps;
    const TStrW program = GetNetscapeProgramFolder();
    // without a program folder the paths would be relative to the current folder
    if (!program.IsEmpty()) {
        steps.Note(
            EraseMatching(*this, CombinePaths(TArray<TStrW>(program, TStrW(L"components")), 1), L"compreg.dat", 0));
        TArray<TStrW> gecko(program, TStrW(L"components"));
        gecko.Add(TStrW(L"Netscape"));
        gecko.Add(TStrW(L"Gecko1.4"));
        steps.Note(EraseMatching(*this, CombinePaths(gecko, 1), L"*.tmp", 1));
    }
    const TStrW nsb = GetNsbProfilesFolder();
    if (!nsb.IsEmpty())
        steps.Note(EraseMatching(*this, nsb, L"*.tmp", 1));
    return steps.Result();
}

TStrW CTraceNetscapeHomepageProtector::GetBrowserHomepage()
{
    TArray<TStrW> files;
    FindFiles(GetNetscapeFolder(), L"prefs.js", files);
    std::wstring homepage;
    for (const TStrW& file : files) {
        std::wstring text, key, value;
        if (!CTraceMozilla::LoadPrefs(file, &text))
            continue;
        const CPrefsJsText prefs(text);
        if (FindPrefsKey(prefs, L"browser.startup.homepage", &key) && prefs.GetValue(key.c_str(), &value))
            homepage = value;
    }
    return TStrW(homepage.c_str());
}

int CTraceNetscapeHomepageProtector::Erase()
{
    CEraseSteps steps;
    TArray<TStrW> files;
    FindFiles(GetNetscapeFolder(), L"prefs.js", files);
    for (const TStrW& file : files) {
        std::wstring text, key;
        if (!CTraceMozilla::LoadPrefs(file, &text))
            continue;
        CPrefsJsText prefs(text);
        // only an existing start page is restored; none is added
        if (FindPrefsKey(prefs, L"browser.startup.homepage", &key) && prefs.SetValue(key.c_str(), m_homepage))
            steps.Note(SaveStrToFile(file, prefs.GetText().c_str()));
    }
    return steps.Result();
}

} // namespace Velmorak
