// The two presets a new user finds: the Windows traces and the browser traces. Both write the
// same ids in the same order, so the stored keys read alike whatever the catalogue holds; an id
// without a trace stays in the preset and has no effect.
#include "core/registry/Registry.h"
#include "core/resources/StringTable.h"
#include "features/tracedestructor/feature/FeatureTraceDestructor.h"
#include <cwchar>

namespace Velmorak {

namespace {

enum : int { IN_WINDOWS = 1, IN_BROWSERS = 2 };

struct CPresetValue {
    const wchar_t* id;
    int presets;
};

const CPresetValue kValues[] = {
    {L"Windows_TempFiles", 1}, {L"Windows_Recycler", 1}, {L"Windows_SwapFile", 0}, {L"Windows_MessengerService", 1},
    {L"Windows_UselessFiles", 1}, {L"Windows_Prefetch", 1}, {L"Windows_AdCache", 1},
    {L"WindowsXP_SendErrorProtocols", 0}, {L"WindowsXP_TimeSync", 0}, {L"WindowsXP_Authentification", 0},
    {L"WindowsXP_WMPSendData", 0}, {L"WindowsXP_FirewallLogs", 1}, {L"Explorer_RecentlyUsedDocuments", 0},
    {L"Explorer_RecentlySearchedFiles", 0}, {L"Explorer_RecentlyRunFiles", 0},
    {L"Explorer_RecentlyRunAppsStartMenu", 0}, {L"Explorer_OpenSaveMRU", 0}, {L"Explorer_NetworkMapMRU", 0},
    {L"IExplorer_Cookies", 2}, {L"IExplorer_History", 2}, {L"IExplorer_Cache", 2}, {L"IExplorer_OfflineWebPages", 2},
    {L"IExplorer_Forms", 2}, {L"IExplorer_Passwords", 2}, {L"IExplorer_DontStoreEncryptedPages", 2},
    {L"IExplorer_RestoreHomepage", 0}, {L"WordPad_MRU", 0}, {L"MSPaint_MRU", 0}, {L"ACDSee_DB", 0},
    {L"ACDSee_MRU", 0}, {L"ACDSee_SearchHistory", 0}, {L"AOL_History", 0}, {L"AOL_Cache", 0}, {L"AOL_Cookies", 0},
    {L"AresGalaxy_SearchHistory", 0}, {L"AresGalaxy_Downloads", 0}, {L"AresGalaxy_Transfer", 0},
    {L"Azureus_Statistics", 0}, {L"Babylon_History", 0}, {L"Babylon_Temp", 0}, {L"Babylon_Log", 0},
    {L"BitTorrentPlusPlus_History", 0}, {L"BitTorrentPlusPlus_UncompletedDownloads", 0},
    {L"BitTorrentPlusPlus_Downloads", 0}, {L"DivXPlayer_MRU", 0}, {L"DownLoadAcceleratorPlus_Log", 0},
    {L"DownLoadAcceleratorPlus_DownloadMRU", 0}, {L"DownLoadAcceleratorPlus_Temp", 0},
    {L"DownLoadAcceleratorPlus_ListDownloadFolders", 0}, {L"DownLoadAcceleratorPlus_LastUrl", 0},
    {L"eBayToolBar_History", 2}, {L"eBayToolBar_Log", 2}, {L"eMule_SearchHistory", 0}, {L"eMule_Statistics", 0},
    {L"eMule_Downloads", 0}, {L"eMule_UncompleteDownloads", 0}, {L"GetRight_History", 0}, {L"GetRight_Cookies", 0},
    {L"GmxToolbar_SearchHistory", 0}, {L"GmxToolbar_UserData", 0}, {L"Google_History", 2}, {L"ICQLite_History", 0},
    {L"ICQLite_BartCache", 0}, {L"ICQPro_Chats", 0}, {L"ICQPro_MessageHistory", 0}, {L"ICQPro_ContactList", 0},
    {L"ICQPro_Cache", 0}, {L"ICQPro_Cookies", 0}, {L"ICQPro_ReceivedFiles", 0}, {L"ICQPro_Downloads", 0},
    {L"ICQPro_SharedFiles", 0}, {L"ICQPro_Temp", 0}, {L"IrfanView_MRUDir", 0}, {L"IrfanView_Temp", 0},
    {L"IrfanView_PathSettings", 0}, {L"Kazaa_SearchField", 0}, {L"Kazaa_DownloadedFiles", 0},
    {L"Kazaa_PlayLists", 0}, {L"Kazaa_UselessFiles", 0}, {L"Kazaa_Cache", 0}, {L"Kazaa_Cookies", 0},
    {L"Kazaa_History", 0}, {L"KazaaLite_SearchField", 0}, {L"KazaaLite_DownloadedFiles", 0},
    {L"KazaaLite_PlayLists", 0}, {L"KazaaLite_Cache", 0}, {L"KazaaLite_Cookies", 0}, {L"KazaaLite_History", 0},
    {L"Mozilla_Cache", 2}, {L"Mozilla_Cookies", 2}, {L"Mozilla_History", 2}, {L"Mozilla_MRUDownload", 2},
    {L"Mozilla_HomepageProtector", 0}, {L"Mozilla_Bookmarks", 0}, {L"Mozilla_SavedPasswords", 2},
    {L"Netscape_Cache", 2}, {L"Netscape_Cookies", 2}, {L"Netscape_History", 2}, {L"Netscape_MRUDownload", 2},
    {L"Netscape_HomepageProtector", 0}, {L"Netscape_Bookmarks", 0}, {L"Netscape_SavedPasswords", 2},
    {L"Netscape_Temp", 2}, {L"Office_WordMRU", 0}, {L"Office_ExcelMRU", 0}, {L"Office_PowerPointMRU", 0},
    {L"Office_AccessMRU", 0}, {L"Office_OutlookTempAttachments", 0}, {L"Office_OutlookMRUSearches", 0},
    {L"Opera_Cache", 2}, {L"Opera_Cookies", 2}, {L"Opera_History", 2}, {L"Opera_HomepageProtector", 0},
    {L"OverNet_Log", 0}, {L"PowerArchiver_MRU", 0}, {L"PowerArchiver_MRUFolders", 0},
    {L"PowerArchiver_TempFiles", 0}, {L"Putty_Log", 0}, {L"QuickTimePlayer_MRU", 0}, {L"RealPlayer_MRU", 0},
    {L"RealPlayer_History", 0}, {L"RealPlayer_Cookies", 0}, {L"TOnline_Cache", 0}, {L"TOnline_Cookies", 0},
    {L"TOnline_History", 0}, {L"Trillian_Log", 0}, {L"Trillian_Cache", 0}, {L"Trillian_Temp", 0},
    {L"Trillian_Downloads", 0}, {L"Trillian_AimIcqContactCache", 0}, {L"Trillian_MsnContactCache", 0},
    {L"Trillian_YahooContactCache", 0}, {L"Trillian_BuddyList", 0}, {L"Trillian_BuddyIcons", 0},
    {L"Trillian_ProfilesInfo", 0}, {L"WarezP2P_Log", 0}, {L"WarezP2P_Temp", 0}, {L"WarezP2P_SearchHistory", 0},
    {L"WarezP2P_History", 0}, {L"Winamp_Playlist", 0}, {L"Winamp_LastVisited", 0}, {L"Winamp_History", 0},
    {L"Winamp_LastScannedFolder", 0}, {L"WinMX_Log", 0}, {L"Winrar_MRU", 0}, {L"Winrar_MRUExtractDir", 0},
    {L"Winzip_ArchivesMRU", 0}, {L"Winzip_ExtractDirsMRU", 0}, {L"Winzip_LogFile", 0}, {L"YahooMessenger_Log", 0},
    {L"YahooMessenger_Archive", 0}, {L"YahooMessenger_SentReceived", 0}, {L"YahooMessenger_Temp", 0},
    {L"YahooMessenger_LastChat", 0}, {L"YahooMessenger_ProfileData", 0}, {L"AdobeAcrobatReader_RecentFiles", 0},
    {L"AdobeAcrobatReader_TempFiles", 0}, {L"AdobePhotoshopAlbum2SE_RecentFiles", 0},
    {L"AdobePhotoshopAlbum2SE_CatalogedFiles", 0}, {L"AOLInstantMessenger_TempFiles", 0},
    {L"AOLInstantMessenger_UrlCache", 0}, {L"AOLInstantMessenger_DownloadedFiles", 0},
    {L"AOLInstantMessenger_UploadedFiles", 0}, {L"AOLInstantMessenger_QuicklaunchLink", 0},
    {L"AOLInstantMessenger_SendToLinks", 0}, {L"Firefox_Cache", 2}, {L"Firefox_History", 2},
    {L"Firefox_RecentDownloads", 2}, {L"Firefox_Bookmarks", 0}, {L"Firefox_Cookies", 2}, {L"Firefox_FormHistory", 2},
    {L"Firefox_SavedPasswords", 2}, {L"GoogleDesktopSearch_SearchIndex", 0}, {L"GoogleDesktopSearch_History", 0},
    {L"Miranda_TempFiles", 0}, {L"MSNExplorer_TempFiles", 0}, {L"MSNExplorer_Cookies", 0},
    {L"MSNExplorer_History", 0}, {L"MSNExplorer_ApplicationData", 0}, {L"MSNMessenger_TempFiles", 0},
    {L"MSNMessenger_LogFiles", 0}, {L"MSNToolbar_LogFiles", 0}, {L"MSNToolbar_TempFiles", 0},
    {L"MSNToolbar_ApplicationData", 0}, {L"Shareaza_RecentSearches", 0}, {L"Shareaza_TorrentFiles", 0},
    {L"Shareaza_IncompleteFiles", 0}, {L"Shareaza_CollectionFiles", 0}, {L"WebDeToolbar_RecentSearches", 0},
    {L"WindowsMediaPlayer_MRU", 0}, {L"WindowsMediaPlayer_History", 0}, {L"WindowsMediaPlayer_TempFiles", 0},
    {L"WindowsMediaPlayer_Cookies", 0}, {L"WindowsMediaPlayer_CurrentDatabase", 0},
    {L"WindowsMediaPlayer_LastScannedFolder", 0}, {L"ZoneAlarmPro_Log", 0},
};

} // namespace

void WriteBuiltInPreset(const CConfig& configuration, const wchar_t* nameKey)
{
    const int preset = !wcscmp(nameKey, L"IDS_TRACEDESTRUCTOR_PRESETNAME_WINDOWSTRACES") ? IN_WINDOWS : IN_BROWSERS;
    TStrW path = configuration.GetPath();
    if (!path.IsEmpty() && path.Right(1).Compare(L"/") != 0 && path.Right(1).Compare(L"\\") != 0)
        path += L"/";
    path += L"TraceDestructor/Presets/";
    path += LoadStringTableText(nameKey);
    // the key exists even when no value can be written; failures are not reported
    (void)RegistryCreateKey(HKEY_CURRENT_USER, path, nullptr);
    for (const CPresetValue& value : kValues)
        // not reported, as above: a value not written reads as off
        (void)RegistryWriteDWORD(HKEY_CURRENT_USER, path, value.id, (value.presets & preset) ? 1 : 0);
}

} // namespace Velmorak
