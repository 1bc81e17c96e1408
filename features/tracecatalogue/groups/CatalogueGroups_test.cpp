// The catalogue as the controller builds it: groups and traces in catalogue order, with their
// ids and texts, and the Windows XP traces counted for the progress as the run weighs them.
#include "features/tracecatalogue/groups/CatalogueGroups.h"
#include "core/resources/Language.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/controller/TraceDestructor.h"
#include <gtest/gtest.h>
#include <set>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

// The complete catalogue: every group with its traces in creation order.
struct CatalogueRow {
    const wchar_t* group;
    std::vector<std::wstring> traces;
};

const std::vector<CatalogueRow>& CatalogueTable()
{
    static const std::vector<CatalogueRow> table = {
        {L"Windows", {L"TempFiles", L"Recycler", L"SwapFile", L"MessengerService", L"UselessFiles",
                 L"Prefetch", L"AdCache"}},
        {L"WindowsXP", {L"SendErrorProtocols", L"TimeSync", L"Authentification", L"WMPSendData",
                 L"FirewallLogs"}},
        {L"Explorer", {L"RecentlyUsedDocuments", L"RecentlySearchedFiles", L"RecentlyRunFiles",
                 L"RecentlyRunAppsStartMenu", L"OpenSaveMRU", L"NetworkMapMRU"}},
        {L"IExplorer", {L"Cookies", L"History", L"Cache", L"OfflineWebPages", L"Forms", L"Passwords",
                 L"DontStoreEncryptedPages", L"RestoreHomepage"}},
        {L"WordPad", {L"MRU"}},
        {L"MSPaint", {L"MRU"}},
        {L"ACDSee", {L"DB", L"MRU", L"SearchHistory"}},
        {L"AOL", {L"History", L"Cache", L"Cookies"}},
        {L"AresGalaxy", {L"SearchHistory", L"Downloads", L"Transfer"}},
        {L"Azureus", {L"Statistics"}},
        {L"Babylon", {L"History", L"Temp", L"Log"}},
        {L"BitTorrentPlusPlus", {L"History", L"UncompletedDownloads", L"Downloads"}},
        {L"DivXPlayer", {L"MRU"}},
        {L"DownLoadAcceleratorPlus", {L"Log", L"DownloadMRU", L"Temp", L"ListDownloadFolders", L"LastUrl"}},
        {L"eBayToolBar", {L"History", L"Log"}},
        {L"eMule", {L"SearchHistory", L"Statistics", L"Downloads", L"UncompleteDownloads"}},
        {L"GetRight", {L"History", L"Cookies"}},
        {L"GmxToolbar", {L"SearchHistory", L"UserData"}},
        {L"Google", {L"History"}},
        {L"ICQLite", {L"History", L"BartCache"}},
        {L"ICQPro", {L"Chats", L"MessageHistory", L"ContactList", L"Cache", L"Cookies", L"ReceivedFiles",
                 L"Downloads", L"SharedFiles", L"Temp"}},
        {L"IrfanView", {L"MRUDir", L"Temp", L"PathSettings"}},
        {L"Kazaa", {L"SearchField", L"DownloadedFiles", L"PlayLists", L"UselessFiles", L"Cache", L"Cookies",
                 L"History"}},
        {L"KazaaLite", {L"SearchField", L"DownloadedFiles", L"PlayLists", L"Cache", L"Cookies", L"History"}},
        {L"Mozilla", {L"Cache", L"Cookies", L"History", L"MRUDownload", L"HomepageProtector",
                 L"SavedPasswords"}},
        {L"Netscape", {L"Cache", L"Cookies", L"History", L"MRUDownload", L"HomepageProtector",
                 L"SavedPasswords", L"Temp"}},
        {L"Office", {L"WordMRU", L"ExcelMRU", L"PowerPointMRU", L"AccessMRU", L"OutlookTempAttachments",
                 L"OutlookMRUSearches"}},
        {L"Opera", {L"Cache", L"Cookies", L"History", L"HomepageProtector"}},
        {L"OverNet", {L"Log"}},
        {L"PowerArchiver", {L"MRU", L"MRUFolders", L"TempFiles"}},
        {L"Putty", {L"Log"}},
        {L"QuickTimePlayer", {L"MRU"}},
        {L"RealPlayer", {L"MRU", L"History", L"Cookies"}},
        {L"TOnline", {L"Cache", L"Cookies"}},
        {L"Trillian", {L"Log", L"Cache", L"Temp", L"Downloads", L"AimIcqContactCache", L"MsnContactCache",
                 L"YahooContactCache", L"BuddyList", L"BuddyIcons", L"ProfilesInfo"}},
        {L"WarezP2P", {L"Log", L"Temp", L"SearchHistory", L"History"}},
        {L"Winamp", {L"Playlist", L"LastVisited", L"History", L"LastScannedFolder"}},
        {L"WinMX", {L"Log"}},
        {L"Winrar", {L"MRU", L"MRUExtractDir"}},
        {L"Winzip", {L"ArchivesMRU", L"ExtractDirsMRU", L"LogFile"}},
        {L"YahooMessenger", {L"Log", L"Archive", L"SentReceived", L"Temp", L"LastChat", L"ProfileData"}},
    };
    return table;
}

} // namespace

TEST(CatalogueGroups, ControllerCreatesTheGroupsInCatalogueOrder)
{
    CTestRegistryKey key;
    CTraceDestructor controller;
    ASSERT_EQ(controller.InitGroups(CConfig(key.Path())), 0);
    std::vector<std::wstring> groups, ids, expectedGroups, expectedIds;
    for (ITraceGroup* group : controller.GetGroups())
        groups.push_back(group->GetName().GetBuffer());
    for (ITrace* trace : controller.GetAllTraces())
        ids.push_back(trace->GetId().GetBuffer());
    for (const CatalogueRow& row : CatalogueTable()) {
        expectedGroups.push_back(row.group);
        for (const std::wstring& trace : row.traces)
            expectedIds.push_back(std::wstring(row.group) + L"_" + trace);
    }
    EXPECT_EQ(groups, expectedGroups);
    EXPECT_EQ(ids, expectedIds);
    EXPECT_EQ(groups.size(), 41u);
    EXPECT_EQ(ids.size(), 152u);
    EXPECT_EQ(std::set<std::wstring>(ids.begin(), ids.end()).size(), ids.size());
    // every trace and group shows a name, never its key, in each language (that each shipped
    // table holds every key itself is the whole tree's text check, ProductTexts)
    for (const wchar_t* language : {L"EN", L"DE"}) {
        (void)SetCurrentLanguage(language);
        for (ITrace* trace : controller.GetAllTraces()) {
            const std::wstring name = trace->GetDisplayName().GetBuffer() ? trace->GetDisplayName().GetBuffer() : L"";
            EXPECT_TRUE(!name.empty() && name.rfind(L"IDS_", 0) != 0) << language << " " << trace->GetId().GetBuffer();
        }
        for (ITraceGroup* group : controller.GetGroups()) {
            const std::wstring name = group->GetDisplayName().GetBuffer() ? group->GetDisplayName().GetBuffer() : L"";
            EXPECT_TRUE(!name.empty() && name.rfind(L"IDS_", 0) != 0) << language << " " << group->GetName().GetBuffer();
        }
    }
    (void)SetCurrentLanguage(L"EN");
}
