// Erase tests of the viewer, player, dictionary and toolbar traces in a throw-away Wine prefix:
// each program registered as it registers itself (App Paths, uninstall key, its own values) with
// an empty program file, its databases, INI file, folders and keys, with sentinels beside them.
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "core/system/CurrentUser.h"
#include "features/tracecatalogue/testing/TraceChanges.h"
#include "features/tracecatalogue/viewers/TraceViewers.h"
#include "tests/ground/Ground.h"
#include <gtest/gtest.h>
#include <shlobj.h>

using namespace Velmorak;
using namespace Velmorak::GroundRuns;

namespace {

const wchar_t kProduct[] = L"Software/GroundViewers";
const std::wstring kAppPaths = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
const std::wstring kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
const std::wstring kIrfan = L"C:/ground/IrfanView/";
const std::wstring kDivX = L"C:/ground/DivX/";
const std::wstring kEBay = L"C:/ground/eBay/";
const std::wstring kACDSeeKey = L"Software\\ACD Systems\\ACDSee\\50";
const std::wstring kGmx = L"Software\\GMX\\GMX Toolbar\\";
const std::wstring kNavClient = L"Software\\Google\\NavClient\\";

const char kIrfanSettings[] = "[Open]\r\nOpenDir=C:\\pictures\r\nFilter=1\r\n"
                              "[MRUD]\r\nDir0=C:\\pictures\r\nDir1=C:\\private\r\n"
                              "[Thumbnails]\r\nMRUD0=C:\\a\r\nmrud1=C:\\b\r\nMruD2=C:\\c\r\nLastMRUD=C:\\d\r\nSize=100\r\n"
                              "[Slideshow]\r\nOpenDir=C:\\show\r\nLoop=1\r\n"
                              "[BatchScaning]\r\nSaveDir=C:\\out\r\nFormat=2\r\n"
                              "[Copy-Move]\r\nDir0=C:\\target\r\n"
                              "[Language]\r\nDLL=English\r\n";

std::wstring AppData()
{
    return Text(MakeSlashDirectoryPath(GetUserApplicationDataDir()));
}

std::wstring Local()
{
    return ShellFolder(CSIDL_LOCAL_APPDATA);
}

std::wstring Temp()
{
    return Text(GetWindowsTempDir());
}

template <class GROUP>
struct CGroup : TGroupFixture<GROUP> {
    CGroup() : TGroupFixture<GROUP>(kProduct) {}
};

CWatched Watched()
{
    return CWatched{{L"C:/ground/", AppData() + L"ACD Systems/", Local() + L"Babylon/", Temp()},
                    {L"HKCU\\Software\\ACD Systems", L"HKCU\\Software\\Babylon", L"HKCU\\Software\\GMX",
                     L"HKCU\\Software\\Google"}};
}

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_FALSE(Local().empty());
    ASSERT_FALSE(Temp().empty());
    MakeEntries(L"C:/ground/", {L"", L"sentinel.txt", L"cwd/", L"cwd/ACDSee5.exe", L"ACDSee/", L"ACDSee/ACDSee5.exe"});
    PutText(HKEY_LOCAL_MACHINE, kAppPaths + L"ACDSee5.exe", nullptr, L"C:\\ground\\ACDSee\\ACDSee5.exe");
    MakeEntries(AppData(), {L"ACD Systems/", L"ACD Systems/ImageDB.ddf", L"ACD Systems/CATFILE.DB3",
                            L"ACD Systems/settings.ini", L"ACD Systems/50/", L"ACD Systems/50/TIMELINE.dbt",
                            L"ACD Systems/50/TIMELINE.bak"});
    for (const wchar_t* name : {L"HistPaths", L"OpenFolder", L"HistSearchText", L"HistFileFilters", L"ViewMode"})
        PutText(HKEY_CURRENT_USER, kACDSeeKey, name);

    MakeEntries(kIrfan, {L"", L"i_view32.exe"});
    ASSERT_TRUE(Ground::WriteFile(kIrfan + L"i_view32.ini", kIrfanSettings));
    PutText(HKEY_LOCAL_MACHINE, kAppPaths + L"i_view32.exe", nullptr, L"C:\\ground\\IrfanView\\i_view32.exe");
    MakeEntries(Temp(), {L"ground1.mtx", L"ground2.MTX", L"ground.txt", L"Babylon/", L"Babylon/t.tmp", L"cnv11.tmp"});

    MakeEntries(kDivX, {L"", L"Movies/", L"DivX Player/", L"DivX Player/DivX Player.exe",
                        L"DivX Player/DivXPlayer2.dbf", L"DivX Player/DivXPlayer.ini"});
    PutText(HKEY_CURRENT_USER, L"Software\\DivXNetworks\\DivX", L"MoviesDirectory", L"C:\\ground\\DivX\\Movies");

    MakeEntries(L"C:/ground/Babylon/", {L"", L"babylon.exe"});
    PutText(HKEY_LOCAL_MACHINE, kAppPaths + L"babylon.exe", nullptr, L"C:\\ground\\Babylon\\babylon.exe");
    MakeEntries(Local(), {L"Babylon/", L"Babylon/history/", L"Babylon/history/h.txt", L"Babylon/log_file.txt",
                          L"Babylon/glossary.bgl"});
    PutText(HKEY_CURRENT_USER, L"Software\\Babylon\\Babylon Client", L"Info");
    PutText(HKEY_CURRENT_USER, L"Software\\Babylon\\Babylon Client", L"Language");

    const std::wstring user = Text(GetCurrentUserName());
    ASSERT_FALSE(user.empty());
    MakeEntries(kEBay, {L"", L"eBayHistory.fmp"});
    MakeEntries(kEBay + user, {L"/", L"/eBayHistory.fmp", L"/settings.fmp"});
    PutText(HKEY_LOCAL_MACHINE, kUninstall + L"eBay", L"DisplayName", L"eBay Toolbar");
    PutText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\eBayToolbar", L"InstallPath", L"C:\\ground\\eBay");
    ASSERT_TRUE(Ground::WriteFile(L"C:/eBay.log", "log"));

    PutText(HKEY_LOCAL_MACHINE, kUninstall + L"GMX Toolbar", L"DisplayName", L"GMX Toolbar");
    for (const wchar_t* key : {L"Historycombo1", L"Login", L"UserParams", L"Settings"})
        PutText(HKEY_CURRENT_USER, kGmx + key, L"v");

    MakeEntries(L"C:/ground/Google/", {L"", L"googletoolbar1.dll"});
    PutText(HKEY_LOCAL_MACHINE, kAppPaths + L"googletoolbar1.dll", nullptr, L"C:\\ground\\Google\\googletoolbar1.dll");
    for (const wchar_t* key : {L"1.1\\History", L"1.1\\Options", L"2.0\\History"})
        PutText(HKEY_CURRENT_USER, kNavClient + key, L"v");

    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    declared.Path(L"eBay.log");
    declared.Path(AppData().substr(3) + L"ACD Systems/");
    declared.Path(Local().substr(3) + L"Babylon/");
    declared.Path(Temp().substr(3));
    declared.Key(L"HKCU\\Software\\GroundViewers");
    for (const wchar_t* key : {L"ACD Systems", L"Babylon", L"GMX", L"Google", L"DivXNetworks"})
        declared.Key(std::wstring(L"HKCU\\Software\\") + key);
    declared.Key(L"HKLM\\Software\\eBayToolbar");
    declared.Key(L"HKLM\\" + kAppPaths);
    declared.Key(L"HKLM\\" + kUninstall);
    ASSERT_TRUE(declared.Write());
}

TEST(GroundViewers, InstalledTests)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupACDSee> acdsee;
    CGroup<CTraceGroupIrfanView> irfan;
    CGroup<CTraceGroupDivXPlayer> divx;
    CGroup<CTraceGroupBabylon> babylon;
    CGroup<CTraceGroupeBayToolBar> ebay;
    CGroup<CTraceGroupGmxToolbar> gmx;
    CGroup<CTraceGroupGoogle> google;
    for (CTrace* trace : {acdsee.Find(L"ACDSee_DB"), irfan.Find(L"IrfanView_MRUDir"), divx.Find(L"DivXPlayer_MRU"),
                          babylon.Find(L"Babylon_Log"), ebay.Find(L"eBayToolBar_Log"), gmx.Find(L"GmxToolbar_UserData"),
                          google.Find(L"Google_History")}) {
        ASSERT_NE(trace, nullptr);
        EXPECT_TRUE(trace->IsInstalled()) << Text(trace->GetId());
    }
    // the player found through its movies folder lies in the sibling folder "DivX Player/"
    EXPECT_EQ(Text(divx.Find(L"DivXPlayer_MRU")->GetApplicationPath()), kDivX + L"DivX Player/DivX Player.exe");
    // ACDSee's path as stored; a relative one is not looked for in the current folder
    CTrace* db = acdsee.Find(L"ACDSee_DB");
    EXPECT_EQ(Text(db->GetApplicationPath()), L"C:\\ground\\ACDSee\\ACDSee5.exe");
    PutText(HKEY_LOCAL_MACHINE, kAppPaths + L"ACDSee5.exe", nullptr, L"ACDSee5.exe");
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\ground\\cwd"));
    EXPECT_FALSE(db->IsInstalled());
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    PutText(HKEY_LOCAL_MACHINE, kAppPaths + L"ACDSee5.exe", nullptr, L"C:\\ground\\ACDSee\\ACDSee5.exe");
}

TEST(GroundViewers, ACDSeeDatabaseAndHistories)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupACDSee> acdsee;
    const std::wstring data = AppData() + L"ACD Systems/";
    const std::wstring key = L"HKEY_CURRENT_USER\\" + kACDSeeKey;
    const std::wstring hkcu = L"HKCU\\" + kACDSeeKey + L"|";
    // in mask order; the database files of the subfolder are found too
    EXPECT_EQ(ErasedFor(Watched(), acdsee.Find(L"ACDSee_DB"),
                        {FileLine(data + L"ImageDB.ddf"), FileLine(data + L"CATFILE.DB3"),
                         FileLine(data + L"50/TIMELINE.dbt")}),
              (std::vector<std::wstring>{data + L"50/TIMELINE.dbt", data + L"CATFILE.DB3", data + L"ImageDB.ddf"}));
    EXPECT_TRUE(Ground::Exists(data + L"50/TIMELINE.bak"));
    EXPECT_EQ(ErasedFor(Watched(), acdsee.Find(L"ACDSee_MRU"),
                        {ValueLine(key, L"HistPaths"), ValueLine(key, L"OpenFolder")}),
              (std::vector<std::wstring>{hkcu + L"HistPaths", hkcu + L"OpenFolder"}));
    std::vector<std::wstring> lines;
    for (const wchar_t* name : {L"HistPaths", L"HistFileFilters", L"HistSearchAuthor", L"HistSearchMetadata",
                                L"HistSearchPathBox", L"HistSearchText"})
        lines.push_back(ValueLine(key, name));
    EXPECT_EQ(ErasedFor(Watched(), acdsee.Find(L"ACDSee_SearchHistory"), lines),
              (std::vector<std::wstring>{hkcu + L"HistFileFilters", hkcu + L"HistSearchText"}));
    EXPECT_TRUE(Ground::Exists(data + L"settings.ini"));
}

TEST(GroundViewers, IrfanViewSettingsChangeOnlyForReal)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupIrfanView> irfan;
    const std::wstring ini = kIrfan + L"i_view32.ini";
    // every deletion is an executor step: the dry run lists it (a null key is the whole section)
    EXPECT_EQ(ErasedFor(Watched(), irfan.Find(L"IrfanView_MRUDir"),
                        {IniLine(ini, L"Open", L"OpenDir"), IniLine(ini, L"MRUD", L""),
                         IniLine(ini, L"Thumbnails", L"MRUD0"), IniLine(ini, L"Thumbnails", L"mrud1"),
                         IniLine(ini, L"Thumbnails", L"MruD2"), IniLine(ini, L"Slideshow", L"OpenDir"),
                         IniLine(ini, L"BatchScaning", L"SaveDir")}),
              std::vector<std::wstring>{ini});
    const std::string text = Ground::ReadFile(ini);
    for (const char* gone : {"OpenDir", "[MRUD]", "Dir1=", "MRUD0", "mrud1", "MruD2", "SaveDir"})
        EXPECT_EQ(text.find(gone), std::string::npos) << gone;
    for (const char* kept : {"Filter=1", "LastMRUD=C:\\d", "Size=100", "Loop=1", "Format=2", "[Copy-Move]",
                             "DLL=English"})
        EXPECT_NE(text.find(kept), std::string::npos) << kept;

    EXPECT_EQ(ErasedFor(Watched(), irfan.Find(L"IrfanView_PathSettings"), {IniLine(ini, L"Copy-Move", L"")}),
              std::vector<std::wstring>{ini});
    EXPECT_EQ(Ground::ReadFile(ini).find("Copy-Move"), std::string::npos);
    EXPECT_NE(Ground::ReadFile(ini).find("DLL=English"), std::string::npos);

    EXPECT_EQ(ErasedFor(Watched(), irfan.Find(L"IrfanView_Temp"),
                        {FileLine(Temp() + L"ground1.mtx"), FileLine(Temp() + L"ground2.MTX")}, true),
              (std::vector<std::wstring>{Temp() + L"ground1.mtx", Temp() + L"ground2.MTX"}));
}

TEST(GroundViewers, IrfanViewSettingsUnderTheExecutor)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupIrfanView> irfan;
    const std::wstring ini = kIrfan + L"i_view32.ini";
    const struct {
        const wchar_t* id;
    } rows[] = {{L"IrfanView_MRUDir"}, {L"IrfanView_PathSettings"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.id)));
        CTrace* trace = irfan.Find(row.id);
        ASSERT_NE(trace, nullptr);
        // a simulated erase (the developer switch) does all but the change: the file keeps every byte
        ASSERT_TRUE(Ground::WriteFile(ini, kIrfanSettings));
        EXPECT_EQ(SimulatedRun(trace, L"Software/GroundViewers/Developer"), 0);
        EXPECT_EQ(Ground::ReadFile(ini), kIrfanSettings);
        // a write the system refuses fails the trace, and the file stays as it was
        {
            CHeldFile held(ini);
            ASSERT_TRUE(held.IsHeld());
            EXPECT_NE(RealRun(trace), 0);
        }
        EXPECT_EQ(Ground::ReadFile(ini), kIrfanSettings);
    }
}

TEST(GroundViewers, IrfanViewWithoutAProgramWritesNoSettingsFileAnywhere)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, (kAppPaths + L"i_view32.exe").c_str());
    CGroup<CTraceGroupIrfanView> irfan;
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\ground\\cwd"));
    for (const wchar_t* id : {L"IrfanView_MRUDir", L"IrfanView_PathSettings"})
        EXPECT_EQ(RealRun(irfan.Find(id)), 0);
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    EXPECT_FALSE(Ground::Exists(Text(GetWindowsDir()) + L"i_view32.ini"));
    EXPECT_FALSE(Ground::Exists(L"C:/ground/cwd/i_view32.ini"));
    PutText(HKEY_LOCAL_MACHINE, kAppPaths + L"i_view32.exe", nullptr, L"C:\\ground\\IrfanView\\i_view32.exe");
}

TEST(GroundViewers, IniKeysBeginningWithMRUDInAnyCase)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const std::wstring ini = L"C:/ground/keys.ini";
    ASSERT_TRUE(Ground::WriteFile(ini, "[Thumbnails]\r\nMRUD0=a\r\nmRuDx=b\r\nXMRUD=c\r\nMRU=d\r\n[Other]\r\nMRUD1=e\r\n"));
    CTraceServant servant;
    EXPECT_EQ(DeleteIniKeys(servant, ini.c_str(), L"Thumbnails", L"MRUD*"), 0);
    EXPECT_EQ(Ground::ReadFile(ini), "[Thumbnails]\r\nXMRUD=c\r\nMRU=d\r\n[Other]\r\nMRUD1=e\r\n");
    EXPECT_EQ(DeleteIniKeys(servant, ini.c_str(), L"Thumbnails", L"MRUD*"), 0);
}

TEST(GroundViewers, DivXBabylonAndTheToolbars)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupDivXPlayer> divx;
    CGroup<CTraceGroupBabylon> babylon;
    CGroup<CTraceGroupeBayToolBar> ebay;
    CGroup<CTraceGroupGmxToolbar> gmx;
    CGroup<CTraceGroupGoogle> google;
    const std::wstring local = Local() + L"Babylon/";
    const std::wstring babylonKey = L"HKEY_CURRENT_USER/Software/Babylon/Babylon Client/";
    const std::wstring user = Text(GetCurrentUserName());
    const std::wstring gmxKey = L"HKEY_CURRENT_USER/Software/GMX/GMX Toolbar/";
    const std::wstring gmxSeen = L"HKCU\\" + kGmx;
    const std::wstring navSeen = L"HKCU\\" + kNavClient;
    const struct {
        CTrace* trace;
        std::vector<std::wstring> lines;
        std::vector<std::wstring> gone;
    } rows[] = {
        {divx.Find(L"DivXPlayer_MRU"), {FileLine(kDivX + L"DivX Player/DivXPlayer2.dbf")},
         {kDivX + L"DivX Player/DivXPlayer2.dbf"}},
        {babylon.Find(L"Babylon_History"), {FolderLine(local + L"history/", 0), ValueLine(babylonKey, L"Info")},
         {local + L"history/", local + L"history/h.txt", L"HKCU\\Software\\Babylon\\Babylon Client|Info"}},
        {babylon.Find(L"Babylon_Temp"), {FolderLine(Temp() + L"Babylon/", 0), FileLine(Temp() + L"cnv11.tmp")},
         {Temp() + L"Babylon/", Temp() + L"Babylon/t.tmp", Temp() + L"cnv11.tmp"}},
        {babylon.Find(L"Babylon_Log"), {FileLine(local + L"log_file.txt")}, {local + L"log_file.txt"}},
        {ebay.Find(L"eBayToolBar_History"), {FileLine(kEBay + user + L"/eBayHistory.fmp")},
         {kEBay + user + L"/eBayHistory.fmp"}},
        {gmx.Find(L"GmxToolbar_SearchHistory"), {KeyLine(gmxKey + L"Historycombo1/")},
         {gmxSeen + L"Historycombo1\\", gmxSeen + L"Historycombo1|v"}},
        {gmx.Find(L"GmxToolbar_UserData"), {KeyLine(gmxKey + L"Login/"), KeyLine(gmxKey + L"UserParams/")},
         {gmxSeen + L"Login\\", gmxSeen + L"Login|v", gmxSeen + L"UserParams\\", gmxSeen + L"UserParams|v"}},
        {google.Find(L"Google_History"),
         {KeyLine(L"HKEY_CURRENT_USER/Software/Google/NavClient/1.1/History"),
          KeyLine(L"HKEY_CURRENT_USER/Software/Google/NavClient/2.0/History")},
         {navSeen + L"1.1\\History\\", navSeen + L"1.1\\History|v", navSeen + L"2.0\\History\\",
          navSeen + L"2.0\\History|v"}},
    };
    for (const auto& row : rows) {
        ASSERT_NE(row.trace, nullptr);
        EXPECT_EQ(ErasedFor(Watched(), row.trace, row.lines), Sorted(row.gone));
    }
    for (const std::wstring& kept : {kDivX + L"DivX Player/DivXPlayer.ini", local + L"glossary.bgl",
                                     kEBay + L"eBayHistory.fmp", kEBay + user + L"/settings.fmp"})
        EXPECT_TRUE(Ground::Exists(kept)) << testing::PrintToString(kept);
    EXPECT_TRUE(Ground::KeyExists(HKEY_CURRENT_USER, kGmx + L"Settings"));
    EXPECT_TRUE(Ground::KeyExists(HKEY_CURRENT_USER, kNavClient + L"1.1\\Options"));

    // the fixed log lies outside every watched folder
    EXPECT_EQ(DryRun(ebay.Find(L"eBayToolBar_Log")), std::vector<std::wstring>{FileLine(L"c:/eBay.log")});
    EXPECT_TRUE(Ground::Exists(L"C:/eBay.log"));
    EXPECT_EQ(RealRun(ebay.Find(L"eBayToolBar_Log")), 0);
    EXPECT_FALSE(Ground::Exists(L"C:/eBay.log"));
}

TEST(GroundViewers, eBayHistoryWithoutAnInstallFolderIsSkipped)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupeBayToolBar> ebay;
    for (const wchar_t* value : {L"", L"eBay"}) {
        PutText(HKEY_LOCAL_MACHINE, L"SOFTWARE\\eBayToolbar", L"InstallPath", value);
        EXPECT_EQ(DryRun(ebay.Find(L"eBayToolBar_History")), std::vector<std::wstring>());
    }
}
