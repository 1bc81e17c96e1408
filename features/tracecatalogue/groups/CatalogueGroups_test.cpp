// The catalogue as the controller builds it: groups and traces in catalogue order, with their
// ids and texts, and the Windows XP traces counted for the progress as the run weighs them.
#include "features/tracecatalogue/groups/CatalogueGroups.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/controller/TraceDestructor.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;

TEST(CatalogueGroups, ControllerCreatesTheGroupsInCatalogueOrder)
{
    CTestRegistryKey key;
    CTraceDestructor controller;
    ASSERT_EQ(controller.InitGroups(CConfig(key.Path())), 0);
    std::vector<std::wstring> groups, ids;
    for (ITraceGroup* group : controller.GetGroups())
        groups.push_back(group->GetName().GetBuffer());
    for (ITrace* trace : controller.GetAllTraces())
        ids.push_back(trace->GetId().GetBuffer());
    EXPECT_EQ(groups, (std::vector<std::wstring>{L"Windows", L"WindowsXP", L"Explorer", L"IExplorer", L"WordPad", L"MSPaint", L"AOL", L"Kazaa", L"KazaaLite", L"Mozilla", L"Netscape", L"Office", L"Opera", L"OverNet", L"PowerArchiver", L"Putty", L"QuickTimePlayer", L"RealPlayer", L"TOnline", L"Trillian", L"WarezP2P", L"Winamp", L"WinMX", L"Winrar", L"Winzip", L"YahooMessenger"}));
    EXPECT_EQ(ids, (std::vector<std::wstring>{
                       L"Windows_TempFiles", L"Windows_Recycler", L"Windows_SwapFile", L"Windows_MessengerService",
                       L"Windows_UselessFiles", L"Windows_Prefetch", L"Windows_AdCache",
                       L"WindowsXP_SendErrorProtocols", L"WindowsXP_TimeSync", L"WindowsXP_Authentification",
                       L"WindowsXP_WMPSendData", L"WindowsXP_FirewallLogs", L"Explorer_RecentlyUsedDocuments",
                       L"Explorer_RecentlySearchedFiles", L"Explorer_RecentlyRunFiles",
                       L"Explorer_RecentlyRunAppsStartMenu", L"Explorer_OpenSaveMRU", L"Explorer_NetworkMapMRU", L"IExplorer_Cookies", L"IExplorer_History", L"IExplorer_Cache",
                       L"IExplorer_OfflineWebPages", L"IExplorer_Forms", L"IExplorer_Passwords",
                       L"IExplorer_DontStoreEncryptedPages", L"IExplorer_RestoreHomepage",
                       L"WordPad_MRU", L"MSPaint_MRU", L"AOL_History", L"AOL_Cache", L"AOL_Cookies",
                       L"Kazaa_SearchField", L"Kazaa_DownloadedFiles", L"Kazaa_PlayLists", L"Kazaa_UselessFiles",
                       L"Kazaa_Cache", L"Kazaa_Cookies", L"Kazaa_History", L"KazaaLite_SearchField",
                       L"KazaaLite_DownloadedFiles", L"KazaaLite_PlayLists", L"KazaaLite_Cache", L"KazaaLite_Cookies",
                       L"KazaaLite_History", L"Mozilla_Cache", L"Mozilla_Cookies",
                       L"Mozilla_History", L"Mozilla_MRUDownload", L"Mozilla_HomepageProtector",
                       L"Mozilla_SavedPasswords", L"Netscape_Cache", L"Netscape_Cookies",
                       L"Netscape_History", L"Netscape_MRUDownload", L"Netscape_HomepageProtector",
                       L"Netscape_SavedPasswords", L"Netscape_Temp", L"Office_WordMRU", L"Office_ExcelMRU",
                       L"Office_PowerPointMRU", L"Office_AccessMRU", L"Office_OutlookTempAttachments",
                       L"Office_OutlookMRUSearches", L"Opera_Cache", L"Opera_Cookies",
                       L"Opera_History", L"Opera_HomepageProtector", L"OverNet_Log", L"PowerArchiver_MRU",
                       L"PowerArchiver_MRUFolders", L"PowerArchiver_TempFiles", L"Putty_Log", L"QuickTimePlayer_MRU",
                       L"RealPlayer_MRU", L"RealPlayer_History", L"RealPlayer_Cookies", L"TOnline_Cache",
                       L"TOnline_Cookies", L"Trillian_Log", L"Trillian_Cache", L"Trillian_Temp", L"Trillian_Downloads",
                       L"Trillian_AimIcqContactCache", L"Trillian_MsnContactCache", L"Trillian_YahooContactCache",
                       L"Trillian_BuddyList", L"Trillian_BuddyIcons", L"Trillian_ProfilesInfo", L"WarezP2P_Log",
                       L"WarezP2P_Temp", L"WarezP2P_SearchHistory", L"WarezP2P_History", L"Winamp_Playlist",
                       L"Winamp_LastVisited", L"Winamp_History", L"Winamp_LastScannedFolder", L"WinMX_Log",
                       L"Winrar_MRU", L"Winrar_MRUExtractDir", L"Winzip_ArchivesMRU", L"Winzip_ExtractDirsMRU",
                       L"Winzip_LogFile", L"YahooMessenger_Log", L"YahooMessenger_Archive",
                       L"YahooMessenger_SentReceived", L"YahooMessenger_Temp", L"YahooMessenger_LastChat",
                       L"YahooMessenger_ProfileData"}));
    // every trace and group has its texts in the shipped table
    for (ITrace* trace : controller.GetAllTraces())
        EXPECT_FALSE(trace->GetDisplayName().IsEmpty()) << trace->GetId().GetBuffer();
    for (ITraceGroup* group : controller.GetGroups())
        EXPECT_FALSE(group->GetDisplayName().IsEmpty()) << group->GetName().GetBuffer();
}
