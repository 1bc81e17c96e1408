// The traces of the groups "Explorer", "WordPad" and "MSPaint". The key paths are written as the
// executor receives them; its normaliser accepts both separators.
#include "features/tracecatalogue/explorer/TraceExplorer.h"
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
    (void)EraseRegistryKey(L"HKEY_CURRENT_USER/Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RecentDocs");
    const TStrW recent = GetUserRecentDocumentsDir();
    if (!recent.IsEmpty())
        (void)EraseFolder(recent, 1); // the shortcuts go, the folder stays
    return RESULT_SUCCESS;
}

int CTraceExplorerRecentlySearchedFiles::Erase()
{
    for (const wchar_t* key : {
             L"HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Explorer "
             L"Bars\\{C4EE31F3-4768-11D2-BE5C-00A0C9A83DA1}\\FilesNamedMRU",
             L"HKEY_CURRENT_USER\\Software\\Microsoft\\Search Assistant\\ACMru",
             L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Doc Find Spec MRU",
             L"HKEY_CURRENT_USER\\Software\\Microsoft\\Internet Explorer\\Explorer "
             L"Bars\\{C4EE31F3-4768-11D2-BE5C-00A0C9A83DA1}\\ContainingTextMRU",
         })
        (void)EraseRegistryKey(key); // a list never kept is no failure
    return RESULT_SUCCESS;
}

int CTraceExplorerRecentlyRunFiles::Erase()
{
    (void)EraseRegistryKey(L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\RunMRU");
    return RestartResult();
}

BOOL CTraceExplorerRecentlyRunAppsStartMenu::IsInstalled()
{
    return GetWindowsVersion() > 0x2003B ? TRUE : FALSE;
}

int CTraceExplorerRecentlyRunAppsStartMenu::Erase()
{
    (void)EraseRegistryKey(L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\UserAssist");
    return RestartResult();
}

int CTraceExplorerOpenSaveMRU::Erase()
{
    (void)EraseRegistryKey(
        L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\ComDlg32\\OpenSaveMRU");
    return RESULT_SUCCESS;
}

int CTraceExplorerNetworkMapMRU::Erase()
{
    (void)EraseRegistryKey(
        L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Explorer\\Map Network Drive MRU");
    const TStrW nethood = GetUserNethoodDir();
    if (!nethood.IsEmpty())
        (void)EraseFolder(nethood, 1); // its files go, the folder stays
    return RESULT_SUCCESS;
}

int CTraceWordPadMRU::Erase()
{
    const int result = EraseRegistryKey(
        L"HKEY_CURRENT_USER\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad\\Recent File List");
    return result == RESULT_SUCCESS ? RESULT_SUCCESS : RESULT_ERROR;
}

int CTraceMSPaintMRU::Erase()
{
    (void)EraseRegistryKey(L"HKEY_CURRENT_USER/Software/Microsoft/Windows/CurrentVersion/Applets/Paint/Recent File List");
    return RESULT_SUCCESS;
}

} // namespace Velmorak
