// The traces of the groups "Winamp" and "QuickTimePlayer".
#include "features/tracecatalogue/mediaplayers/TraceMediaPlayers.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include <cwchar>

namespace Velmorak {

namespace {

const wchar_t kQuickTimeKey[] = L"HKEY_LOCAL_MACHINE/SOFTWARE/Apple Computer, Inc./QuickTime/";
const wchar_t kQuickTimePreferencesKey[] =
    L"HKEY_LOCAL_MACHINE/SOFTWARE/Apple Computer, Inc./QuickTime/LocalUserPreferences/";

// Winamp's numbered values: prefix1 to prefix16.
TArray<TStrW> Numbered(const wchar_t* prefix)
{
    TArray<TStrW> names;
    for (int i = 1; i <= 16; ++i) {
        wchar_t name[32];
        swprintf(name, 32, L"%ls%i", prefix, i);
        names.Add(TStrW(name));
    }
    return names;
}

TStrW JoinBelowWinamp(const wchar_t* file, int trailingSeparator)
{
    const TStrW folder = GetWinampFolder();
    if (folder.IsEmpty())
        return folder;
    TArray<TStrW> parts;
    parts.Add(folder);
    parts.Add(TStrW(L"Plugins"));
    parts.Add(TStrW(file));
    return CombinePaths(parts, trailingSeparator);
}

// A folder of a QuickTime value, only when it is absolute and exists.
TStrW ExistingQuickTimeFolder(const wchar_t* key, const wchar_t* valueName)
{
    const TStrW folder = GetRegistryFolder(key, valueName);
    return IsAbsoluteDrivePath(folder) && IsExistingFolder(folder) ? folder : TStrW();
}

} // namespace

TStrW GetWinampFolder()
{
    TStrW folder;
    if (RegistryReadString(HKEY_CURRENT_USER, L"Software\\Winamp", nullptr, folder) != RESULT_SUCCESS)
        return TStrW();
    folder = MakeSlashPath(folder);
    return IsAbsoluteDrivePath(folder) ? folder : TStrW();
}

void CTraceGroupWinamp::CreateTraces()
{
    AddTrace(new CTraceWinampPlaylist);
    AddTrace(new CTraceWinampLastVisited);
    AddTrace(new CTraceWinampHistory);
    AddTrace(new CTraceWinampLastScannedFolder);
}

void CTraceGroupQuickTimePlayer::CreateTraces()
{
    AddTrace(new CTraceQuickTimePlayerMRU);
}

// The folder as stored, so that one ending in a separator gives a doubled one here, which the
// executor folds.
TStrW CTraceWinamp::GetMainSettingsPath()
{
    const TStrW folder = GetWinampFolder();
    return folder.IsEmpty() ? folder : folder + L"/winamp.ini";
}

TStrW CTraceWinamp::GetPlayListPath()
{
    const TStrW folder = GetWinampFolder();
    return folder.IsEmpty() ? folder : folder + L"/winamp.m3u";
}

TStrW CTraceWinamp::GetMediaLibraryFolder()
{
    return JoinBelowWinamp(L"ml", 1);
}

TStrW CTraceWinamp::GetMediaLibrarySettingsPath()
{
    return JoinBelowWinamp(L"gen_ml.ini", 0);
}

void CTraceWinamp::EmptyIniValues(const TStrW& path, const wchar_t* section, const TArray<TStrW>& names)
{
    if (path.IsEmpty())
        return;
    for (const TStrW& name : names)
        (void)SetIniStringValue(path, section, name, L""); // the executor reports each failure
}

int CTraceWinampPlaylist::Erase()
{
    CEraseSteps steps;
    const TStrW playList = GetPlayListPath();
    if (!playList.IsEmpty())
        steps.Note(EraseFile(playList));
    TArray<TStrW> cwd;
    cwd.Add(TStrW(L"cwd"));
    EmptyIniValues(GetMainSettingsPath(), L"Winamp", cwd);
    const TStrW library = GetMediaLibraryFolder();
    if (!library.IsEmpty())
        for (const wchar_t* name : {L"main.dat", L"main.idx", L"recent.dat", L"recent.idx"})
            steps.Note(EraseMatching(*this, library, name, 1));
    return steps.Result();
}

int CTraceWinampLastVisited::Erase()
{
    TArray<TStrW> names;
    names.Add(TStrW(L"last_shortdesc"));
    names.Add(TStrW(L"last_shorturl"));
    for (const TStrW& name : Numbered(L"RecentURLMB"))
        names.Add(name);
    EmptyIniValues(GetMainSettingsPath(), L"Winamp", names);
    return 0;
}

int CTraceWinampHistory::Erase()
{
    EmptyIniValues(GetMainSettingsPath(), L"Winamp", Numbered(L"RecentURL"));
    return 0;
}

int CTraceWinampLastScannedFolder::Erase()
{
    TArray<TStrW> names;
    names.Add(TStrW(L"query5_name"));
    names.Add(TStrW(L"scandirlist"));
    EmptyIniValues(GetMediaLibrarySettingsPath(), L"gen_ml_config", names);
    return 0;
}

TStrW CTraceQuickTimePlayer::GetApplicationPath()
{
    const TStrW path = FindExePath(L"quicktimeplayer.exe", nullptr, L"CTraceQuickTimePlayer");
    if (IsExistingFile(path))
        return path;
    const TStrW folder = ExistingQuickTimeFolder(kQuickTimeKey, L"InstallDir");
    return folder.IsEmpty() ? path : folder + L"quicktimeplayer.exe";
}

int CTraceQuickTimePlayerMRU::Erase()
{
    CEraseSteps steps;
    const TStrW folder = ExistingQuickTimeFolder(kQuickTimePreferencesKey, L"FolderPath");
    if (!folder.IsEmpty())
        steps.Note(EraseFile(folder + L"QuickTimeFavorites.qtr"));
    return steps.Result();
}

} // namespace Velmorak
