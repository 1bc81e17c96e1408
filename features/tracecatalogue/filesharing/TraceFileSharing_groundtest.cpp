// Erase tests of the file-sharing and download-manager traces in a throw-away Wine prefix: each
// program registered as it registers itself (App Paths or its own key) with an empty program
// file, the data files, folders, INI files and keys its traces erase, and sentinels beside them.
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "features/tracecatalogue/filesharing/TraceFileSharing.h"
#include "features/tracecatalogue/testing/TraceChanges.h"
#include "tests/ground/Ground.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::GroundRuns;

namespace {

const wchar_t kProduct[] = L"Software/GroundFileSharing";
const std::wstring kAppPaths = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
const std::wstring kAres = L"C:/ground/Ares/";
const std::wstring kShared = kAres + L"My Shared Folder/";
const std::wstring kBt = L"C:/ground/BT/";
const std::wstring kDap = L"C:/ground/DAP/";
const std::wstring kDapTemp = L"C:/ground/DAPTemp/";
const std::wstring kEMule = L"C:/ground/eMule/";
const std::wstring kGetRight = L"C:/ground/GetRight/";
const std::wstring kSpeedBit = L"SOFTWARE\\SpeedBit\\Download Accelerator";

std::wstring AzureusData()
{
    return Text(MakeSlashDirectoryPath(GetUserApplicationDataDir())) + L"Azureus/";
}

void Register(const wchar_t* exe, const std::wstring& path)
{
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kAppPaths + exe, nullptr, Ground::Backslash(path).c_str()));
}

const char kPreferences[] = "[eMule]\r\nNick=ground\r\nIncomingDir=C:\\ground\\eMule\\Incoming\r\n"
                            "TempDir=C:\\ground\\eMule\\Temp\r\n[Statistics]\r\nTotalDownloadedBytes=5\r\n"
                            "[Other]\r\nKeep=1\r\n";

template <class GROUP>
struct CGroup : TGroupFixture<GROUP> {
    CGroup() : TGroupFixture<GROUP>(kProduct) {}
};

CWatched Watched()
{
    return CWatched{{L"C:/ground/", AzureusData()},
                    {L"HKCU\\Software\\Ares", L"HKCU\\SOFTWARE\\SpeedBit", L"HKLM\\SOFTWARE\\SpeedBit",
                     L"HKCU\\Software\\Headlight"}};
}

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    MakeEntries(L"C:/ground/", {L"", L"sentinel.txt"});
    MakeEntries(kAres, {L"", L"ares.exe", L"keep.txt", L"My Shared Folder/", L"My Shared Folder/song.mp3",
                  L"My Shared Folder/album/", L"My Shared Folder/album/track.mp3",
                  L"My Shared Folder/___ARESTRA___movie.avi", L"My Shared Folder/___ARESTRA___part/",
                  L"My Shared Folder/___ARESTRA___part/chunk"});
    Register(L"ares.exe", kAres + L"ares.exe");
    PutText(HKEY_CURRENT_USER, L"Software\\Ares\\Search.History\\audio", L"1");
    PutText(HKEY_CURRENT_USER, L"Software\\Ares", L"Keep");

    MakeEntries(L"C:/ground/Azureus/", {L"", L"azureus.exe"});
    Register(L"azureus.exe", L"C:/ground/Azureus/azureus.exe");
    MakeEntries(AzureusData(), {L"", L"azureus.config", L"azureus.statistics/", L"azureus.statistics/stats.xml"});

    MakeEntries(kBt, {L"", L"bt++.exe", L"bt++.ini", L"history/", L"history/a.torrent", L"history/old/",
                L"history/old/b.torrent", L"temp/", L"temp/c.part", L"incoming/", L"incoming/film/",
                L"incoming/film/d.avi", L"incoming/e.mp3"});
    Register(L"bt++.exe", kBt + L"bt++.exe");

    MakeEntries(kDap, {L"", L"dap.exe", L"dap.log", L"error.log", L"dap.ini", L"logs/", L"logs/old.log"});
    MakeEntries(kDapTemp, {L"", L"x.tmp", L"sub/", L"sub/y.tmp"});
    PutText(HKEY_LOCAL_MACHINE, kSpeedBit, L"Exelocation", L"\"C:\\ground\\DAP\\dap.exe\"");
    PutText(HKEY_LOCAL_MACHINE, kSpeedBit, L"TempDirectory", L"C:\\ground\\DAPTemp");
    PutText(HKEY_LOCAL_MACHINE, kSpeedBit, L"HistoryCImported");
    PutText(HKEY_LOCAL_MACHINE, kSpeedBit, L"Keep");
    PutText(HKEY_LOCAL_MACHINE, kSpeedBit + L"\\FileList", L"1");
    PutText(HKEY_LOCAL_MACHINE, kSpeedBit + L"\\Category\\Music", L"Folder");
    PutText(HKEY_LOCAL_MACHINE, kSpeedBit + L"\\NoTrigger", L"LastURL", L"http://example.com/a.zip");
    PutText(HKEY_LOCAL_MACHINE, kSpeedBit + L"\\NoTrigger", L"Keep");
    PutText(HKEY_LOCAL_MACHINE, kSpeedBit + L"\\Keep", L"Keep");
    PutText(HKEY_CURRENT_USER, kSpeedBit + L"\\HistoryCombo", L"1");
    PutText(HKEY_CURRENT_USER, kSpeedBit, L"Keep");

    MakeEntries(kEMule, {L"", L"emule.exe", L"downloads.txt", L"downloads.bak", L"downloads.keep", L"config/",
                   L"config/AC_SearchStrings.dat", L"config/AC_ServerMetURLs.dat", L"Incoming/",
                   L"Incoming/film.avi", L"Incoming/sub/", L"Incoming/sub/song.mp3", L"Temp/", L"Temp/001.part",
                   L"Temp/old/", L"Temp/old/002.part"});
    ASSERT_TRUE(Ground::WriteFile(kEMule + L"config/preferences.ini", kPreferences));
    Register(L"emule.exe", kEMule + L"emule.exe");

    MakeEntries(kGetRight, {L"", L"GetRight.hst", L"GetRight.ini"});
    PutText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Headlight\\GetRight", L"Installdir", L"C:\\ground\\GetRight");
    PutText(HKEY_CURRENT_USER, L"Software\\Headlight\\GetRight\\TypedURLs", L"url1");
    PutText(HKEY_CURRENT_USER, L"Software\\Headlight\\GetRight\\MRU", L"1");
    PutText(HKEY_CURRENT_USER, L"Software\\Headlight\\GetRight\\CookieWebForm", L"c");
    PutText(HKEY_CURRENT_USER, L"Software\\Headlight\\GetRight\\Settings", L"Keep");

    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    declared.Path(AzureusData().substr(3));
    declared.Key(L"HKCU\\Software\\GroundFileSharing");
    declared.Key(L"HKCU\\Software\\Ares");
    declared.Key(L"HKCU\\Software\\SpeedBit");
    declared.Key(L"HKCU\\Software\\Headlight");
    declared.Key(L"HKLM\\Software\\SpeedBit");
    declared.Key(L"HKLM\\Software\\Headlight");
    declared.Key(L"HKLM\\" + kAppPaths);
    ASSERT_TRUE(declared.Write());
}

TEST(GroundFileSharing, EveryProgramIsFoundWhereItRegistered)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const struct {
        const wchar_t* id;
        std::wstring path;
    } rows[] = {
        {L"AresGalaxy_Downloads", kAres + L"ares.exe"},
        {L"Azureus_Statistics", L"C:/ground/Azureus/azureus.exe"},
        {L"BitTorrentPlusPlus_History", kBt + L"bt++.exe"},
        {L"DownLoadAcceleratorPlus_Log", kDap + L"dap.exe"},
        {L"eMule_Statistics", kEMule + L"emule.exe"},
    };
    CGroup<CTraceGroupAresGalaxy> ares;
    CGroup<CTraceGroupAzureus> azureus;
    CGroup<CTraceGroupBitTorrentPlusPlus> bt;
    CGroup<CTraceGroupDownLoadAcceleratorPlus> dap;
    CGroup<CTraceGroupeMule> emule;
    for (const auto& row : rows) {
        CTrace* trace = nullptr;
        for (CTrace* found : {ares.Find(row.id), azureus.Find(row.id), bt.Find(row.id), dap.Find(row.id),
                              emule.Find(row.id)})
            trace = found ? found : trace;
        ASSERT_NE(trace, nullptr) << testing::PrintToString(std::wstring(row.id));
        EXPECT_EQ(Text(trace->GetApplicationPath()), row.path);
        EXPECT_TRUE(trace->IsInstalled()) << testing::PrintToString(std::wstring(row.id));
    }
}

TEST(GroundFileSharing, GetRightThroughInstalldirNeedsItsProgramFile)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    // found only through "Installdir": the path names the program file even while it is missing
    CGroup<CTraceGroupGetRight> missing;
    CTrace* trace = missing.Find(L"GetRight_History");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(Text(trace->GetApplicationPath()), kGetRight + L"getright.exe");
    EXPECT_FALSE(trace->IsInstalled());
    // a relative folder is no folder at all
    PutText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Headlight\\GetRight", L"Installdir", L"GetRight");
    EXPECT_EQ(Text(trace->GetApplicationPath()), L"");
    PutText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\Headlight\\GetRight", L"Installdir", L"C:\\ground\\GetRight");

    ASSERT_TRUE(Ground::WriteFile(kGetRight + L"getright.exe", ""));
    CGroup<CTraceGroupGetRight> present;
    EXPECT_TRUE(present.Find(L"GetRight_History")->IsInstalled());
}

TEST(GroundFileSharing, AresDownloadsKeepTheTransfersThatTransferErases)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupAresGalaxy> ares;
    EXPECT_EQ(ErasedFor(Watched(), ares.Find(L"AresGalaxy_SearchHistory"),
                        {KeyLine(L"HKEY_CURRENT_USER/Software/Ares/Search.History/")}),
              (std::vector<std::wstring>{L"HKCU\\Software\\Ares\\Search.History\\",
                                         L"HKCU\\Software\\Ares\\Search.History\\audio\\",
                                         L"HKCU\\Software\\Ares\\Search.History\\audio|1"}));
    EXPECT_EQ(ErasedFor(Watched(), ares.Find(L"AresGalaxy_Downloads"),
                        {FileLine(kShared + L"song.mp3"), FolderLine(kShared + L"album", 0)}, true),
              (std::vector<std::wstring>{kShared + L"album/", kShared + L"album/track.mp3", kShared + L"song.mp3"}));
    EXPECT_EQ(ErasedFor(Watched(), ares.Find(L"AresGalaxy_Transfer"),
                        {FileLine(kShared + L"___ARESTRA___movie.avi"), FolderLine(kShared + L"___ARESTRA___part/", 0)}, true),
              (std::vector<std::wstring>{kShared + L"___ARESTRA___movie.avi", kShared + L"___ARESTRA___part/",
                                         kShared + L"___ARESTRA___part/chunk"}));
    EXPECT_TRUE(Ground::Exists(kShared));
    EXPECT_TRUE(Ground::Exists(kAres + L"keep.txt"));
}

TEST(GroundFileSharing, AzureusStatisticsFolderGoes)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupAzureus> azureus;
    const std::wstring statistics = AzureusData() + L"azureus.statistics/";
    EXPECT_EQ(ErasedFor(Watched(), azureus.Find(L"Azureus_Statistics"), {FolderLine(statistics, 0)}),
              (std::vector<std::wstring>{statistics, statistics + L"stats.xml"}));
    EXPECT_TRUE(Ground::Exists(AzureusData() + L"azureus.config"));
}

TEST(GroundFileSharing, BitTorrentKeepsItsFoldersButNoFile)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupBitTorrentPlusPlus> bt;
    const struct {
        const wchar_t* id;
        const wchar_t* folder;
        std::vector<std::wstring> gone;
    } rows[] = {
        {L"BitTorrentPlusPlus_History", L"history/", {kBt + L"history/a.torrent", kBt + L"history/old/b.torrent"}},
        {L"BitTorrentPlusPlus_UncompletedDownloads", L"temp/", {kBt + L"temp/c.part"}},
        {L"BitTorrentPlusPlus_Downloads", L"incoming/", {kBt + L"incoming/e.mp3", kBt + L"incoming/film/d.avi"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ErasedFor(Watched(), bt.Find(row.id), {FolderLine(kBt + row.folder, 1)}), row.gone);
    for (const wchar_t* kept : {L"history/old/", L"temp/", L"incoming/film/", L"bt++.ini"})
        EXPECT_TRUE(Ground::Exists(kBt + kept)) << kept;
}

TEST(GroundFileSharing, DownloadAcceleratorLogsListsAndTemporaryFolder)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupDownLoadAcceleratorPlus> dap;
    const std::wstring machine = L"HKEY_LOCAL_MACHINE/SOFTWARE/SpeedBit/Download Accelerator/";
    const std::wstring hklm = L"HKLM\\" + kSpeedBit;
    EXPECT_EQ(ErasedFor(Watched(), dap.Find(L"DownLoadAcceleratorPlus_Log"),
                        {FileLine(kDap + L"dap.log"), FileLine(kDap + L"error.log")}, true),
              (std::vector<std::wstring>{kDap + L"dap.log", kDap + L"error.log"}));
    EXPECT_EQ(ErasedFor(Watched(), dap.Find(L"DownLoadAcceleratorPlus_DownloadMRU"),
                        {KeyLine(machine + L"FileList/"),
                         KeyLine(L"HKEY_CURRENT_USER/SOFTWARE/SpeedBit/Download Accelerator/HistoryCombo/"),
                         ValueLine(machine, L"HistoryCImported")}),
              (std::vector<std::wstring>{L"HKCU\\" + kSpeedBit + L"\\HistoryCombo\\",
                                         L"HKCU\\" + kSpeedBit + L"\\HistoryCombo|1", hklm + L"\\FileList\\",
                                         hklm + L"\\FileList|1", hklm + L"|HistoryCImported"}));
    EXPECT_EQ(ErasedFor(Watched(), dap.Find(L"DownLoadAcceleratorPlus_Temp"), {FolderLine(L"C:/ground/DAPTemp", 0)}),
              (std::vector<std::wstring>{kDapTemp, kDapTemp + L"sub/", kDapTemp + L"sub/y.tmp", kDapTemp + L"x.tmp"}));
    EXPECT_EQ(ErasedFor(Watched(), dap.Find(L"DownLoadAcceleratorPlus_ListDownloadFolders"),
                        {KeyLine(L"HKEY_LOCAL_MACHINE/Software/SpeedBit/Download Accelerator/Category/")}),
              (std::vector<std::wstring>{hklm + L"\\Category\\", hklm + L"\\Category\\Music\\",
                                         hklm + L"\\Category\\Music|Folder"}));
    EXPECT_EQ(ErasedFor(Watched(), dap.Find(L"DownLoadAcceleratorPlus_LastUrl"),
                        {ValueLine(L"HKEY_LOCAL_MACHINE/Software/SpeedBit/Download Accelerator/NoTrigger/", L"LastURL")}),
              (std::vector<std::wstring>{hklm + L"\\NoTrigger|LastURL"}));
    EXPECT_TRUE(Ground::Exists(kDap + L"logs/old.log")) << "the log walk stays in the program folder";
}

TEST(GroundFileSharing, ATemporaryFolderValueNamingAProtectedFolderErasesNothing)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupDownLoadAcceleratorPlus> dap;
    CTrace* trace = dap.Find(L"DownLoadAcceleratorPlus_Temp");
    const std::wstring profile = Text(MakeSlashDirectoryPath(_wgetenv(L"USERPROFILE")));
    for (const std::wstring& value : {std::wstring(L"C:\\"), profile, std::wstring(L"ground"), std::wstring()}) {
        PutText(HKEY_LOCAL_MACHINE, kSpeedBit, L"TempDirectory", value);
        const CWatched watched{{L"C:/ground/"}, {}};
        const Ground::CSnapshot before = watched.Take();
        ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\ground"));
        EXPECT_EQ(RealRun(trace), 0);
        ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
        EXPECT_EQ(Ground::Differences(before, watched.Take()), std::vector<std::wstring>())
            << testing::PrintToString(value);
    }
    EXPECT_TRUE(Ground::Exists(L"C:/windows/"));
    EXPECT_TRUE(Ground::Exists(profile));
}

TEST(GroundFileSharing, eMuleStatisticsSectionGoesOnlyForReal)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupeMule> emule;
    CTrace* trace = emule.Find(L"eMule_Statistics");
    const std::wstring preferences = kEMule + L"config/preferences.ini";
    // a simulated erase keeps every byte; a write the system refuses fails the trace
    EXPECT_EQ(SimulatedRun(trace, L"Software/GroundFileSharing/Developer"), 0);
    EXPECT_EQ(Ground::ReadFile(preferences), kPreferences);
    {
        CHeldFile held(preferences);
        ASSERT_TRUE(held.IsHeld());
        EXPECT_NE(RealRun(trace), 0);
    }
    EXPECT_EQ(Ground::ReadFile(preferences), kPreferences);

    // the section goes through the executor: the dry run lists it (a null key is the whole section)
    EXPECT_EQ(ErasedFor(Watched(), trace, {IniLine(preferences, L"Statistics", L"")}),
              (std::vector<std::wstring>{preferences}));
    const std::string text = Ground::ReadFile(preferences);
    EXPECT_EQ(text.find("Statistics"), std::string::npos);
    EXPECT_EQ(text.find("TotalDownloadedBytes"), std::string::npos);
    for (const char* kept : {"[eMule]", "Nick=ground", "[Other]", "Keep=1"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;
    // without the section the file stays as it is
    EXPECT_EQ(ErasedFor(Watched(), trace, {IniLine(preferences, L"Statistics", L"")}), std::vector<std::wstring>());
}

TEST(GroundFileSharing, eMuleSearchesAndDownloads)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupeMule> emule;
    EXPECT_EQ(ErasedFor(Watched(), emule.Find(L"eMule_SearchHistory"), {FileLine(kEMule + L"config/AC_SearchStrings.dat")}),
              (std::vector<std::wstring>{kEMule + L"config/AC_SearchStrings.dat"}));
    EXPECT_EQ(ErasedFor(Watched(), emule.Find(L"eMule_Downloads"), {FolderLine(kEMule + L"Incoming/", 1)}),
              (std::vector<std::wstring>{kEMule + L"Incoming/film.avi", kEMule + L"Incoming/sub/song.mp3"}));
    EXPECT_EQ(ErasedFor(Watched(), emule.Find(L"eMule_UncompleteDownloads"),
                        {FolderLine(kEMule + L"Temp/", 1), FileLine(kEMule + L"downloads.txt"), FileLine(kEMule + L"downloads.bak")}),
              (std::vector<std::wstring>{kEMule + L"Temp/001.part", kEMule + L"Temp/old/002.part",
                                         kEMule + L"downloads.bak", kEMule + L"downloads.txt"}));
    for (const wchar_t* kept : {L"Incoming/sub/", L"Temp/old/", L"downloads.keep", L"config/AC_ServerMetURLs.dat"})
        EXPECT_TRUE(Ground::Exists(kEMule + kept)) << kept;
}

TEST(GroundFileSharing, eMuleFolderValuesAtTheDriveRootOrTheProfileEraseNothing)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupeMule> emule;
    ASSERT_TRUE(Ground::WriteFile(kEMule + L"Incoming/again.avi", "F"));
    ASSERT_TRUE(Ground::WriteFile(kEMule + L"Temp/again.part", "F"));
    const std::wstring profile = Ground::Backslash(Text(MakeSlashDirectoryPath(_wgetenv(L"USERPROFILE"))));
    for (const std::wstring& value : {std::wstring(L"C:\\"), profile, std::wstring(L"Incoming")}) {
        const std::string narrow(value.begin(), value.end());
        ASSERT_TRUE(Ground::WriteFile(kEMule + L"config/preferences.ini",
                                      "[eMule]\r\nIncomingDir=" + narrow + "\r\nTempDir=" + narrow + "\r\n"));
        ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\ground\\eMule"));
        EXPECT_EQ(RealRun(emule.Find(L"eMule_Downloads")), 0);
        EXPECT_EQ(RealRun(emule.Find(L"eMule_UncompleteDownloads")), 0);
        ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
        EXPECT_TRUE(Ground::Exists(kEMule + L"Incoming/again.avi")) << narrow;
        EXPECT_TRUE(Ground::Exists(kEMule + L"Temp/again.part")) << narrow;
        EXPECT_TRUE(Ground::Exists(L"C:/ground/sentinel.txt")) << narrow;
    }
}

TEST(GroundFileSharing, GetRightHistoryAndCookies)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupGetRight> getRight;
    const std::wstring user = L"HKCU\\Software\\Headlight\\GetRight\\";
    EXPECT_EQ(ErasedFor(Watched(), getRight.Find(L"GetRight_History"),
                        {KeyLine(L"HKEY_CURRENT_USER/Software/Headlight/GetRight/TypedURLs/"),
                         KeyLine(L"HKEY_CURRENT_USER/Software/Headlight/GetRight/MRU/"), FileLine(kGetRight + L"GetRight.hst")}),
              (std::vector<std::wstring>{kGetRight + L"GetRight.hst", user + L"MRU\\", user + L"MRU|1",
                                         user + L"TypedURLs\\", user + L"TypedURLs|url1"}));
    EXPECT_EQ(ErasedFor(Watched(), getRight.Find(L"GetRight_Cookies"),
                        {KeyLine(L"HKEY_CURRENT_USER/Software/Headlight/GetRight/CookieWebForm/")}),
              (std::vector<std::wstring>{user + L"CookieWebForm\\", user + L"CookieWebForm|c"}));
    EXPECT_TRUE(Ground::KeyExists(HKEY_CURRENT_USER, L"Software\\Headlight\\GetRight\\Settings"));
    EXPECT_TRUE(Ground::Exists(kGetRight + L"GetRight.ini"));
}
