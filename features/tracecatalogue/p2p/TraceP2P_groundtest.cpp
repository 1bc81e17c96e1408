// Erase tests of the OverNet, WarezP2P and WinMX traces in a throw-away Wine prefix: each
// program registered as it registers itself (App Paths, the uninstall key), a program folder
// with its logs, lists and temporary folder, and sentinels beside them. Every trace runs first
// through the logging executor (its lines compared in full), then for real.
#include "core/base/Result.h"
#include "features/tracecatalogue/p2p/TraceP2P.h"
#include "features/tracecatalogue/testing/GroundErase.h"
#include "tests/ground/Ground.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::GroundRuns;

namespace {

const wchar_t kProduct[] = L"Software/GroundP2P";
const std::wstring kWarez = L"C:/ground/Warez/";
const std::wstring kOverNet = L"C:/ground/OverNet/";
const std::wstring kAppPaths = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
const std::wstring kUninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\warez";
const std::wstring kSearch = L"Software\\Warez\\Search.History\\";

std::wstring G(const wchar_t* relative)
{
    return Ground::Root() + relative;
}

Ground::CSnapshot Take()
{
    Ground::CSnapshot snapshot;
    Ground::AddFolder(snapshot, Ground::Root());
    Ground::AddKey(snapshot, HKEY_CURRENT_USER, L"Software\\Warez", L"");
    return snapshot;
}

template <class GROUP>
struct CGroup : TGroupFixture<GROUP> {
    CGroup() : TGroupFixture<GROUP>(kProduct) {}
};

void PutUninstallValue(const wchar_t* text)
{
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kUninstall, L"Uninstall Warez", text));
}

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    for (const wchar_t* folder : {L"", L"OverNet/", L"Warez/", L"Warez/Data/", L"Warez/Data/sub/", L"Warez/temp/",
                                  L"Warez/temp/sub/", L"WinMX/"})
        ASSERT_TRUE(Ground::MakeFolder(G(folder))) << folder;
    for (const wchar_t* file : {L"OverNet/overnet.exe", L"Warez/warez.exe", L"Warez/uninstall.exe", L"WinMX/winmx.exe"})
        ASSERT_TRUE(Ground::WriteFile(G(file), "")) << file;
    for (const wchar_t* file : {L"OverNet/log.txt", L"OverNet/other.txt", L"Warez/Data/Except Log.dat",
                                L"Warez/Data/Share1.dat", L"Warez/Data/Shares.dat", L"Warez/Data/Other.dat",
                                L"Warez/Data/sub/Share2.dat", L"Warez/temp/t.dat", L"Warez/temp/sub/u.dat",
                                L"WinMX/WinMX.log", L"WinMX/settings.dat"})
        ASSERT_TRUE(Ground::WriteFile(G(file), "P")) << file;
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kAppPaths + L"overnet.exe", nullptr,
                                  L"C:\\ground\\OverNet\\overnet.exe"));
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, kAppPaths + L"winmx.exe", nullptr, L"C:\\ground\\WinMX\\winmx.exe"));
    PutUninstallValue(L"\"C:\\ground\\Warez\\uninstall.exe\"");
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, kSearch + L"Terms", L"1", L"secret"));
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, L"Software\\Warez\\Search.History", L"last", L"secret"));
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, L"Software\\Warez\\Settings", L"kept", L"1"));

    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    declared.Key(L"HKCU\\Software\\GroundP2P");
    declared.Key(L"HKCU\\Software\\Warez");
    declared.Key(L"HKLM\\" + kAppPaths + L"overnet.exe");
    declared.Key(L"HKLM\\" + kAppPaths + L"winmx.exe");
    declared.Key(L"HKLM\\" + kUninstall);
    ASSERT_TRUE(declared.Write());
}

TEST(GroundOverNet, LogErasesLogTxtInTheProgramFolder)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupOverNet> group;
    CTrace* trace = group.Find(L"OverNet_Log");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(Text(trace->GetApplicationPath()), L"C:/ground/OverNet/overnet.exe");
    EXPECT_TRUE(trace->IsInstalled());
    CErased run = DryThenReal(trace, Take);
    EXPECT_EQ(run.lines, (std::vector<std::wstring>{FileLine(kOverNet + L"log.txt")}));
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.changed, (std::vector<std::wstring>{kOverNet + L"log.txt"}));
}

TEST(GroundWarezP2P, EveryTraceDryThenReal)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupWarezP2P> group;
    // the program file below the folder of the uninstall value
    EXPECT_EQ(Text(group.Find(L"WarezP2P_Log")->GetApplicationPath()), L"C:/ground/Warez/warez.exe");
    // entries in the order the folder lists them
    const std::vector<CEraseRow> rows = {
        {L"WarezP2P_Log", {FileLine(kWarez + L"Data/Except Log.dat")}, {kWarez + L"Data/Except Log.dat"}},
        {L"WarezP2P_Temp",
         {FolderLine(kWarez + L"temp", 0)},
         {kWarez + L"temp/", kWarez + L"temp/t.dat", kWarez + L"temp/sub/", kWarez + L"temp/sub/u.dat"}},
        {L"WarezP2P_SearchHistory",
         {KeyLine(L"HKEY_CURRENT_USER/Software/Warez/Search.History")},
         {kSearch, kSearch.substr(0, kSearch.size() - 1) + L"|last", kSearch + L"Terms\\", kSearch + L"Terms|1"}},
        {L"WarezP2P_History",
         {FileLine(kWarez + L"Data/Share1.dat"), FileLine(kWarez + L"Data/Shares.dat")},
         {kWarez + L"Data/Share1.dat", kWarez + L"Data/Shares.dat"}},
    };
    CheckEraseRows(group, rows, Take, true);
    for (const wchar_t* kept : {L"Warez/Data/Other.dat", L"Warez/Data/sub/Share2.dat", L"Warez/warez.exe"})
        EXPECT_TRUE(Ground::Exists(G(kept))) << testing::PrintToString(std::wstring(kept));
    EXPECT_TRUE(Ground::KeyExists(HKEY_CURRENT_USER, L"Software\\Warez\\Settings"));
    // the temp folder went whole: a second run names it again and still answers 0
    CTrace* temp = group.Find(L"WarezP2P_Temp");
    EXPECT_EQ(DryRun(temp), (std::vector<std::wstring>{FolderLine(kWarez + L"temp", 0)}));
    EXPECT_EQ(RealRun(temp), 0);
}

TEST(GroundWarezP2P, WithoutAnUninstallFolderNotInstalled)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupWarezP2P> group;
    CTrace* trace = group.Find(L"WarezP2P_History");
    // the current folder holds a warez.exe: the bare name must not find it
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\ground\\Warez"));
    for (const wchar_t* value : {L"", L"uninstall.exe", L"Warez\\uninstall.exe"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(value)));
        PutUninstallValue(value);
        EXPECT_EQ(Text(trace->GetApplicationPath()), L"");
        EXPECT_FALSE(trace->IsInstalled());
        EXPECT_EQ(DryRun(trace), std::vector<std::wstring>());
    }
    ASSERT_TRUE(SetCurrentDirectoryW(L"C:\\"));
    PutUninstallValue(L"\"C:\\ground\\Warez\\uninstall.exe\"");
    EXPECT_TRUE(trace->IsInstalled());
}

TEST(GroundWinMX, LogIsInstalledAndChangesNothing)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupWinMX> group;
    CTrace* trace = group.Find(L"WinMX_Log");
    ASSERT_NE(trace, nullptr);
    EXPECT_TRUE(trace->IsInstalled());
    EXPECT_EQ(CountSteps(trace), 0);
    CErased run = DryThenReal(trace, Take);
    EXPECT_EQ(run.lines, std::vector<std::wstring>());
    EXPECT_EQ(run.result, 0);
    EXPECT_EQ(run.changed, std::vector<std::wstring>());
    ASSERT_EQ(RegDeleteKeyW(HKEY_LOCAL_MACHINE, (kAppPaths + L"winmx.exe").c_str()), ERROR_SUCCESS);
    EXPECT_FALSE(trace->IsInstalled());
}
