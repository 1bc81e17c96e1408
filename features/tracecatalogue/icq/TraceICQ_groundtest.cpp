// Erase tests of the ICQ Lite and ICQ Pro traces in a throw-away Wine prefix: both programs
// registered in App Paths with empty program files, ICQ Pro's version folders, user folders,
// contact list, browser data and receive folder for the user ids listed under "NewOwners", with
// the files of another user id and sentinels beside them.
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "features/tracecatalogue/icq/TraceICQ.h"
#include "features/tracecatalogue/testing/TraceChanges.h"
#include "tests/ground/Ground.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::GroundRuns;

namespace {

const wchar_t kProduct[] = L"Software/GroundICQ";
const std::wstring kAppPaths = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
const std::wstring kICQ = L"C:/ground/ICQ/";
const std::wstring kReceived = L"C:/ground/Received/";
const std::wstring kOwners = L"SOFTWARE\\Mirabilis\\ICQ\\NewOwners\\";
const std::wstring kProPrefs = L"SOFTWARE\\Mirabilis\\ICQ\\ICQPro\\DefaultPrefs";
const std::wstring kPrefs = L"SOFTWARE\\Mirabilis\\ICQ\\DefaultPrefs";

std::wstring AppData()
{
    return Text(MakeSlashDirectoryPath(GetUserApplicationDataDir()));
}

void DeleteKey(HKEY root, const std::wstring& key)
{
    (void)RegDeleteKeyW(root, key.c_str()); // the owner keys hold values only
}

template <class GROUP>
struct CGroup : TGroupFixture<GROUP> {
    CGroup() : TGroupFixture<GROUP>(kProduct) {}
};

CWatched Watched()
{
    return CWatched{{L"C:/ground/", AppData() + L"ICQLite/", AppData() + L"ICQ/"}, {}};
}

std::vector<std::wstring> Ids(CTrace* trace)
{
    std::vector<std::wstring> ids;
    for (const TStrW& id : static_cast<CICQBase*>(trace)->GetUserIds())
        ids.push_back(Text(id));
    return ids;
}

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    MakeEntries(L"C:/ground/", {L"", L"sentinel.txt", L"cwd/", L"cwd/Chats/", L"cwd/Chats/here.txt",
                                L"ICQLite/", L"ICQLite/ICQLite.exe"});
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kAppPaths + L"ICQLite.exe", nullptr, L"C:\\ground\\ICQLite\\ICQLite.exe"));
    MakeEntries(AppData(), {L"ICQLite/", L"ICQLite/settings.xml", L"ICQLite/HistoryDB/", L"ICQLite/HistoryDB/h.db",
                            L"ICQLite/Bartcache/", L"ICQLite/Bartcache/b.dat", L"ICQ/", L"ICQ/ICQPro/",
                            L"ICQ/ICQPro/prefs.dat", L"ICQ/ICQPro/Temp/", L"ICQ/ICQPro/Temp/t.tmp"});

    MakeEntries(kICQ, {L"", L"ICQ.exe", L"Chats/", L"Chats/c1.txt", L"Chats/old/", L"Chats/old/c2.txt",
                       L"Contact List/", L"Contact List/list.dat", L"CL", L"AteBrowser/", L"AteBrowser/1111/",
                       L"AteBrowser/1111/cache/", L"AteBrowser/1111/cache/page.htm", L"AteBrowser/1111/cookies.dat",
                       L"AteBrowser/1111/bookmarks.dat", L"AteBrowser/2222/", L"AteBrowser/2222/cookies.dat",
                       L"ICQ Downloads/", L"ICQ Downloads/d.zip", L"ICQ Downloads/sub/", L"ICQ Downloads/sub/e.zip",
                       L"Shared Files/", L"Shared Files/s.jpg", L"Messages2.dbf"});
    for (const wchar_t* version : {L"2003a/", L"2003b/", L"2003/"})
        MakeEntries(kICQ + version, {L"", L"1111.dat", L"1111.idx", L"1111tmp.dat", L"1111tmp.idx", L"2222.dat",
                                     L"11111.dat", L"Owner.dat"});
    MakeEntries(kICQ + L"2003b/", {L"1111/", L"1111/Messages1.dbf", L"1111/Messages1.fpt", L"1111/Messages1.cdx",
                                   L"1111/Other.dbf", L"2222/", L"2222/Messages1.dbf"});
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kAppPaths + L"ICQ.exe", nullptr, L"C:\\ground\\ICQ\\ICQ.exe"));
    MakeEntries(kReceived, {L"", L"r.jpg", L"Chats/", L"Chats/rc.txt", L"friend/", L"friend/f.doc"});
    PutText(HKEY_CURRENT_USER, kOwners + L"1111", L"Name");
    PutText(HKEY_LOCAL_MACHINE, kOwners + L"2222", L"Name");
    PutText(HKEY_LOCAL_MACHINE, kProPrefs, L"Receive Path", L"C:\\ground\\Received");

    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    declared.Path(AppData().substr(3) + L"ICQLite/");
    declared.Path(AppData().substr(3) + L"ICQ/");
    declared.Key(L"HKCU\\Software\\GroundICQ");
    declared.Key(L"HKCU\\Software\\Mirabilis");
    declared.Key(L"HKLM\\Software\\Mirabilis");
    declared.Key(L"HKLM\\" + kAppPaths);
    ASSERT_TRUE(declared.Write());
}

TEST(GroundICQ, TheUserListOfTheCurrentUserHidesTheMachineOne)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupICQPro> pro;
    CTrace* trace = pro.Find(L"ICQPro_Cache");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(Text(trace->GetApplicationPath()), kICQ + L"ICQ.exe");
    EXPECT_TRUE(trace->IsInstalled());
    EXPECT_EQ(Ids(trace), std::vector<std::wstring>{L"1111"});
    DeleteKey(HKEY_CURRENT_USER, kOwners + L"1111");
    EXPECT_EQ(Ids(trace), std::vector<std::wstring>{L"2222"});
    // an id that is no plain name is dropped, and still hides the machine's list
    PutText(HKEY_CURRENT_USER, kOwners + L"..", L"Name");
    EXPECT_EQ(Ids(trace), std::vector<std::wstring>());
    DeleteKey(HKEY_CURRENT_USER, kOwners + L"..");
    PutText(HKEY_CURRENT_USER, kOwners + L"1111", L"Name");

    // the receive folder of the general preferences serves when ICQ Pro's own names none
    auto* base = static_cast<CICQBase*>(trace);
    EXPECT_EQ(Text(base->GetReceiveFolder()), kReceived);
    PutText(HKEY_LOCAL_MACHINE, kProPrefs, L"Receive Path", L"");
    PutText(HKEY_LOCAL_MACHINE, kPrefs, L"Receive Path", L"C:\\ground\\Received\\");
    EXPECT_EQ(Text(base->GetReceiveFolder()), kReceived);
    PutText(HKEY_LOCAL_MACHINE, kProPrefs, L"Receive Path", L"C:\\ground\\Received");

    CGroup<CTraceGroupICQLite> lite;
    EXPECT_TRUE(lite.Find(L"ICQLite_History")->IsInstalled());
}

TEST(GroundICQ, MessageHistoryErasesTheUsersDatabasesInTheThreeVersionFolders)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupICQPro> pro;
    std::vector<std::wstring> lines, gone;
    for (const wchar_t* version : {L"2003a/", L"2003b/", L"2003/"})
        for (const wchar_t* name : {L"1111.dat", L"1111.idx", L"1111tmp.dat", L"1111tmp.idx"}) {
            lines.push_back(FileLine(kICQ + version + name));
            gone.push_back(kICQ + version + name);
        }
    for (const wchar_t* name : {L"Messages1.dbf", L"Messages1.fpt", L"Messages1.cdx"}) {
        lines.push_back(FileLine(kICQ + L"2003b/1111/" + name));
        gone.push_back(kICQ + L"2003b/1111/" + name);
    }
    EXPECT_EQ(ErasedFor(Watched(), pro.Find(L"ICQPro_MessageHistory"), lines, true), Sorted(gone));
    for (const wchar_t* kept : {L"2003a/2222.dat", L"2003a/11111.dat", L"2003/Owner.dat", L"2003b/1111/Other.dbf",
                                L"2003b/2222/Messages1.dbf", L"Messages2.dbf"})
        EXPECT_TRUE(Ground::Exists(kICQ + kept)) << testing::PrintToString(std::wstring(kept));
}

TEST(GroundICQ, FoldersKeepTheirSubfoldersAndLoseTheirFiles)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupICQPro> pro;
    const struct {
        const wchar_t* id;
        std::vector<std::wstring> lines;
        std::vector<std::wstring> gone;
    } rows[] = {
        {L"ICQPro_Chats",
         {FolderLine(kICQ + L"Chats/", 1), FolderLine(kReceived + L"Chats/", 1)},
         {kICQ + L"Chats/c1.txt", kICQ + L"Chats/old/c2.txt", kReceived + L"Chats/rc.txt"}},
        {L"ICQPro_ReceivedFiles", {FolderLine(kReceived, 1)}, {kReceived + L"friend/f.doc", kReceived + L"r.jpg"}},
        {L"ICQPro_Downloads",
         {FolderLine(kICQ + L"ICQ Downloads/", 1)},
         {kICQ + L"ICQ Downloads/d.zip", kICQ + L"ICQ Downloads/sub/e.zip"}},
        {L"ICQPro_SharedFiles", {FolderLine(kICQ + L"Shared Files/", 1)}, {kICQ + L"Shared Files/s.jpg"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ErasedFor(Watched(), pro.Find(row.id), row.lines), row.gone);
    for (const std::wstring& kept : {kICQ + L"Chats/old/", kReceived + L"Chats/", kReceived + L"friend/",
                                     kICQ + L"ICQ Downloads/sub/", kICQ + L"Shared Files/"})
        EXPECT_TRUE(Ground::Exists(kept)) << testing::PrintToString(kept);
}

TEST(GroundICQ, ContactListCacheCookiesAndTemporaryFiles)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupICQPro> pro;
    const std::wstring browser = kICQ + L"AteBrowser/1111/";
    const std::wstring temp = AppData() + L"ICQ/ICQPro/Temp/";
    const struct {
        const wchar_t* id;
        std::vector<std::wstring> lines;
        std::vector<std::wstring> gone;
    } rows[] = {
        {L"ICQPro_ContactList",
         {FolderLine(kICQ + L"Contact List/", 1), FileLine(kICQ + L"CL")},
         {kICQ + L"CL", kICQ + L"Contact List/list.dat"}},
        {L"ICQPro_Cache", {FolderLine(browser + L"cache/", 1)}, {browser + L"cache/page.htm"}},
        {L"ICQPro_Cookies", {FileLine(browser + L"cookies.dat")}, {browser + L"cookies.dat"}},
        {L"ICQPro_Temp", {FolderLine(temp, 0)}, {temp, temp + L"t.tmp"}},
    };
    for (const auto& row : rows)
        EXPECT_EQ(ErasedFor(Watched(), pro.Find(row.id), row.lines), row.gone);
    EXPECT_TRUE(Ground::Exists(kICQ + L"AteBrowser/2222/cookies.dat")) << "another user's cookies stay";
    EXPECT_TRUE(Ground::Exists(browser + L"bookmarks.dat"));
    EXPECT_TRUE(Ground::Exists(AppData() + L"ICQ/ICQPro/prefs.dat"));

    // "CL" as a folder keeps its folders
    MakeEntries(kICQ, {L"CL/", L"CL/a.dat", L"CL/sub/"});
    EXPECT_EQ(ErasedFor(Watched(), pro.Find(L"ICQPro_ContactList"),
                        {FolderLine(kICQ + L"Contact List/", 1), FolderLine(kICQ + L"CL", 1)}),
              std::vector<std::wstring>{kICQ + L"CL/a.dat"});
    EXPECT_TRUE(Ground::Exists(kICQ + L"CL/sub/"));
}

TEST(GroundICQ, LiteFoldersAreRemoved)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupICQLite> lite;
    const std::wstring data = AppData() + L"ICQLite/";
    EXPECT_EQ(ErasedFor(Watched(), lite.Find(L"ICQLite_History"), {FolderLine(data + L"HistoryDB/", 0)}),
              (std::vector<std::wstring>{data + L"HistoryDB/", data + L"HistoryDB/h.db"}));
    EXPECT_EQ(ErasedFor(Watched(), lite.Find(L"ICQLite_BartCache"), {FolderLine(data + L"Bartcache/", 0)}),
              (std::vector<std::wstring>{data + L"Bartcache/", data + L"Bartcache/b.dat"}));
    EXPECT_TRUE(Ground::Exists(data + L"settings.xml"));
}

TEST(GroundICQ, AMissingOrProtectedReceiveFolderErasesNothingElsewhere)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupICQPro> pro;
    MakeEntries(kReceived, {L"again.jpg"});
    const CWatched watched{{L"C:/ground/"}, {}};
    const std::wstring profile = Ground::Backslash(Text(MakeSlashDirectoryPath(_wgetenv(L"USERPROFILE"))));
    for (const std::wstring& value : {std::wstring(), std::wstring(L"C:\\"), profile, std::wstring(L"cwd")}) {
        // the second key is read only while the first names nothing
        PutText(HKEY_LOCAL_MACHINE, kProPrefs, L"Receive Path", value);
        PutText(HKEY_LOCAL_MACHINE, kPrefs, L"Receive Path", value);
        const Ground::CSnapshot before = watched.Take();
        // no receive folder, or a relative one: the step on its "Chats/" is not even offered
        if (value.empty() || value == L"cwd") {
            EXPECT_EQ(DryRun(pro.Find(L"ICQPro_Chats")), std::vector<std::wstring>{FolderLine(kICQ + L"Chats/", 1)});
        }
        ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\ground\\cwd"));
        EXPECT_EQ(RealRun(pro.Find(L"ICQPro_ReceivedFiles")), 0);
        EXPECT_EQ(RealRun(pro.Find(L"ICQPro_Chats")), 0);
        ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
        // Chats still wipes the program's own chat folder, nothing else
        std::vector<std::wstring> changed = Ground::Differences(before, watched.Take());
        EXPECT_EQ(changed, std::vector<std::wstring>()) << testing::PrintToString(value);
    }
    EXPECT_TRUE(Ground::Exists(L"C:/ground/cwd/Chats/here.txt"));
    EXPECT_TRUE(Ground::Exists(kReceived + L"again.jpg"));
    PutText(HKEY_LOCAL_MACHINE, kProPrefs, L"Receive Path", L"C:\\ground\\Received");
    PutText(HKEY_LOCAL_MACHINE, kPrefs, L"Receive Path", L"");
}

TEST(GroundICQ, AUserIdOfDotDotTouchesNothing)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupICQPro> pro;
    MakeEntries(kICQ, {L"cookies.dat", L"cache/", L"cache/x.htm", L"AteBrowser/cookies.dat", L"2003b/x.dbf"});
    DeleteKey(HKEY_CURRENT_USER, kOwners + L"1111");
    PutText(HKEY_CURRENT_USER, kOwners + L"..", L"Name");
    const CWatched watched{{L"C:/ground/"}, {}};
    for (const wchar_t* id : {L"ICQPro_Cache", L"ICQPro_Cookies", L"ICQPro_MessageHistory"}) {
        const Ground::CSnapshot before = watched.Take();
        EXPECT_EQ(DryRun(pro.Find(id)), std::vector<std::wstring>()) << testing::PrintToString(std::wstring(id));
        EXPECT_EQ(RealRun(pro.Find(id)), 0);
        EXPECT_EQ(Ground::Differences(before, watched.Take()), std::vector<std::wstring>());
    }
    DeleteKey(HKEY_CURRENT_USER, kOwners + L"..");
    PutText(HKEY_CURRENT_USER, kOwners + L"1111", L"Name");
}
