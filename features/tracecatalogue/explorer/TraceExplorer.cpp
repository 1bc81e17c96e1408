// The traces of the groups "Explorer", "WordPad" and "MSPaint". The key paths are written as the
// executor receives them; its normaliser accepts both separators.
#include "features/tracecatalogue/explorer/TraceExplorer.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "core/base/Result.h"
#include "core/registry/UserFolders.h"
#include "core/system/WindowsVersion.h"

namespace Velmorak {

namespace {

// The 9x family must restart, the NT family log on again, before Explorer drops the list it
// holds in memory.
int RestartResult()
{
    return (GetWindowsVersion() & 0x10000) ? RESULT_NEED_REBOOT : RESULT_NEED_RELOGIN;
}

} // namespace

void CTraceGroupExplorer::CreateTraces()
{
    AddTrace(new CTraceExplorerRecentlyUsedDocuments);
    AddTrace(new CTraceExplorerRecentlySearchedFiles);
    AddTrace(new CTraceExplorerRecentlyRunFiles);
    AddTrace(new CTraceExplorerRecentlyRunAppsStartMenu);
    AddTrace(new CTraceExplorerOpenSaveMRU);
    AddTrace(new CTraceExplorerNetworkMapMRU);
}

void CTraceGroupWordPad::CreateTraces()
{
    AddTrace(new CTraceWordPadMRU);
}

void CTraceGroupMSPaint::CreateTraces()
{
    AddTrace(new CTraceMSPaintMRU);
}

int CTraceExplorerRecentlyUsedDocuments::Erase()
{
    CEraseSteps steps;
    steps.Note(
        EraseRegistryKey(L"HKEY_CURRENT_USER/Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs"));
    const TStrW recent = GetUserRecentDocumentsDir();
    if (!recent.IsEmpty())
        steps.Note(EraseFolder(recent, 1)); // the shortcuts go, the folder stays
    return steps.Result();
}

int CTraceExplorerRecentlySearchedFiles::Erase()
{
    CEraseSteps steps;
    for (const wchar_t* key : {
             L"HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Explorer "
             L"Bars\\{C4EE31F3-4768-11D2-BE5C-00A0C9A83DA1}\\FilesNamedMRU",
             L"HKEY_CURRENT_USER\\Software\\Microsoft\\Search Assistant\\ACMru",
             L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU",
             L"HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Explorer "
             L"Bars\\{C4EE31F3-4768-11D2-BE5C-00A0C9A83DA1}\\ContainingTextMRU",
         })
        steps.Note(EraseRegistryKey(key)); // a list never kept is no failure
    return steps.Result();
}

int CTraceExplorerRecentlyRunFiles::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseRegistryKey(L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU"));
    steps.Note(RestartResult()); // done, but Explorer keeps the list until then
    return steps.Result();
}

BOOL CTraceExplorerRecentlyRunAppsStartMenu::IsInstalled()
{
    return GetWindowsVersion() > 0x2003B ? TRUE : FALSE;
}

int CTraceExplorerRecentlyRunAppsStartMenu::Erase()
{
    CEraseSteps steps;
    steps.Note(
        EraseRegistryKey(L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist"));
    steps.Note(RestartResult()); // done, but Explorer keeps the list until then
    return steps.Result();
}

int CTraceExplorerOpenSaveMRU::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseRegistryKey(
        L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU"));
    return steps.Result();
}

int CTraceExplorerNetworkMapMRU::Erase()
{
    CEraseSteps steps;
    steps.Note(EraseRegistryKey(
        L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Map Network Drive MRU"));
    const TStrW nethood = GetUserNethoodDir();
    if (!nethood.IsEmpty())
        steps.Note(EraseFolder(nethood, 1)); // its files go, the folder stays
    return steps.Result();
}

int CTraceWordPadMRU::Erase()
{
    const int result = EraseRegistryKey(
        L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad\\Recent File List");
    return result == RESULT_SUCCESS ? RESULT_SUCCESS : RESULT_ERROR;
}

int CTraceMSPaintMRU::Erase()
{
    CEraseSteps steps;
    steps.Note(
        EraseRegistryKey(L"HKEY_CURRENT_USER/Software/Microsoft/Windows/CurrentVersion/Applets/Paint/Recent File List"));
    return steps.Result();
}

} // namespace Velmorak
