// The traces of the group "Opera" and the shared INI and registry-value helpers.
#include "features/tracecatalogue/opera/TraceOpera.h"
#include "core/files/Path.h"
#include "core/placeholders/TagMap.h"
#include "core/registry/Registry.h"
#include "core/registry/UserFolders.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "features/tracedestructor/interfaces/TraceServant.h"
#include "product/ui/LocalizedText.h"
#include <string>
#include <vector>

namespace Velmorak {

namespace {

const wchar_t kOperaKey[] = L"HKEY_CURRENT_USER/Software/Opera Software";
const wchar_t* const kHistorySections[] = {L"%ihistory url", L"%ihistory document type", L"%ihistory title",
                                           L"%ihistory scrollpos list"};

std::wstring Text(const TStrW& text)
{
    return text.GetBuffer() ? std::wstring(text.GetBuffer()) : std::wstring();
}

// The last '\' piece of a stored path, when it is a plain folder name; else the fallback.
std::wstring ProfileName(const wchar_t* valueName, const wchar_t* fallback)
{
    const std::wstring value = Text(GetRegistryString(kOperaKey, valueName));
    const size_t slash = value.find_last_of(L'\\');
    if (value.empty() || slash == std::wstring::npos)
        return fallback;
    const std::wstring name = value.substr(slash + 1);
    // the name is joined below the user's folder: no way up or sideways out of it
    if (name.empty() || name == L"." || name == L".." || name.find_first_of(L"/:*?\"<>|") != std::wstring::npos)
        return std::wstring();
    return name;
}

std::wstring Folder(std::wstring base, const std::wstring& tail)
{
    if (base.empty())
        return base;
    for (wchar_t& c : base)
        if (c == L'\\')
            c = L'/';
    if (base.back() != L'/')
        base += L'/';
    return base + tail;
}

bool SectionExists(const wchar_t* file, const wchar_t* section)
{
    wchar_t buffer[64] = {};
    return GetPrivateProfileSectionW(section, buffer, 64, MakeBackslashPath(CanonicalFilePath(file))) > 0;
}

} // namespace

TStrW GetIniString(const wchar_t* file, const wchar_t* section, const wchar_t* key, const wchar_t* defaultValue)
{
    std::vector<wchar_t> buffer(8192);
    const DWORD length = GetPrivateProfileStringW(section, key, defaultValue ? defaultValue : L"", buffer.data(),
                                                  DWORD(buffer.size()), MakeBackslashPath(CanonicalFilePath(file)));
    return length ? TStrW(buffer.data()) : TStrW(defaultValue ? defaultValue : L"");
}

int EnumRegistryValueNames(HKEY root, const wchar_t* subKey, TArray<TStrW>& names)
{
    HKEY opened = nullptr;
    if (RegOpenKeyExW(root, subKey, 0, KEY_QUERY_VALUE, &opened) != ERROR_SUCCESS)
        return 0;
    CRegistryKey key;
    key.Attach(opened);
    for (DWORD i = 0;; ++i) {
        wchar_t name[510];
        DWORD size = 510;
        const LONG result = RegEnumValueW(key.Handle(), i, name, &size, nullptr, nullptr, nullptr, nullptr);
        if (result == ERROR_NO_MORE_ITEMS)
            break;
        if (result == ERROR_SUCCESS && name[0])
            names.Add(TStrW(name));
    }
    return 1;
}

int FindRegistryValues(const wchar_t* keyPath, const wchar_t* pattern, TArray<TStrW>& names)
{
    HKEY root = nullptr;
    TStrW subKey;
    DebugTrace(L"Enumerating values: %s", {keyPath});
    if (!ParseRegistryRoot(keyPath, &root, &subKey))
        return names.GetCount();
    TArray<TStrW> all;
    (void)EnumRegistryValueNames(root, subKey, all); // the count is the list's
    for (const TStrW& name : all)
        if (MatchName(name, pattern, 0))
            names.Add(name);
    return names.GetCount();
}

void WipeRegistryValues(ITraceServant* servant, const wchar_t* keyPath, const wchar_t* pattern)
{
    TStrW path(keyPath);
    NormalizePath(path, 0, 1);
    DebugTrace(L"Finding values: %s", {path.GetBuffer()});
    TArray<TStrW> names;
    (void)FindRegistryValues(path, pattern, names); // the count is the list's
    for (const TStrW& name : names) {
        DebugTrace(L"Wiping value: %s", {name.GetBuffer()});
        // a missing value answers as a failure too: the executor logs each failure
        (void)servant->EraseRegistryValue(path, name);
    }
}

void CTraceGroupOpera::CreateTraces()
{
    AddTrace(new CTraceOperaCache);
    AddTrace(new CTraceOperaCookies);
    AddTrace(new CTraceOperaHistory);
    AddTrace(new CTraceOperaHomepageProtector);
}

int CTraceOpera::GetOperaVersion(int* major, int* minor)
{
    if (GetRegistryString(kOperaKey, L"Last CommandLine v2").IsEmpty())
        return 0;
    *major = 8;
    *minor = 0;
    return 1;
}

TStrW CTraceOpera::GetOperaProgramFolder()
{
    const std::wstring exe =
        Text(GetRegistryString(L"HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/App Paths/Opera.exe",
                               nullptr));
    const size_t slash = exe.find_last_of(L'\\');
    if (!exe.empty() && slash != std::wstring::npos)
        return TStrW(exe.substr(0, slash).c_str());
    return GetRegistryString(kOperaKey, L"Last Directory3");
}

BOOL CTraceOpera::IsInstalled()
{
    int major = 0, minor = 0;
    if (GetOperaVersion(&major, &minor))
        return major >= 7 && major <= 99 ? TRUE : FALSE;
    const std::wstring exe = Folder(Text(GetOperaProgramFolder()), L"opera.exe");
    return !exe.empty() && IsExistingFile(exe.c_str()) ? TRUE : FALSE;
}

TStrW CTraceOpera::GetOperaProfileFolder(int variant)
{
    const std::wstring appData = Text(GetUserApplicationDataDir());
    const std::wstring program = Text(GetOperaProgramFolder());
    std::wstring name = ProfileName(L"Last CommandLine v2", L"Opera7");
    std::wstring candidate = name.empty() ? std::wstring() : Folder(appData, L"Opera/" + name + L"/profile/");
    if (candidate.empty() || !IsExistingFolder(candidate.c_str())) {
        if (variant == 0) {
            name = ProfileName(L"Last Directory3", L"Opera");
            candidate = name.empty() ? std::wstring() : Folder(appData, L"Opera/" + name + L"/profile/");
        } else {
            candidate = Folder(program, L"profile/");
        }
    }
    if (candidate.empty() || !IsExistingFolder(candidate.c_str()))
        candidate = Folder(program, L"profile/");
    if (candidate.empty() || !IsExistingFolder(candidate.c_str()))
        return TStrW();
    return TStrW(candidate.c_str());
}

TStrW CTraceOpera::GetOperaIniPath()
{
    const TStrW profile = GetOperaProfileFolder(0);
    return profile.IsEmpty() ? TStrW() : TStrW(Folder(Text(profile), L"opera6.ini").c_str());
}

TStrW CTraceOpera::GetOperaHomepage()
{
    const TStrW ini = GetOperaIniPath();
    return ini.IsEmpty() ? TStrW() : GetIniString(ini, L"User Prefs", L"Home URL", nullptr);
}

int CTraceOpera::EraseOperaProfileFiles(const wchar_t* fileName, int variant)
{
    const TStrW profile = GetOperaProfileFolder(variant);
    return profile.IsEmpty() ? 0 : EraseMatching(*this, profile, fileName, 1);
}

void CTraceOpera::ClearOperaSessionHistory(const wchar_t* path)
{
    const int windows = _wtoi(GetIniString(path, L"session", L"window count", L"0"));
    const CTagMap empty(L"count", L"0");
    for (int i = 1; i <= windows; ++i) {
        bool any = false;
        for (const wchar_t* format : kHistorySections) {
            TStrW section;
            section.Format(format, i);
            // a count beyond the sections present adds none
            if (!SectionExists(path, section))
                continue;
            any = true;
            (void)SetIniStringSection(path, section, empty); // the executor logs a failed write
        }
        if (!any)
            break; // the windows are numbered without gaps: a larger count is made up
    }
}

int CTraceOperaCache::Erase()
{
    CEraseSteps steps;
    for (int variant = 0; variant < 2; ++variant) {
        const TStrW profile = GetOperaProfileFolder(variant);
        if (profile.IsEmpty())
            continue;
        TArray<TStrW> entries;
        (void)CollectMatchingEntries(profile, L"cache4", 1, entries); // the count is the list's
        for (const TStrW& entry : entries)
            steps.Note(EraseFolder(entry, 0));
    }
    return steps.Result();
}

int CTraceOperaCookies::Erase()
{
    CEraseSteps steps;
    for (int variant = 0; variant < 2; ++variant) {
        const TStrW profile = GetOperaProfileFolder(variant);
        if (!profile.IsEmpty())
            steps.Note(EraseFolderEntries(this, profile, L"cookies4.dat", TArray<TStrW>()));
    }
    return steps.Result();
}

int CTraceOperaHistory::Erase()
{
    CEraseSteps steps;
    for (int variant = 0; variant < 2; ++variant) {
        for (const wchar_t* name : {L"global.dat", L"vlink4.dat", L"opera.dir"})
            steps.Note(EraseOperaProfileFiles(name, variant));
        const TStrW profile = GetOperaProfileFolder(variant);
        if (profile.IsEmpty())
            continue;
        TArray<TStrW> files;
        (void)CollectMatchingEntries(profile, L"*.win", 1, files); // the count is the list's
        for (const TStrW& file : files)
            ClearOperaSessionHistory(file);
    }
    return steps.Result();
}

int CTraceOperaHomepageProtector::Erase()
{
    const TStrW ini = GetOperaIniPath();
    if (!ini.IsEmpty())
        // the executor logs a failed write
        (void)SetIniStringValue(ini, L"User Prefs", L"Home URL", m_homepage.GetBuffer() ? m_homepage.GetBuffer() : L"");
    return RESULT_SUCCESS;
}

} // namespace Velmorak
