// The traces of the file-sharing and download-manager groups.
#include "features/tracecatalogue/filesharing/TraceFileSharing.h"
#include "core/files/IniFile.h"
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"

namespace Velmorak {

namespace {

const wchar_t kAresTransfers[] = L"___ARESTRA___*";
const wchar_t kSpeedBitMachine[] = L"HKEY_LOCAL_MACHINE/SOFTWARE/SpeedBit/Download Accelerator/";
const wchar_t kGetRightUser[] = L"HKEY_CURRENT_USER/Software/Headlight/GetRight/";

// The file below the program folder, or empty when there is no program folder.
TStrW InFolder(const TStrW& folder, const wchar_t* name)
{
    return folder.IsEmpty() ? TStrW() : folder + name;
}

} // namespace

void CTraceGroupAresGalaxy::CreateTraces()
{
    AddTrace(new CTraceAresGalaxySearchHistory);
    AddTrace(new CTraceAresGalaxyDownloads);
    AddTrace(new CTraceAresGalaxyTransfer);
}

void CTraceGroupAzureus::CreateTraces()
{
    AddTrace(new CTraceAzureusStatistics);
}

void CTraceGroupBitTorrentPlusPlus::CreateTraces()
{
    AddTrace(new CTraceBitTorrentPlusPlusHistory);
    AddTrace(new CTraceBitTorrentPlusPlusUncompletedDownloads);
    AddTrace(new CTraceBitTorrentPlusPlusDownloads);
}

void CTraceGroupDownLoadAcceleratorPlus::CreateTraces()
{
    AddTrace(new CTraceDownloadAcceleratorPlusLog);
    AddTrace(new CTraceDownloadAcceleratorPlusDownloadMRU);
    AddTrace(new CTraceDownloadAcceleratorPlusTemp);
    AddTrace(new CTraceDownloadAcceleratorPlusListDownloadFolders);
    AddTrace(new CTraceDownloadAcceleratorPlusLastUrl);
}

void CTraceGroupeMule::CreateTraces()
{
    AddTrace(new CTraceeMuleSearchHistory);
    AddTrace(new CTraceeMuleStatistics);
    AddTrace(new CTraceeMuleDownloads);
    AddTrace(new CTraceeMuleUncompleteDownloads);
}

void CTraceGroupGetRight::CreateTraces()
{
    AddTrace(new CTraceGetRightHistory);
    AddTrace(new CTraceGetRightCookies);
}

TStrW CTraceAresGalaxy::GetApplicationPath()
{
    return AbsoluteOrEmpty(FindExePath(L"ares.exe", L"ares"));
}

TStrW CTraceAresGalaxy::GetSharedFolder()
{
    return InFolder(GetApplicationFolder(), L"My Shared Folder/");
}

int CTraceAresGalaxySearchHistory::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseRegistryKey(L"HKEY_CURRENT_USER/Software/Ares/Search.History/"));
    return steps.Result();
}

int CTraceAresGalaxyDownloads::Erase()
{
    CEraseSteps steps;
    // the entries of unfinished transfers belong to the Transfer trace
    TArray<TStrW> transfers;
    transfers.Add(TStrW(kAresTransfers));
    steps.Note(EraseFolderEntries(this, GetSharedFolder(), L"*.*", transfers));
    return steps.Result();
}

int CTraceAresGalaxyTransfer::Erase()
{
    return EraseMatching(*this, GetSharedFolder(), kAresTransfers, 0);
}

TStrW CTraceAzureus::GetApplicationPath()
{
    return AbsoluteOrEmpty(FindExePath(L"azureus.exe", L"Azureus"));
}

int CTraceAzureusStatistics::Erase()
{
    CEraseSteps steps;
    const TStrW appData = AbsoluteOrEmpty(MakeSlashDirectoryPath(GetUserApplicationDataDir()));
    if (!appData.IsEmpty())
        steps.Note(EraseFolder(appData + L"Azureus/azureus.statistics/", 0));
    return steps.Result();
}

TStrW CTraceBitTorrentPlusPlus::GetApplicationPath()
{
    // an empty answer is asked again: the program may be installed while the catalogue lives
    if (m_applicationPath.IsEmpty())
        m_applicationPath = AbsoluteOrEmpty(FindExePath(L"bt++.exe", L"BitTorrent++"));
    return m_applicationPath;
}

int CTraceBitTorrentPlusPlus::WipeProgramSubfolder(const wchar_t* name)
{
    CEraseSteps steps;
    const TStrW folder = InFolder(GetApplicationFolder(), name);
    if (!folder.IsEmpty())
        steps.Note(EraseFolder(folder, 1));
    return steps.Result();
}

TStrW CTraceDownloadAcceleratorPlus::GetApplicationPath()
{
    return AbsoluteOrEmpty(GetRegistryPathValue(L"HKEY_LOCAL_MACHINE/Software/SpeedBit/Download Accelerator/",
                                                L"Exelocation"));
}

int CTraceDownloadAcceleratorPlusLog::Erase()
{
    return EraseMatching(*this, GetApplicationFolder(), L"*.log", 0);
}

int CTraceDownloadAcceleratorPlusDownloadMRU::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseRegistryKey(L"HKEY_LOCAL_MACHINE/SOFTWARE/SpeedBit/Download Accelerator/FileList/"));
    steps.Note(EraseRegistryKey(L"HKEY_CURRENT_USER/SOFTWARE/SpeedBit/Download Accelerator/HistoryCombo/"));
    // a missing value answers as a failure too: the executor logs each failure
    (void)EraseRegistryValue(kSpeedBitMachine, L"HistoryCImported");
    return steps.Result();
}

int CTraceDownloadAcceleratorPlusTemp::Erase()
{
    CEraseSteps steps;
    // the executor refuses an empty, relative or protected folder (a drive root, the profile)
    steps.Note(EraseFolder(GetRegistryPathValue(kSpeedBitMachine, L"TempDirectory"), 0));
    return steps.Result();
}

int CTraceDownloadAcceleratorPlusListDownloadFolders::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseRegistryKey(L"HKEY_LOCAL_MACHINE/Software/SpeedBit/Download Accelerator/Category/"));
    return steps.Result();
}

int CTraceDownloadAcceleratorPlusLastUrl::Erase()
{
    // a missing value answers as a failure too: the executor logs each failure
    (void)EraseRegistryValue(L"HKEY_LOCAL_MACHINE/Software/SpeedBit/Download Accelerator/NoTrigger/", L"LastURL");
    return 0;
}

TStrW CTraceeMule::GetApplicationPath()
{
    return AbsoluteOrEmpty(FindExePath(L"emule.exe", L"emule"));
}

TStrW CTraceeMule::GetSettingsFile()
{
    return InFolder(GetApplicationFolder(), L"config/preferences.ini");
}

TStrW CTraceeMule::GetSettingsFolder(const wchar_t* key)
{
    const TStrW file = GetSettingsFile();
    if (file.IsEmpty())
        return TStrW();
    TStrW folder = CIniFile(file).GetString(L"eMule", key);
    if (!folder.IsEmpty())
        NormalizePath(folder, 0, 1);
    return folder;
}

int CTraceeMuleSearchHistory::Erase()
{
    CEraseSteps steps;
    const TStrW folder = GetApplicationFolder();
    if (!folder.IsEmpty())
        steps.Note(EraseFile(folder + L"config/AC_SearchStrings.dat"));
    return steps.Result();
}

int CTraceeMuleStatistics::Erase()
{
    CEraseSteps steps;
    // without a program the name is empty (the profile functions would fall back to a file in
    // the Windows folder); a missing file has nothing to remove and is not created
    const TStrW file = GetSettingsFile();
    if (!file.IsEmpty() && IsExistingFile(file))
        steps.Note(SetIniStringValue(file, L"Statistics", nullptr, nullptr));
    return steps.Result();
}

int CTraceeMuleDownloads::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseFolder(GetSettingsFolder(L"IncomingDir"), 1));
    return steps.Result();
}

int CTraceeMuleUncompleteDownloads::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseFolder(GetSettingsFolder(L"TempDir"), 1));
    const TStrW folder = GetApplicationFolder();
    if (!folder.IsEmpty()) {
        steps.Note(EraseFile(folder + L"downloads.txt"));
        steps.Note(EraseFile(folder + L"downloads.bak"));
    }
    return steps.Result();
}

TStrW CTraceGetRight::GetApplicationPath()
{
    const TStrW found = AbsoluteOrEmpty(FindExePath(L"getright.exe", nullptr));
    if (IsExistingFile(found))
        return found;
    // the program file need not exist: the installed test then answers no
    const TStrW folder = AbsoluteOrEmpty(GetRegistryFolder(L"HKEY_LOCAL_MACHINE/SOFTWARE/Headlight/GetRight/",
                                                           L"Installdir"));
    return InFolder(folder, L"getright.exe");
}

int CTraceGetRightHistory::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseRegistryKey((TStrW(kGetRightUser) + L"TypedURLs/")));
    steps.Note(EraseRegistryKey((TStrW(kGetRightUser) + L"MRU/")));
    const TStrW folder = GetApplicationFolder();
    if (!folder.IsEmpty())
        steps.Note(EraseFile(folder + L"GetRight.hst"));
    return steps.Result();
}

int CTraceGetRightCookies::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseRegistryKey((TStrW(kGetRightUser) + L"CookieWebForm/")));
    return steps.Result();
}

} // namespace Velmorak
