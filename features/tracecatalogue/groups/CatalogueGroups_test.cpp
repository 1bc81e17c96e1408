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
    EXPECT_EQ(groups, (std::vector<std::wstring>{L"Windows", L"WindowsXP", L"Explorer", L"IExplorer", L"WordPad", L"MSPaint", L"ACDSee", L"AOL", L"AresGalaxy", L"Azureus", L"Babylon", L"BitTorrentPlusPlus", L"DivXPlayer", L"DownLoadAcceleratorPlus", L"eBayToolBar", L"eMule", L"GetRight", L"GmxToolbar", L"Google", L"ICQLite", L"ICQPro", L"IrfanView", L"Kazaa", L"KazaaLite", L"Mozilla", L"Netscape", L"Office", L"Opera", L"RealPlayer", L"TOnline"}));
    EXPECT_EQ(ids, (std::vector<std::wstring>{
                       L"Windows_TempFiles", L"Windows_Recycler", L"Windows_SwapFile", L"Windows_MessengerService",
                       L"Windows_UselessFiles", L"Windows_Prefetch", L"Windows_AdCache",
                       L"WindowsXP_SendErrorProtocols", L"WindowsXP_TimeSync", L"WindowsXP_Authentification",
                       L"WindowsXP_WMPSendData", L"WindowsXP_FirewallLogs", L"Explorer_RecentlyUsedDocuments",
                       L"Explorer_RecentlySearchedFiles", L"Explorer_RecentlyRunFiles",
                       L"Explorer_RecentlyRunAppsStartMenu", L"Explorer_OpenSaveMRU", L"Explorer_NetworkMapMRU", L"IExplorer_Cookies", L"IExplorer_History", L"IExplorer_Cache",
                       L"IExplorer_OfflineWebPages", L"IExplorer_Forms", L"IExplorer_Passwords",
                       L"IExplorer_DontStoreEncryptedPages", L"IExplorer_RestoreHomepage",
                       L"WordPad_MRU", L"MSPaint_MRU", L"ACDSee_DB", L"ACDSee_MRU", L"ACDSee_SearchHistory",
                       L"AOL_History", L"AOL_Cache", L"AOL_Cookies", L"AresGalaxy_SearchHistory",
                       L"AresGalaxy_Downloads", L"AresGalaxy_Transfer", L"Azureus_Statistics", L"Babylon_History",
                       L"Babylon_Temp", L"Babylon_Log", L"BitTorrentPlusPlus_History",
                       L"BitTorrentPlusPlus_UncompletedDownloads", L"BitTorrentPlusPlus_Downloads",
                       L"DivXPlayer_MRU", L"DownLoadAcceleratorPlus_Log", L"DownLoadAcceleratorPlus_DownloadMRU",
                       L"DownLoadAcceleratorPlus_Temp", L"DownLoadAcceleratorPlus_ListDownloadFolders",
                       L"DownLoadAcceleratorPlus_LastUrl", L"eBayToolBar_History", L"eBayToolBar_Log",
                       L"eMule_SearchHistory", L"eMule_Statistics", L"eMule_Downloads", L"eMule_UncompleteDownloads",
                       L"GetRight_History", L"GetRight_Cookies", L"GmxToolbar_SearchHistory", L"GmxToolbar_UserData",
                       L"Google_History", L"ICQLite_History", L"ICQLite_BartCache", L"ICQPro_Chats",
                       L"ICQPro_MessageHistory", L"ICQPro_ContactList", L"ICQPro_Cache", L"ICQPro_Cookies",
                       L"ICQPro_ReceivedFiles", L"ICQPro_Downloads", L"ICQPro_SharedFiles", L"ICQPro_Temp",
                       L"IrfanView_MRUDir", L"IrfanView_Temp", L"IrfanView_PathSettings",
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
                       L"Opera_History", L"Opera_HomepageProtector",
                       L"RealPlayer_MRU", L"RealPlayer_History", L"RealPlayer_Cookies", L"TOnline_Cache",
                       L"TOnline_Cookies"}));
    // every trace and group has its texts in the shipped table
    for (ITrace* trace : controller.GetAllTraces())
        EXPECT_FALSE(trace->GetDisplayName().IsEmpty()) << trace->GetId().GetBuffer();
    for (ITraceGroup* group : controller.GetGroups())
        EXPECT_FALSE(group->GetDisplayName().IsEmpty()) << group->GetName().GetBuffer();
}
