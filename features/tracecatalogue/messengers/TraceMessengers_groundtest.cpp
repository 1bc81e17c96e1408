// Erase tests of the Trillian and Yahoo Messenger traces in a throw-away Wine prefix: both
// programs registered under App Paths with a program folder, their folders below the user's
// application data, Yahoo's user keys and a temporary folder of the test's own, with
// sentinels beside them. Every trace runs first through the logging executor (its lines
// compared in full), then for real (what changed compared in full).
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "features/tracecatalogue/messengers/TraceMessengers.h"
#include "features/tracecatalogue/opera/TraceOpera.h"
#include "features/tracecatalogue/testing/GroundErase.h"
#include "product/ui/LocalizedText.h"
#include "tests/ground/Ground.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::GroundRuns;

namespace {

const wchar_t kProduct[] = L"Software/GroundMessengers";
const std::wstring kTrillian = L"C:/ground/Trillian/";
const std::wstring kYahoo = L"C:/ground/Yahoo/";
const std::wstring kTemp = L"C:/ground/temp/";
const std::wstring kPager = L"Software\\Yahoo\\Pager";
const std::wstring kProfiles = L"HKEY_CURRENT_USER/Software/Yahoo/Pager/profiles/";
const std::wstring kAppPaths = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

std::wstring AppData()
{
    return Text(MakeSlashDirectoryPath(GetUserApplicationDataDir()));
}

std::wstring T(const wchar_t* relative)
{
    return kTrillian + relative;
}

std::wstring YahooData(const wchar_t* relative)
{
    return AppData() + L"Yahoo! Messenger/" + relative;
}

void Files(const std::wstring& base, std::initializer_list<const wchar_t*> relatives)
{
    for (const wchar_t* relative : relatives) {
        const std::wstring path = base + relative;
        if (path.back() == L'/')
            ASSERT_TRUE(Ground::MakeFolder(path)) << testing::PrintToString(path);
        else
            ASSERT_TRUE(Ground::WriteFile(path, "M")) << testing::PrintToString(path);
    }
}

void PutUserId(const wchar_t* id)
{
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, kPager, L"Yahoo! User ID", id));
}

Ground::CSnapshot Take()
{
    Ground::CSnapshot snapshot;
    Ground::AddFolder(snapshot, Ground::Root());
    Ground::AddFolder(snapshot, AppData() + L"Trillian/");
    Ground::AddFolder(snapshot, YahooData(L""));
    Ground::AddKey(snapshot, HKEY_CURRENT_USER, L"Software\\Yahoo", L"");
    return snapshot;
}

template <class GROUP>
struct CGroup : TGroupFixture<GROUP> {
    CGroup() : TGroupFixture<GROUP>(kProduct) {}
};

std::vector<std::wstring> g_debugLines;
void RecordDebugLine(const wchar_t* line)
{
    g_debugLines.push_back(line);
}

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(Ground::MakeFolder(Ground::Root()));
    Files(kTrillian, {L"", L"Trillian.exe", L"stixe/", L"stixe/trillian.dtd", L"stixe/trillian.dtd.tmp",
                      L"stixe/keep.dtd", L"users/", L"users/global/", L"users/global/trillian.dtd.temp",
                      L"users/global/profiles.ini", L"users/global/keep.ini", L"users/default/",
                      L"users/default/logs/", L"users/default/logs/a.log", L"users/default/logs/sub/",
                      L"users/default/logs/sub/b.log", L"users/default/cache/", L"users/default/cache/c.dat",
                      L"users/default/aim-contactcache.ini", L"users/default/msn-contactcache.ini",
                      L"users/default/yahoo-contactcache.ini", L"users/default/Buddies.xml",
                      L"users/default/Buddies-Temp.xml", L"users/default/keep.ini", L"users/default/buddyicons/",
                      L"users/default/buddyicons/x.bmp", L"users/default/buddyicons/sub/",
                      L"users/default/buddyicons/sub/y.bmp"});
    ASSERT_TRUE(Ground::WriteFile(T(L"users/default/talk.ini"),
                                  "[Other]\r\nkey=kept\r\n[BuddyIconFilename]\r\nalice=x.bmp\r\nbob=y.bmp\r\n"));
    Files(AppData(), {L"Trillian/", L"Trillian/logs/", L"Trillian/logs/l.log", L"Trillian/cache/",
                      L"Trillian/cache/c.dat", L"Trillian/downloads/", L"Trillian/downloads/d.zip",
                      L"Trillian/keep.txt"});
    Files(kYahoo, {L"", L"ypager.exe", L"ymsgr.log", L"readme.txt", L"sub/", L"sub/c.log", L"Profiles/",
                   L"Profiles/alice/", L"Profiles/alice/keep.txt", L"Profiles/alice/Archive/",
                   L"Profiles/alice/Archive/m.dat", L"Profiles/bob/", L"Profiles/bob/Archive/",
                   L"Profiles/bob/Archive/n.dat"});
    Files(AppData(), {L"Yahoo! Messenger/", L"Yahoo! Messenger/alice/", L"Yahoo! Messenger/alice/keep.txt",
                      L"Yahoo! Messenger/alice/shared/", L"Yahoo! Messenger/alice/shared/s.jpg",
                      L"Yahoo! Messenger/alice/received/", L"Yahoo! Messenger/alice/received/r.jpg",
                      L"Yahoo! Messenger/bob/", L"Yahoo! Messenger/bob/shared/",
                      L"Yahoo! Messenger/bob/shared/t.jpg", L"Yahoo! Messenger/shared/",
                      L"Yahoo! Messenger/shared/u.jpg"});
    Files(kTemp, {L"", L"a.tmp", L"keep.txt", L"x.tmp/", L"x.tmp/inner.dat", L"sub/", L"sub/b.tmp"});
    for (const auto& [file, path] : {std::pair{L"Trillian.exe", L"C:\\ground\\Trillian\\Trillian.exe"},
                                     std::pair{L"ypager.exe", L"C:\\ground\\Yahoo\\ypager.exe"}})
        ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kAppPaths + file, nullptr, path));
    PutUserId(L"alice");
    for (const wchar_t* user : {L"alice", L"bob"}) {
        const std::wstring profile = kPager + L"\\profiles\\" + user;
        ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, profile + L"\\IMVironments\\Recent", L"room", L"chat"));
        ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, profile + L"\\Settings", L"x", L"y"));
    }
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, kPager + L"\\profiles\\IMVironments\\Recent", L"room", L"kept"));

    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    declared.Path(AppData().substr(3) + L"Trillian/");
    declared.Path(AppData().substr(3) + L"Yahoo! Messenger/");
    declared.Key(L"HKCU\\Software\\GroundMessengers");
    declared.Key(L"HKCU\\Software\\Yahoo");
    declared.Key(L"HKLM\\" + kAppPaths + L"Trillian.exe");
    declared.Key(L"HKLM\\" + kAppPaths + L"ypager.exe");
    ASSERT_TRUE(declared.Write());
}

TEST(GroundTrillian, EveryTraceDryThenReal)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupTrillian> group;
    const std::wstring appData = AppData(), users = T(L"users/default/");
    const std::vector<CEraseRow> rows = {
        {L"Trillian_Log",
         {FolderLine(appData + L"Trillian/logs/", 0), FolderLine(users + L"logs/", 0)},
         {appData + L"Trillian/logs/", appData + L"Trillian/logs/l.log", users + L"logs/", users + L"logs/a.log",
          users + L"logs/sub/", users + L"logs/sub/b.log"}},
        {L"Trillian_Cache",
         {FolderLine(appData + L"Trillian/cache/", 0), FolderLine(users + L"cache/", 0)},
         {appData + L"Trillian/cache/", appData + L"Trillian/cache/c.dat", users + L"cache/", users + L"cache/c.dat"}},
        {L"Trillian_Temp",
         {FileLine(T(L"stixe/trillian.dtd")), FileLine(T(L"stixe/trillian.dtd.tmp")),
          FileLine(T(L"stixe/trillian.dtd.temp")), FileLine(T(L"users/global/trillian.dtd")),
          FileLine(T(L"users/global/trillian.dtd.tmp")), FileLine(T(L"users/global/trillian.dtd.temp"))},
         {T(L"stixe/trillian.dtd"), T(L"stixe/trillian.dtd.tmp"), T(L"users/global/trillian.dtd.temp")}},
        {L"Trillian_Downloads",
         {FolderLine(appData + L"Trillian/downloads/", 0)},
         {appData + L"Trillian/downloads/", appData + L"Trillian/downloads/d.zip"}},
        {L"Trillian_AimIcqContactCache",
         {FileLine(users + L"aim-contactcache.ini")},
         {users + L"aim-contactcache.ini"}},
        {L"Trillian_MsnContactCache", {FileLine(users + L"msn-contactcache.ini")}, {users + L"msn-contactcache.ini"}},
        {L"Trillian_YahooContactCache",
         {FileLine(users + L"yahoo-contactcache.ini")},
         {users + L"yahoo-contactcache.ini"}},
        {L"Trillian_BuddyList",
         {FileLine(users + L"Buddies.xml"), FileLine(users + L"Buddies-Temp.xml")},
         {users + L"Buddies.xml", users + L"Buddies-Temp.xml"}},
        // the INI section goes through the executor too (a null key is the whole section)
        {L"Trillian_BuddyIcons",
         {FolderLine(users + L"buddyicons/", 1), IniLine(users + L"talk.ini", L"BuddyIconFilename", L"")},
         {users + L"buddyicons/sub/y.bmp", users + L"buddyicons/x.bmp", users + L"talk.ini"}},
        {L"Trillian_ProfilesInfo", {FileLine(T(L"users/global/profiles.ini"))}, {T(L"users/global/profiles.ini")}},
    };
    CheckEraseRows(group, rows, Take);
    const std::wstring talk = T(L"users/default/talk.ini");
    EXPECT_EQ(Text(GetIniString(talk.c_str(), L"BuddyIconFilename", L"alice", L"-")), L"-");
    EXPECT_EQ(Text(GetIniString(talk.c_str(), L"Other", L"key", L"-")), L"kept");
    EXPECT_TRUE(Ground::Exists(users + L"buddyicons/sub/"));
}

TEST(GroundTrillian, BuddyIconNamesUnderTheExecutor)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupTrillian> group;
    CTrace* trace = group.Find(L"Trillian_BuddyIcons");
    const std::wstring talk = T(L"users/default/talk.ini");
    const char text[] = "[BuddyIconFilename]\r\nalice=x.bmp\r\n[Other]\r\nkey=kept\r\n";
    ASSERT_TRUE(Ground::WriteFile(talk, text));
    // a simulated erase keeps every byte; a write the system refuses fails the trace
    EXPECT_EQ(SimulatedRun(trace, L"Software/GroundMessengers/Developer"), 0);
    EXPECT_EQ(Ground::ReadFile(talk), text);
    {
        CHeldFile held(talk);
        ASSERT_TRUE(held.IsHeld());
        EXPECT_NE(RealRun(trace), 0);
    }
    EXPECT_EQ(Ground::ReadFile(talk), text);
}

TEST(GroundTrillian, NotFoundNothingIsErased)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, (kAppPaths + L"Trillian.exe").c_str()), ERROR_SUCCESS);
    ASSERT_TRUE(Ground::WriteFile(T(L"users/default/talk.ini"), "[BuddyIconFilename]\r\nalice=x.bmp\r\n"));
    CGroup<CTraceGroupTrillian> group;
    CTrace* trace = group.Find(L"Trillian_BuddyIcons");
    EXPECT_FALSE(trace->IsInstalled());
    // the current folder holds a program folder's layout: a relative path would reach it
    CErased run = DryThenReal(trace, Take, L"C:\\ground\\Trillian");
    EXPECT_EQ(run.lines, std::vector<std::wstring>());
    EXPECT_EQ(run.changed, std::vector<std::wstring>());
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kAppPaths + L"Trillian.exe", nullptr,
                                  L"C:\\ground\\Trillian\\Trillian.exe"));
}

TEST(GroundYahooMessenger, EveryTraceDryThenRealForTheUserId)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupYahooMessenger> group;
    const std::wstring alice = YahooData(L"alice/");
    const std::wstring key = L"Software\\Yahoo\\Pager\\profiles\\alice\\";
    const std::vector<CEraseRow> rows = {
        {L"YahooMessenger_Log", {FileLine(kYahoo + L"ymsgr.log")}, {kYahoo + L"ymsgr.log"}},
        {L"YahooMessenger_Archive",
         {FolderLine(kYahoo + L"Profiles/alice/Archive/", 0)},
         {kYahoo + L"Profiles/alice/Archive/", kYahoo + L"Profiles/alice/Archive/m.dat"}},
        {L"YahooMessenger_SentReceived",
         {FolderLine(alice + L"shared", 0), FolderLine(alice + L"received", 0)},
         {alice + L"shared/", alice + L"shared/s.jpg", alice + L"received/", alice + L"received/r.jpg"}},
        {L"YahooMessenger_LastChat",
         {KeyLine(kProfiles + L"alice/IMVironments/Recent")},
         {key + L"IMVironments\\Recent\\", key + L"IMVironments\\Recent|room"}},
        {L"YahooMessenger_ProfileData",
         {KeyLine(kProfiles + L"alice")},
         {key, key + L"IMVironments\\", key + L"Settings\\", key + L"Settings|x"}},
    };
    CheckEraseRows(group, rows, Take);
    for (const std::wstring& kept : {kYahoo + L"sub/c.log", kYahoo + L"readme.txt", kYahoo + L"Profiles/alice/keep.txt",
                                     kYahoo + L"Profiles/bob/Archive/n.dat", alice + L"keep.txt",
                                     YahooData(L"bob/shared/t.jpg")})
        EXPECT_TRUE(Ground::Exists(kept)) << testing::PrintToString(kept);
    EXPECT_TRUE(Ground::KeyExists(HKEY_CURRENT_USER, kPager + L"\\profiles\\bob\\IMVironments\\Recent"));
    // three answer their last executor call's result, the others 0
    ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", L"C:\\ground\\temp"));
    ASSERT_TRUE(Ground::WriteFile(kTemp + L"refused.tmp", "M"));
    CRefusingServant refusing;
    for (const auto& [id, result] : {std::pair{L"YahooMessenger_Log", 0}, std::pair{L"YahooMessenger_Archive", 0},
                                     std::pair{L"YahooMessenger_SentReceived", 0},
                                     std::pair{L"YahooMessenger_LastChat", int(RESULT_ACCESSDENIED)},
                                     std::pair{L"YahooMessenger_ProfileData", int(RESULT_ACCESSDENIED)}})
        EXPECT_EQ(group.Find(id)->EraseTrace(&refusing), result) << testing::PrintToString(std::wstring(id));
    // the temp folder's entries come in the order it lists them, a file or a folder last
    const int temp = group.Find(L"YahooMessenger_Temp")->EraseTrace(&refusing);
    EXPECT_TRUE(temp == RESULT_FILE_ACCESSDENIED || temp == RESULT_DIRECTORY_ACCESSDENIED) << temp;
    ASSERT_TRUE(DeleteFileW(L"C:\\ground\\temp\\refused.tmp"));
}

TEST(GroundYahooMessenger, TempErasesEveryTmpEntryOfTheTempFolder)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", L"C:\\ground\\temp"));
    ASSERT_TRUE(SetEnvironmentVariableW(L"TEMP", L"C:\\ground\\temp"));
    CGroup<CTraceGroupYahooMessenger> group;
    CErased run = DryThenReal(group.Find(L"YahooMessenger_Temp"), Take);
    // in the order the folder lists them
    EXPECT_EQ(Sorted(run.lines), Sorted({FileLine(kTemp + L"a.tmp"), FolderLine(kTemp + L"x.tmp", 0)}));
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.changed, Sorted({kTemp + L"a.tmp", kTemp + L"x.tmp/", kTemp + L"x.tmp/inner.dat"}));
}

TEST(GroundYahooMessenger, AnEmptyOrClimbingUserIdTouchesNoUserData)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    // everything the user steps could reach, again
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, kPager + L"\\profiles\\alice\\IMVironments\\Recent", L"room", L"chat"));
    Files(kYahoo, {L"Profiles/alice/Archive/", L"Profiles/alice/Archive/m.dat", L"Profiles/Archive/",
                   L"Profiles/Archive/o.dat", L"Archive/", L"Archive/p.dat"});
    Files(YahooData(L""), {L"received/", L"received/v.jpg"});
    CGroup<CTraceGroupYahooMessenger> group;
    for (const wchar_t* id : {L"", L"..", L".", L"alice\\..\\bob", L"alice/x", L"C:bob"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(id)));
        PutUserId(id);
        for (const wchar_t* trace : {L"YahooMessenger_Archive", L"YahooMessenger_SentReceived",
                                     L"YahooMessenger_LastChat", L"YahooMessenger_ProfileData"}) {
            CErased run = DryThenReal(group.Find(trace), Take);
            EXPECT_EQ(run.lines, std::vector<std::wstring>()) << testing::PrintToString(std::wstring(trace));
            EXPECT_EQ(run.result, 0);
            EXPECT_EQ(run.changed, std::vector<std::wstring>());
        }
    }
    EXPECT_TRUE(Ground::KeyExists(HKEY_CURRENT_USER, kPager + L"\\profiles"));
    PutUserId(L"alice");
}

TEST(GroundYahooMessenger, AMissingApplicationDataFolderStillNamesBothFolders)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    PutUserId(L"carol");
    CGroup<CTraceGroupYahooMessenger> group;
    const std::wstring carol = YahooData(L"carol/");
    g_debugLines.clear();
    const DebugTraceSink previous = SetDebugTraceSink(&RecordDebugLine);
    CErased run = DryThenReal(group.Find(L"YahooMessenger_SentReceived"), Take);
    SetDebugTraceSink(previous);
    // one line per pass: the dry run, the count, and the real executor's own count and its run
    EXPECT_EQ(g_debugLines,
              std::vector<std::wstring>(4, L"CTraceYahooMessengerSentReceived: Cannot find appdata dir: " + carol + L"\n"));
    EXPECT_EQ(run.lines, (std::vector<std::wstring>{FolderLine(carol + L"shared", 0), FolderLine(carol + L"received", 0)}));
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.changed, std::vector<std::wstring>());
    PutUserId(L"alice");
}
