// The traces of the viewer, player, dictionary and toolbar groups.
#include "features/tracecatalogue/viewers/TraceViewers.h"
#include "core/base/Result.h"
#include "core/files/IniFile.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "core/system/CurrentUser.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "features/tracedestructor/servants/EraseGuard.h"
#include "product/ui/LocalizedText.h"
#include <shlobj.h>

namespace Velmorak {

namespace {

const wchar_t* const kACDSeeDatabaseFiles[] = {
    L"ImageDB.ddf",  L"ImageDB.dtf",   L"CATFILE.cdx",  L"CATFILE.DB3",   L"CATID.cdx",    L"CATID.DB1",
    L"CATPATH.cdx",  L"CATPATH.DB2",   L"FILEID.cdx",   L"FILEID.dbd",    L"IDUNIQUE.cdx", L"IDUNIQUE.dbu",
    L"LOCKDATA.cdx", L"LOCKDATA.dbl",  L"PATHID.cdx",   L"PATHID.dbp",    L"TIMELINE.cdx", L"TIMELINE.dbt",
};
const wchar_t kGmx[] = L"HKEY_CURRENT_USER/Software/GMX/GMX Toolbar/";
const wchar_t kNavClient[] = L"HKEY_CURRENT_USER/Software/Google/NavClient";

// Babylon keeps its data in the local application data, without any fall-back.
TStrW BabylonDataFolder()
{
    return AbsoluteOrEmpty(GetShellFolderDir(CSIDL_LOCAL_APPDATA));
}

TStrW TempFolder()
{
    return AbsoluteOrEmpty(GetWindowsTempDir());
}

} // namespace

void CTraceGroupACDSee::CreateTraces()
{
    AddTrace(new CTraceACDSeeDB);
    AddTrace(new CTraceACDSeeMRU);
    AddTrace(new CTraceACDSeeSearchHistory);
}

void CTraceGroupIrfanView::CreateTraces()
{
    AddTrace(new CTraceIrfanViewMRUDir);
    AddTrace(new CTraceIrfanViewTemp);
    AddTrace(new CTraceIrfanViewPathSettings);
}

void CTraceGroupDivXPlayer::CreateTraces()
{
    AddTrace(new CTraceDivXPlayerMRU);
}

void CTraceGroupBabylon::CreateTraces()
{
    AddTrace(new CTraceBabylonHistory);
    AddTrace(new CTraceBabylonTemp);
    AddTrace(new CTraceBabylonLog);
}

void CTraceGroupeBayToolBar::CreateTraces()
{
    AddTrace(new CTraceeBayToolBarHistory);
    AddTrace(new CTraceeBayToolBarLog);
}

void CTraceGroupGmxToolbar::CreateTraces()
{
    AddTrace(new CTraceGmxToolbarSearchHistory);
    AddTrace(new CTraceGmxToolbarUserData);
}

void CTraceGroupGoogle::CreateTraces()
{
    AddTrace(new CTraceGoogleHistory);
}

TStrW CTraceACDSee::GetApplicationPath()
{
    return ReadRegistryString(L"HKEY_LOCAL_MACHINE/SOFTWARE/Microsoft/Windows/CurrentVersion/App Paths/ACDSee5.exe",
                              nullptr);
}

BOOL CTraceACDSee::IsInstalled()
{
    // a relative value would be looked for in the current folder
    const TStrW path = AbsoluteOrEmpty(CanonicalFilePath(GetApplicationPath()));
    return !path.IsEmpty() && IsExistingFile(path) ? TRUE : FALSE;
}

TStrW CTraceACDSee::GetUserDataFolder()
{
    const TStrW appData = AbsoluteOrEmpty(MakeSlashDirectoryPath(GetUserApplicationDataDir()));
    return appData.IsEmpty() ? appData : appData + L"ACD Systems/";
}

int CTraceACDSeeDB::Erase()
{
    CEraseSteps steps;
    // the stored-folder walk refuses an empty or relative folder by itself
    m_storedFolder = GetUserDataFolder();
    for (const wchar_t* name : kACDSeeDatabaseFiles)
        steps.Note(EraseMatching(*this, m_storedFolder, name, 1));
    return steps.Result();
}

int CTraceACDSeeMRU::Erase()
{
    m_storedKey = GetUserRegistryKey();
    for (const wchar_t* name : {L"HistPaths", L"OpenFolder"})
        (void)EraseStoredKeyValue(name); // a missing value answers as a failure too: the executor logs each failure
    return 0;
}

int CTraceACDSeeSearchHistory::Erase()
{
    m_storedKey = GetUserRegistryKey();
    for (const wchar_t* name : {L"HistPaths", L"HistFileFilters", L"HistSearchAuthor", L"HistSearchMetadata",
                                L"HistSearchPathBox", L"HistSearchText"})
        (void)EraseStoredKeyValue(name); // a missing value answers as a failure too: the executor logs each failure
    return 0;
}

int DeleteIniKeys(ITraceServant& servant, const wchar_t* file, const wchar_t* section, const wchar_t* pattern)
{
    TArray<TStrW> names;
    (void)CIniFile(file).GetKeyNames(section, names); // the count is the list's
    CEraseSteps steps;
    for (const TStrW& name : names)
        if (MatchName(name, pattern, 0) &&
            steps.Note(servant.SetIniStringValue(file, section, name, nullptr)) == RESULT_USER_CANCELED)
            break;
    return steps.Result();
}

TStrW CTraceIrfanView::GetApplicationPath()
{
    return AbsoluteOrEmpty(FindExePath(L"i_view32.exe", nullptr));
}

TStrW CTraceIrfanView::GetIniFile()
{
    const TStrW folder = GetApplicationFolder();
    if (folder.IsEmpty()) {
        DebugTrace(L"CTraceIrfanView::GetIniFile(): App folder not found: %s", {folder});
        return TStrW();
    }
    const TStrW file = folder + L"i_view32.ini";
    if (!IsExistingFile(file))
        DebugTrace(L"CTraceIrfanView::GetIniFile(): File not found: %s", {file});
    return file;
}

int CTraceIrfanViewMRUDir::Erase()
{
    CEraseSteps steps;
    // a missing file has nothing to remove, and the profile functions would create it
    const TStrW file = GetIniFile();
    if (file.IsEmpty() || !IsExistingFile(file))
        return steps.Result();
    // a null key removes the whole section, a null value the key; a missing one answers success
    steps.Note(SetIniStringValue(file, L"Open", L"OpenDir", nullptr));
    steps.Note(SetIniStringValue(file, L"MRUD", nullptr, nullptr));
    steps.Note(DeleteIniKeys(*this, file, L"Thumbnails", L"MRUD*"));
    steps.Note(SetIniStringValue(file, L"Slideshow", L"OpenDir", nullptr));
    steps.Note(SetIniStringValue(file, L"BatchScaning", L"SaveDir", nullptr));
    return steps.Result();
}

int CTraceIrfanViewTemp::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseFolderEntries(this, TempFolder(), L"*.mtx", TArray<TStrW>()));
    return steps.Result();
}

int CTraceIrfanViewPathSettings::Erase()
{
    CEraseSteps steps;
    const TStrW file = GetIniFile();
    if (!file.IsEmpty() && IsExistingFile(file))
        steps.Note(SetIniStringValue(file, L"Copy-Move", nullptr, nullptr));
    return steps.Result();
}

TStrW CTraceDivXPlayer::GetApplicationPath()
{
    TStrW path = AbsoluteOrEmpty(FindExePath(L"DivX Player.exe", L"divxFile"));
    if (!IsExistingFile(path)) {
        // the movies folder lies in the DivX folder, beside the player's own folder
        TStrW movies = AbsoluteOrEmpty(GetRegistryString(L"HKEY_CURRENT_USER/Software/DivXNetworks/DivX/",
                                                         L"MoviesDirectory"));
        if (!movies.IsEmpty()) {
            NormalizePath(movies, 0, 1);
            const TStrW parent = GetParentFolder(movies);
            if (!parent.IsEmpty() && IsExistingFolder(parent))
                path = parent + L"DivX Player/" + L"DivX Player.exe";
        }
        if (!IsExistingFile(path))
            DebugTrace(L"CTraceDivXPlayer: Exe path not found in HKCU");
    }
    return IsExistingFile(path) ? path : TStrW();
}

int CTraceDivXPlayerMRU::Erase()
{
    CEraseSteps steps;
    const TStrW folder = GetApplicationFolder();
    if (!folder.IsEmpty())
        steps.Note(EraseFile(folder + L"DivXPlayer2.dbf"));
    return steps.Result();
}

TStrW CTraceBabylon::GetApplicationPath()
{
    return AbsoluteOrEmpty(FindExePath(L"babylon.exe", nullptr));
}

int CTraceBabylonHistory::Erase()
{
    CEraseSteps steps;
    const TStrW local = BabylonDataFolder();
    if (!local.IsEmpty())
        steps.Note(EraseFolder(local + L"Babylon/history/", 0));
    // a missing value answers as a failure too: the executor logs each failure
    (void)EraseRegistryValue(L"HKEY_CURRENT_USER/Software/Babylon/Babylon Client/", L"Info");
    return steps.Result();
}

int CTraceBabylonTemp::Erase()
{
    CEraseSteps steps;
    const TStrW temp = TempFolder();
    if (!temp.IsEmpty()) {
        steps.Note(EraseFolder(temp + L"Babylon/", 0));
        steps.Note(EraseFile(temp + L"cnv11.tmp"));
    }
    return steps.Result();
}

int CTraceBabylonLog::Erase()
{
    CEraseSteps steps;
    const TStrW local = BabylonDataFolder();
    if (!local.IsEmpty())
        steps.Note(EraseFile(local + L"Babylon/log_file.txt"));
    return steps.Result();
}

int CTraceeBayToolBarHistory::Erase()
{
    CEraseSteps steps;
    // the Windows user name is one folder level below the toolbar's folder
    const TStrW folder = AbsoluteOrEmpty(GetRegistryFolder(L"HKEY_LOCAL_MACHINE/SOFTWARE/eBayToolbar/", L"InstallPath"));
    TStrW user;
    if (JoinOutsideName(folder, GetCurrentUserName(), &user) == RESULT_SUCCESS)
        steps.Note(EraseFile(user + L"/eBayHistory.fmp"));
    return steps.Result();
}

int CTraceeBayToolBarLog::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseFile(L"c:/eBay.log"));
    return steps.Result();
}

int CTraceGmxToolbarSearchHistory::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseRegistryKey(TStrW(kGmx) + L"Historycombo1/"));
    return steps.Result();
}

int CTraceGmxToolbarUserData::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseRegistryKey(TStrW(kGmx) + L"Login/"));
    steps.Note(EraseRegistryKey(TStrW(kGmx) + L"UserParams/"));
    return steps.Result();
}

BOOL CTraceGoogle::IsInstalled()
{
    const TStrW path = AbsoluteOrEmpty(FindExePath(L"googletoolbar1.dll", L"{2318C2B1-4965-11d4-9B18-009027A5CD4F}"));
    return !path.IsEmpty() && IsExistingFile(path) ? TRUE : FALSE;
}

int CTraceGoogleHistory::Erase()
{
    CEraseSteps steps;
    TArray<TStrW> names;
    (void)FindRegistryKeys(kNavClient, names, 0); // the count is the list's
    for (const TStrW& name : names) {
        TStrW key;
        if (JoinOutsideName(TStrW(kNavClient) + L"/", name, &key) == RESULT_SUCCESS)
            steps.Note(EraseRegistryKey(key + L"/History"));
    }
    return steps.Result();
}

} // namespace Velmorak
