// The traces of the groups "Kazaa", "KazaaLite" and "RealPlayer".
#include "features/tracecatalogue/kazaa/TraceKazaa.h"
#include "core/base/Result.h"
#include "core/files/FileVersion.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/registry/UserFolders.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "features/tracecatalogue/xml/XMLTraces.h"
#include "features/tracedestructor/servants/EraseGuard.h"
#include "product/ui/LocalizedText.h"
#include <cstdio>
#include <cwchar>
#include <string>

namespace Velmorak {

namespace {

const wchar_t* const kKazaaUninstallKeys[] = {
    L"HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/{F5A4F332-58EF-452B-9D04-B625E77A8A85}",
    L"HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/{726C99D0-50C5-404F-9EFD-7B2834DFED50}",
    L"HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/{A2756524-E9F9-4AC1-AF4E-15F3460ACB3E}",
    L"HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/{9D74D7BA-566D-4260-89FE-6670706CCA94}",
};
const wchar_t kKazaaLiteUninstallKey[] =
    L"HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/Uninstall/kazaalite202_is1";
const wchar_t kCloudLoadKey[] = L"HKEY_LOCAL_MACHINE/SOFTWARE/Kazaa/CloudLoad";
const wchar_t kLocalContentKey[] = L"HKEY_LOCAL_MACHINE/SOFTWARE/Kazaa/LocalContent/";
const wchar_t kTransferKey[] = L"HKEY_CURRENT_USER/SOFTWARE/Kazaa/Transfer";
const wchar_t kSearchKey[] = L"HKEY_CURRENT_USER/Software/Kazaa/Search";
const wchar_t kToolbarKey[] = L"HKEY_LOCAL_MACHINE/SOFTWARE/MyWay/myBar";
const wchar_t kRealPlayerLists[] = L"HKEY_CURRENT_USER/Software/RealNetworks/RealPlayer/6.0/Preferences/";

std::wstring Text(const TStrW& text)
{
    return text.GetBuffer() ? std::wstring(text.GetBuffer()) : std::wstring();
}

// A folder read from outside, usable for erasing: absolute, local and no protected folder
// ('/' form, final '/'); else empty, and the steps on it are skipped.
TStrW UsableFolder(const TStrW& folder)
{
    if (folder.IsEmpty())
        return folder;
    TStrW path = folder;
    path.Replace(L'\\', L'/');
    if (!IsAbsoluteDrivePath(path))
        return TStrW();
    path = CanonicalFolderPath(path);
    return CheckFolderErasable(path) == RESULT_SUCCESS ? path : TStrW();
}

// A path read from outside for one file or folder: absolute, local, neither a protected folder
// nor one above one; else empty.
TStrW UsablePath(const TStrW& value)
{
    TStrW path = value;
    path.Replace(L'\\', L'/');
    if (path.IsEmpty() || !IsAbsoluteDrivePath(path) ||
        CheckFolderErasable(CanonicalFolderPath(path)) != RESULT_SUCCESS)
        return TStrW();
    return CanonicalFilePath(path);
}

BOOL ParseDisplayVersion(TStrW text, int* major, int* minor)
{
    const std::wstring value = Text(text);
    const size_t digit = value.find_first_of(L"0123456789");
    if (digit == std::wstring::npos)
        return FALSE;
    return ParseVersion(value.substr(digit).c_str(), major, minor) ? TRUE : FALSE;
}

BOOL GetVersionOf(const wchar_t* const* keys, size_t count, const wchar_t* program, int* major, int* minor)
{
    TStrW text;
    for (size_t i = 0; i < count && text.IsEmpty(); ++i)
        text = GetRegistryString(keys[i], L"DisplayName");
    if (text.IsEmpty()) {
        const TStrW folder = GetKazaaProgramFolder();
        if (!folder.IsEmpty())
            text = FormatFileVersion(CombinePath(folder, program, 0));
    }
    return ParseDisplayVersion(text, major, minor);
}

// RealPlayer's keys lie below HKEY_LOCAL_MACHINE/SOFTWARE; the classes root is asked first.
TStrW ReadRealNetworksDefault(const std::wstring& below)
{
    TStrW value = GetRegistryString((L"HKEY_CLASSES_ROOT/SOFTWARE/RealNetworks/" + below).c_str(), nullptr);
    if (value.IsEmpty())
        value = GetRegistryString((L"HKEY_LOCAL_MACHINE/SOFTWARE/RealNetworks/" + below).c_str(), nullptr);
    return value;
}

TStrW AppDataFolder()
{
    return UsableFolder(MakeSlashDirectoryPath(GetUserApplicationDataDir()));
}

} // namespace

uint32_t PackVersion(const wchar_t* text)
{
    int major = 0, minor = 0;
    if (!ParseVersion(text, &major, &minor))
        return 0;
    return (uint32_t(major) << 16) | uint32_t(minor & 0xFFFF);
}

BOOL GetKazaaVersion(int* major, int* minor)
{
    return GetVersionOf(kKazaaUninstallKeys, sizeof(kKazaaUninstallKeys) / sizeof(kKazaaUninstallKeys[0]),
                        L"kazaa.exe", major, minor);
}

BOOL GetKazaaLiteVersion(int* major, int* minor)
{
    const wchar_t* const keys[] = {kKazaaLiteUninstallKey};
    return GetVersionOf(keys, 1, L"kkp.exe", major, minor);
}

TStrW GetKazaaProgramFolder()
{
    std::wstring folder = Text(GetRegistryString(kCloudLoadKey, L"ExeDir"));
    if (folder.size() >= 4 && folder.compare(folder.size() - 4, 4, L".exe") == 0) {
        const size_t slash = folder.find_last_of(L'\\');
        folder = slash == std::wstring::npos ? std::wstring() : folder.substr(0, slash);
    }
    if (folder.empty()) {
        folder = Text(GetRegistryString(kLocalContentKey, L"DatabaseDir"));
        const size_t slash = folder.find_last_of(L'\\');
        if (slash != std::wstring::npos)
            folder = folder.substr(0, slash);
    }
    return TStrW(folder.c_str());
}

TStrW GetKazaaDownloadFolder()
{
    TStrW folder = GetRegistryFolder(kLocalContentKey, L"DownloadDir");
    return folder.IsEmpty() ? GetRegistryFolder(kTransferKey, L"DlDir0") : folder;
}

BOOL GetRealPlayerVersion(int* major, int* minor)
{
    return ParseVersion(ReadRealNetworksDefault(L"RealPlayer/CurrentVersion"), major, minor) ? TRUE : FALSE;
}

TStrW GetRealPlayerBuild()
{
    int major = 0, minor = 0;
    (void)GetRealPlayerVersion(&major, &minor); // an unknown version leaves the zeros
    if (major <= 0)
        return TStrW();
    wchar_t below[96];
    swprintf(below, 96, L"Update/%d.0/Preferences/Components/Player:%d.0", major, major);
    return ReadRealNetworksDefault(below);
}

double RealPlayerBuildNumber(const wchar_t* build)
{
    std::wstring text(build ? build : L""), number;
    for (int i = 0; i < 3; ++i) {
        const size_t dot = text.find(L'.');
        if (dot == std::wstring::npos)
            break;
        std::wstring piece = text.substr(0, dot);
        if (piece.size() < 2)
            piece = L"0" + piece;
        number += piece;
        text = text.substr(dot + 1);
    }
    const std::string narrow(number.begin(), number.end());
    return number.empty() ? 0.0 : atof(narrow.c_str());
}

void CTraceGroupKazaa::CreateTraces()
{
    AddTrace(new CTraceKazaaSearchField);
    AddTrace(new CTraceKazaaDownloadedFiles);
    AddTrace(new CTraceKazaaPlayLists);
    AddTrace(new CTraceKazaaUselessFiles);
    AddTrace(new CTraceKazaaCache);
    AddTrace(new CTraceKazaaCookies);
    AddTrace(new CTraceKazaaHistory);
}

void CTraceGroupKazaaLite::CreateTraces()
{
    AddTrace(new CTraceKazaaLiteSearchField);
    AddTrace(new CTraceKazaaLiteDownloadedFiles);
    AddTrace(new CTraceKazaaLitePlayLists);
    AddTrace(new CTraceKazaaLiteCache);
    AddTrace(new CTraceKazaaLiteCookies);
    AddTrace(new CTraceKazaaLiteHistory);
}

void CTraceGroupRealPlayer::CreateTraces()
{
    AddTrace(new CTraceRealPlayerMRU);
    AddTrace(new CTraceRealPlayerHistory);
    AddTrace(new CTraceRealPlayerCookies);
}

BOOL CTraceKazaa::IsInstalled()
{
    int major = 0, minor = 0;
    if (!GetKazaaVersion(&major, &minor))
        return FALSE;
    const uint32_t version = (uint32_t(major) << 16) | uint32_t(minor & 0xFFFF);
    return version >= PackVersion(L"2.0.2") && version <= PackVersion(L"99.99");
}

TStrW CTraceKazaa::GetDatabaseFolder()
{
    const TStrW own = MakeSlashDirectoryPath(GetUserApplicationDataDir()) + L"Kazaa/db/";
    return IsExistingFolder(own) ? own : GetRegistryFolder(kLocalContentKey, L"DatabaseDir");
}

TStrW CTraceKazaaLitePlayLists::GetDatabaseFolder()
{
    const TStrW own = MakeSlashDirectoryPath(GetUserApplicationDataDir()) + L"Kazaa Lite/db/";
    return IsExistingFolder(own) ? own : GetRegistryFolder(kLocalContentKey, L"DatabaseDir");
}

int CTraceKazaaSearchField::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseRegistryKey(kSearchKey));
    for (const wchar_t* name : {L"CacheDir", L"HistoryDir", L"SettingsDir"}) {
        const TStrW path = UsablePath(GetRegistryString(kToolbarKey, name));
        if (path.IsEmpty())
            continue;
        if (IsExistingFolder(path))
            steps.Note(EraseFolder(path, 1));
        else
            steps.Note(EraseFile(path));
    }
    return steps.Result();
}

int CTraceKazaaDownloadedFiles::Erase()
{
    CEraseSteps steps;
    const TStrW downloads = UsableFolder(GetKazaaDownloadFolder());
    if (!downloads.IsEmpty()) {
        TArray<TStrW> playLists;
        playLists.Add(TStrW(L"*.kpl"));
        steps.Note(EraseFolderEntries(this, downloads, L"*.*", playLists));
    }
    // the database lies in the Kazaa folder also for Kazaa Lite
    const TStrW database = UsableFolder(CTraceKazaa::GetDatabaseFolder());
    if (!database.IsEmpty())
        steps.Note(EraseFile(database + L"Data1024.dbb"));
    return steps.Result();
}

int CTraceKazaaPlayLists::Erase()
{
    CEraseSteps steps;
    const TStrW database = UsableFolder(GetDatabaseFolder());
    DebugTrace(L"database folder: %s", {database.GetBuffer() ? database.GetBuffer() : L""});
    if (!database.IsEmpty()) {
        const TStrW file = database + L"Data256.dbb";
        DebugTrace(L"Erasing database file: %s", {file.GetBuffer()});
        steps.Note(EraseFile(file));
    }
    const TStrW downloads = UsableFolder(GetKazaaDownloadFolder());
    if (!downloads.IsEmpty())
        steps.Note(EraseFolderEntries(this, downloads, L"*.kpl", TArray<TStrW>()));
    return steps.Result();
}

int CTraceKazaaUselessFiles::Erase()
{
    CEraseSteps steps;
    TArray<TStrW> paths;
    const TStrW database = UsableFolder(GetDatabaseFolder());
    if (!database.IsEmpty())
        for (const wchar_t* name : {L"np.tmp", L"bb.db", L"bb2.db", L"broadband.gif", L"broadband2.gif"})
            paths.Add(database + name);
    const TStrW program = UsableFolder(GetKazaaProgramFolder());
    if (!program.IsEmpty())
        paths.Add(program + L"Promotions");
    const TStrW desktop = UsableFolder(GetUserDesktopDir());
    if (!desktop.IsEmpty())
        paths.Add(desktop + L"Kazaa Promotions.url");
    for (const TStrW& path : paths) {
        if (IsExistingFolder(path))
            steps.Note(EraseFolder(path, 0));
        else
            steps.Note(EraseFile(path));
    }
    // the key is spelt so by the program; every other key of the group lies below "Kazaa"
    steps.Note(EraseRegistryKey(L"HKEY_CURRENT_USER/Software/Kaza/Promotions"));
    steps.Note(EraseRegistryKey(L"HKEY_CURRENT_USER/Software/Kazaa/Promotions"));
    return steps.Result();
}

int CTraceKazaaHistory::Erase()
{
    CEraseSteps steps;
    // the built-in browser keeps its history in the browser's; the program's own lists go
    // either way
    steps.Note(EraseIEHistory());
    const std::wstring key = GetProgramKey();
    steps.Note(EraseRegistryKey((key + L"/Recent File List").c_str()));
    steps.Note(EraseRegistryKey((key + L"/BrowserSettings").c_str()));
    return steps.Result();
}

BOOL CTraceRealPlayer::IsInstalled()
{
    const double number = RealPlayerBuildNumber(GetRealPlayerBuild());
    return number >= 60011.0 && number <= 990000.0;
}

int CTraceRealPlayerMRU::Erase()
{
    int major = 0, minor = 0;
    (void)GetRealPlayerVersion(&major, &minor); // an unknown version leaves the zeros
    DebugTrace(L"RealPlayer_GetVersion(): %d", {major});
    CEraseSteps steps;
    if (major != 0) {
        steps.Note(WipeRegistrySubKeys(this, kRealPlayerLists, L"MostRecentClips*"));
        steps.Note(WipeRegistrySubKeys(this, kRealPlayerLists, L"OpenLocationClips*"));
    }
    return steps.Result();
}

int CTraceRealPlayerHistory::Erase()
{
    CEraseSteps steps;
    const TStrW appData = AppDataFolder();
    if (!appData.IsEmpty()) {
        steps.Note(EraseFile(appData + L"Real/RealPlayer/urls.ini"));
        steps.Note(EraseFolder(appData + L"Real/RealPlayer/History/", 0));
        steps.Note(EraseFile(appData + L"Real/RealPlayer/realplayer.ste"));
    }
    int major = 0, minor = 0;
    (void)GetRealPlayerVersion(&major, &minor); // an unknown version leaves the zeros
    if (major != 0) {
        wchar_t key[128];
        swprintf(key, 128, L"HKEY_CURRENT_USER/Software/RealNetworks/RealPlayer/%d.0/Preferences/LastOpenFileDir", major);
        steps.Note(EraseRegistryKey(key));
    }
    steps.Note(EraseIECache());
    return steps.Result();
}

int CTraceRealPlayerCookies::Erase()
{
    CEraseSteps steps;
    const TStrW appData = AppDataFolder();
    if (!appData.IsEmpty())
        steps.Note(EraseFile(appData + L"Real/RealPlayer/cookies.txt"));
    steps.Note(EraseIECookies());
    return steps.Result();
}

} // namespace Velmorak
