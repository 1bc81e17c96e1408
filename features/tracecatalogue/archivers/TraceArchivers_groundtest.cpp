// Erase tests of the PowerArchiver, WinRAR, WinZip and PuTTY traces in a throw-away Wine prefix:
// each program registered as it registers itself, with a program folder, its lists, folders
// and logs, and sentinels beside them. Every trace runs first through the logging executor
// (its lines compared in full), then for real (what changed compared in full).
#include "core/base/Result.h"
#include "core/system/KernelHandle.h"
#include "features/tracedestructor/interfaces/Trace.h"
#include "features/tracecatalogue/archivers/TraceArchivers.h"
#include "features/tracecatalogue/testing/GroundErase.h"
#include "tests/ground/Ground.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::GroundRuns;

namespace {

const wchar_t kProduct[] = L"Software/GroundArchivers";
const std::wstring kPowerArchiver = L"Software\\PowerArchiver\\";
const std::wstring kPowerArchiverG = L"Software\\PowerArchiverG\\";
const std::wstring kWinrar = L"Software\\WinRAR\\";
const std::wstring kWinzip = L"Software\\Nico Mak Computing\\WinZip\\";
const std::wstring kSessions = L"Software\\SimonTatham\\PuTTY\\Sessions\\";
const std::wstring kWinrarCommand = L"Software\\Classes\\WinRAR\\shell\\open\\command";
const std::wstring kAppPaths = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
const std::wstring kWinzipLog = L"C:/winzip.log";

std::wstring G(const wchar_t* relative)
{
    return Ground::Root() + relative;
}

void PutUser(const std::wstring& key, const wchar_t* name, const wchar_t* text = L"x")
{
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, key, name, text)) << testing::PrintToString(key);
}

void PutMachine(const std::wstring& key, const wchar_t* name, const wchar_t* text)
{
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, key, name, text)) << testing::PrintToString(key);
}

void DeleteMachineKey(const std::wstring& key)
{
    (void)RegDeleteKeyW(HKEY_LOCAL_MACHINE, key.c_str()); // a missing key is already gone
}

Ground::CSnapshot Take()
{
    Ground::CSnapshot snapshot;
    for (const std::wstring& key : {kPowerArchiver, kPowerArchiverG, kWinrar, kWinzip, kSessions})
        Ground::AddKey(snapshot, HKEY_CURRENT_USER, key.substr(0, key.size() - 1), L"");
    Ground::AddFolder(snapshot, Ground::Root());
    AddFile(snapshot, kWinzipLog);
    return snapshot;
}

template <class GROUP>
struct CGroup : TGroupFixture<GROUP> {
    CGroup() : TGroupFixture<GROUP>(kProduct) {}
};

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    for (const wchar_t* folder : {L"", L"PowerArchiver/", L"patemp1/", L"patemp1/sub/", L"patemp2/", L"WinRAR/",
                                  L"WinZip/", L"PuTTY/", L"PuTTY/sub/", L"logs/"})
        ASSERT_TRUE(Ground::MakeFolder(G(folder))) << folder;
    for (const wchar_t* file : {L"PowerArchiver/powerarc.exe", L"WinRAR/WinRAR.exe", L"WinZip/winzip32.exe",
                                L"PuTTY/putty.exe"})
        ASSERT_TRUE(Ground::WriteFile(G(file), "")) << file;
    for (const wchar_t* file : {L"patemp1/a.tmp", L"patemp1/sub/b.tmp", L"patemp2/c.tmp", L"sentinel.txt",
                                L"PuTTY/putty.log", L"PuTTY/bare.txt", L"PuTTY/notes.txt", L"PuTTY/sub/deep.log",
                                L"logs/full.log", L"logs/keep.log"})
        ASSERT_TRUE(Ground::WriteFile(G(file), "T")) << file;
    ASSERT_TRUE(Ground::WriteFile(kWinzipLog, "log"));

    // PowerArchiver: the first key names the program file, both keep lists and a temp folder
    PutUser(kPowerArchiver + L"General", L"Directory", L"C:\\ground\\PowerArchiver\\powerarc.exe");
    for (const wchar_t* name : {L"Active_File1", L"Active_File9", L"ActiveFile", L"Extract1", L"SelDir1",
                                L"Last extract", L"Last folder", L"LastFolder", L"Add from folder",
                                L"Start-up folder", L"Other"})
        PutUser(kPowerArchiver + L"Files", name);
    PutUser(kPowerArchiver + L"Files", L"Temp", L"C:\\ground\\patemp1");
    PutUser(kPowerArchiverG + L"Files", L"Active_File1");
    PutUser(kPowerArchiverG + L"Files", L"Last folder");
    PutUser(kPowerArchiverG + L"Files", L"Temp", L"\"C:\\ground\\patemp2\\\"");
    PutUser(kPowerArchiver + L"Favorites", L"Fav1");
    PutUser(kPowerArchiverG + L"Favorites\\Deeper", L"Fav2");

    // WinRAR: the quoted open command of its archives; its histories beside other settings
    PutMachine(kWinrarCommand, nullptr, L"\"C:\\ground\\WinRAR\\WinRAR.exe\" \"%1\"");
    PutUser(kWinrar + L"ArcHistory", L"0", L"C:\\docs\\a.rar");
    PutUser(kWinrar + L"DialogEditHistory\\ArcName", L"0", L"b.rar");
    PutUser(kWinrar + L"DialogEditHistory\\ExtrPath", L"0", L"C:\\docs\\");
    PutUser(kWinrar + L"DialogEditHistory\\Find", L"0", L"kept");
    PutUser(kWinrar + L"General", L"Kept");

    // WinZip below its maker's key
    PutUser(kWinzip + L"WinIni", L"win32_version", L"C:\\ground\\WinZip\\winzip32.exe-9.0 (6028)");
    PutUser(kWinzip + L"filemenu", L"filemenu1", L"C:\\docs\\a.zip");
    PutUser(kWinzip + L"extract", L"extract1", L"C:\\docs\\");
    for (const wchar_t* name : {L"ExtractTo", L"AddDir", L"DefDir"})
        PutUser(kWinzip + L"directories", name);

    // PuTTY: App Paths names the program; sessions with every kind of log name
    PutMachine(kAppPaths + L"putty.exe", nullptr, L"C:\\ground\\PuTTY\\putty.exe");
    PutUser(kSessions + L"bare", L"LogFileName", L"bare.txt");
    PutUser(kSessions + L"full", L"LogFileName", L"C:\\ground\\logs\\full.log");
    PutUser(kSessions + L"full2", L"LogFileName", L"C:\\ground\\logs\\full.log");
    PutUser(kSessions + L"relative", L"LogFileName", L"logs\\keep.log");
    PutUser(kSessions + L"up", L"LogFileName", L"..");
    PutUser(kSessions + L"none", L"HostName", L"example.org");

    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    declared.Path(L"winzip.log");
    declared.Key(L"HKCU\\Software\\GroundArchivers");
    declared.Key(L"HKCU\\Software\\PowerArchiver");
    declared.Key(L"HKCU\\Software\\PowerArchiverG");
    declared.Key(L"HKCU\\Software\\WinRAR");
    declared.Key(L"HKCU\\Software\\Nico Mak Computing");
    declared.Key(L"HKCU\\Software\\SimonTatham");
    declared.Key(L"HKLM\\Software\\Classes\\WinRAR");
    declared.Key(L"HKLM\\" + kAppPaths + L"putty.exe");
    ASSERT_TRUE(declared.Write());
}

TEST(GroundPowerArchiver, FoundThroughTheDirectoryValue)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupPowerArchiver> group;
    for (const wchar_t* id : {L"PowerArchiver_MRU", L"PowerArchiver_MRUFolders", L"PowerArchiver_TempFiles"}) {
        CTrace* trace = group.Find(id);
        ASSERT_NE(trace, nullptr) << testing::PrintToString(std::wstring(id));
        EXPECT_EQ(Text(trace->GetApplicationPath()), L"C:/ground/PowerArchiver/powerarc.exe");
        EXPECT_TRUE(trace->IsInstalled());
    }
    auto* trace = static_cast<CTracePowerArchiver*>(group.Find(L"PowerArchiver_TempFiles"));
    const TArray<TStrW> temps = trace->GetTempFolders();
    ASSERT_EQ(temps.GetCount(), 2);
    EXPECT_EQ(Text(temps[0]), L"C:/ground/patemp1/");
    // a value stored with its final separator keeps one
    EXPECT_EQ(Text(temps[1]), L"C:/ground/patemp2/");
}

TEST(GroundPowerArchiver, TracesEraseTheirListsInKeyOrder)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupPowerArchiver> group;
    const std::wstring files1 = L"HKEY_CURRENT_USER/Software/PowerArchiver/Files/";
    const std::wstring files2 = L"HKEY_CURRENT_USER/Software/PowerArchiverG/Files/";
    const std::wstring hk1 = kPowerArchiver + L"Files|", hk2 = kPowerArchiverG + L"Files|";

    CErased mru = DryThenReal(group.Find(L"PowerArchiver_MRU"), Take);
    EXPECT_EQ(mru.lines, (std::vector<std::wstring>{ValueLine(files1, L"Active_File1"),
                                                     ValueLine(files1, L"Active_File9"),
                                                     ValueLine(files2, L"Active_File1")}));
    EXPECT_EQ(mru.result, 0);
    EXPECT_EQ(mru.changed, Sorted({hk1 + L"Active_File1", hk1 + L"Active_File9", hk2 + L"Active_File1"}));

    // "Last *" takes "Last folder", never "LastFolder"; the favourites go whole
    CErased folders = DryThenReal(group.Find(L"PowerArchiver_MRUFolders"), Take);
    EXPECT_EQ(folders.lines,
              (std::vector<std::wstring>{
                  ValueLine(files1, L"Extract1"), ValueLine(files1, L"SelDir1"),
                  ValueLine(files1, L"Last extract"),
                  ValueLine(files1, L"Last folder"),
                  ValueLine(files1, L"Add from folder"),
                  ValueLine(files1, L"Start-up folder"),
                  ValueLine(files2, L"Last folder"),
                  ValueLine(files2, L"Add from folder"),
                  ValueLine(files2, L"Start-up folder"),
                  KeyLine(L"HKEY_CURRENT_USER/Software/PowerArchiver/Favorites/"),
                  KeyLine(L"HKEY_CURRENT_USER/Software/PowerArchiverG/Favorites/")}));
    EXPECT_EQ(folders.result, 0);
    EXPECT_EQ(folders.changed,
              Sorted({hk1 + L"Extract1", hk1 + L"SelDir1", hk1 + L"Last folder", hk1 + L"Last extract",
                      hk1 + L"Add from folder", hk1 + L"Start-up folder", hk2 + L"Last folder",
                      kPowerArchiver + L"Favorites\\", kPowerArchiver + L"Favorites|Fav1",
                      kPowerArchiverG + L"Favorites\\", kPowerArchiverG + L"Favorites\\Deeper\\",
                      kPowerArchiverG + L"Favorites\\Deeper|Fav2"}));

    // the temp folders and their subfolders stay, their files go
    CErased temp = DryThenReal(group.Find(L"PowerArchiver_TempFiles"), Take);
    EXPECT_EQ(temp.lines, (std::vector<std::wstring>{FolderLine(L"C:/ground/patemp1/", 1),
                                                      FolderLine(L"C:/ground/patemp2/", 1)}));
    EXPECT_EQ(temp.result, 0);
    EXPECT_EQ(temp.changed, Sorted({G(L"patemp1/a.tmp"), G(L"patemp1/sub/b.tmp"), G(L"patemp2/c.tmp")}));
}

TEST(GroundPowerArchiver, ATempFolderThatIsRelativeEmptyOrProtectedErasesNothing)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(Ground::WriteFile(G(L"patemp1/again.tmp"), "T"));
    const struct {
        const wchar_t* first;
        const wchar_t* second;
        std::vector<std::wstring> lines; // what reaches the executor, which refuses the protected ones
    } rows[] = {
        {L"patemp1", L"", {}},                       // relative: it would name the current folder's
        // the root, like any folder, keeps its one separator
        {L"C:\\", L"C:\\windows", {FolderLine(L"C:/", 1), FolderLine(L"C:/windows/", 1)}},
    };
    CGroup<CTraceGroupPowerArchiver> group;
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.first)));
        PutUser(kPowerArchiver + L"Files", L"Temp", row.first);
        PutUser(kPowerArchiverG + L"Files", L"Temp", row.second);
        CErased temp = DryThenReal(group.Find(L"PowerArchiver_TempFiles"), Take, L"C:\\ground");
        EXPECT_EQ(temp.lines, row.lines);
        EXPECT_EQ(temp.changed, std::vector<std::wstring>());
    }
    EXPECT_TRUE(Ground::Exists(L"C:/windows/system32/"));
}

TEST(GroundWinrar, InstalledByItsOpenCommand)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    EXPECT_EQ(Text(GetWinrarFolder()), L"\"C:\\ground\\WinRAR");
    CGroup<CTraceGroupWinrar> group;
    EXPECT_TRUE(group.Find(L"Winrar_MRU")->IsInstalled());
    const struct {
        const wchar_t* command;
        const wchar_t* folder;
    } rows[] = {
        {L"C:\\ground\\WinRAR\\WinRAR.exe \"%1\"", L"C:\\ground\\WinRAR"},
        {L"WinRAR.exe", L"WinRAR.exe"},           // no '\': the command as it stands
        {L"\\WinRAR.exe", L"\\WinRAR.exe"},       // a '\' at the first place counts as none
    };
    for (const auto& row : rows) {
        PutMachine(kWinrarCommand, nullptr, row.command);
        EXPECT_EQ(Text(GetWinrarFolder()), row.folder) << testing::PrintToString(std::wstring(row.command));
    }
    DeleteMachineKey(kWinrarCommand);
    EXPECT_EQ(Text(GetWinrarFolder()), L"");
    EXPECT_FALSE(group.Find(L"Winrar_MRUExtractDir")->IsInstalled());
    PutMachine(kWinrarCommand, nullptr, L"\"C:\\ground\\WinRAR\\WinRAR.exe\" \"%1\"");
}

TEST(GroundWinrar, TracesRemoveTheHistoryKeys)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupWinrar> group;
    CErased mru = DryThenReal(group.Find(L"Winrar_MRU"), Take);
    EXPECT_EQ(mru.lines,
              (std::vector<std::wstring>{
                  KeyLine(L"HKEY_CURRENT_USER/Software/WinRAR/ArcHistory/"),
                  KeyLine(L"HKEY_CURRENT_USER/Software/WinRAR/DialogEditHistory/ArcName/")}));
    EXPECT_EQ(mru.result, 0);
    EXPECT_EQ(mru.changed, Sorted({kWinrar + L"ArcHistory\\", kWinrar + L"ArcHistory|0",
                                   kWinrar + L"DialogEditHistory\\ArcName\\", kWinrar + L"DialogEditHistory\\ArcName|0"}));
    CErased extract = DryThenReal(group.Find(L"Winrar_MRUExtractDir"), Take);
    EXPECT_EQ(extract.lines, (std::vector<std::wstring>{KeyLine(L"HKEY_CURRENT_USER/Software/WinRAR/DialogEditHistory/ExtrPath/")}));
    EXPECT_EQ(extract.changed,
              Sorted({kWinrar + L"DialogEditHistory\\ExtrPath\\", kWinrar + L"DialogEditHistory\\ExtrPath|0"}));
}

TEST(GroundWinzip, InstalledFromVersion7To99)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupWinzip> group;
    CTrace* trace = group.Find(L"Winzip_ArchivesMRU");
    ASSERT_NE(trace, nullptr);
    const struct {
        const wchar_t* version;
        int ok;
        int major;
        BOOL installed;
    } rows[] = {
        {L"C:\\ground\\WinZip\\winzip32.exe-9.0 (6028)", 1, 9, TRUE},
        {L"C:\\ground\\WinZip\\winzip32.exe-6", 1, 6, FALSE},
        {L"C:\\ground\\WinZip\\winzip32.exe", 1, 0, FALSE}, // no '-': read, but no version
        {L"-9.0", 1, 0, FALSE},                             // a '-' at the first place counts as none
        {L"C:\\x-y", 0, 0, FALSE},
        {L"", 0, 0, FALSE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.version)));
        PutUser(kWinzip + L"WinIni", L"win32_version", row.version);
        int major = 0, minor = 0;
        EXPECT_EQ(GetWinzipVersion(&major, &minor), row.ok);
        EXPECT_EQ(major, row.major);
        EXPECT_EQ(trace->IsInstalled(), row.installed);
    }
    PutUser(kWinzip + L"WinIni", L"win32_version", L"C:\\ground\\WinZip\\winzip32.exe-9.0 (6028)");
}

TEST(GroundWinzip, TracesEraseTheListsAndTheLog)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupWinzip> group;
    const std::wstring settings = L"HKEY_CURRENT_USER/Software/Nico Mak Computing/WinZip";
    CErased archives = DryThenReal(group.Find(L"Winzip_ArchivesMRU"), Take);
    EXPECT_EQ(archives.lines, (std::vector<std::wstring>{KeyLine(settings + L"/filemenu")}));
    EXPECT_EQ(archives.result, 0);
    EXPECT_EQ(archives.changed, Sorted({kWinzip + L"filemenu\\", kWinzip + L"filemenu|filemenu1"}));
    CErased dirs = DryThenReal(group.Find(L"Winzip_ExtractDirsMRU"), Take);
    EXPECT_EQ(dirs.lines,
              (std::vector<std::wstring>{KeyLine(settings + L"/extract"),
                                         ValueLine(settings + L"/directories", L"ExtractTo"),
                                         ValueLine(settings + L"/directories", L"AddDir")}));
    EXPECT_EQ(dirs.changed, Sorted({kWinzip + L"extract\\", kWinzip + L"extract|extract1",
                                    kWinzip + L"directories|ExtractTo", kWinzip + L"directories|AddDir"}));
    CErased log = DryThenReal(group.Find(L"Winzip_LogFile"), Take);
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{FileLine(L"c:/winzip.log")}));
    EXPECT_EQ(log.result, 0);
    EXPECT_EQ(log.changed, (std::vector<std::wstring>{kWinzipLog}));
    // each answers its first refused step
    CRefusingServant refusing;
    EXPECT_EQ(group.Find(L"Winzip_LogFile")->EraseTrace(&refusing), RESULT_FILE_ACCESSDENIED);
    EXPECT_EQ(group.Find(L"Winzip_ArchivesMRU")->EraseTrace(&refusing), RESULT_ACCESSDENIED);
    EXPECT_EQ(group.Find(L"Winzip_ExtractDirsMRU")->EraseTrace(&refusing), RESULT_ACCESSDENIED);
}

TEST(GroundPutty, LogErasesTheFolderLogsAndEachSessionsLogFile)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CGroup<CTraceGroupPutty> group;
    CTrace* trace = group.Find(L"Putty_Log");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(Text(trace->GetApplicationPath()), L"C:/ground/PuTTY/putty.exe");
    EXPECT_TRUE(trace->IsInstalled());
    // a relative log name is never resolved against the current folder
    CErased log = DryThenReal(trace, Take, L"C:\\ground");
    // sessions in the order the registry lists them; "full2" names "full"'s log once more
    EXPECT_EQ(log.lines, (std::vector<std::wstring>{FileLine(G(L"PuTTY/putty.log")),
                                                     FileLine(G(L"PuTTY/bare.txt")),
                                                     FileLine(L"C:/ground/logs/full.log"),
                                                     FileLine(L"C:/ground/logs/full.log")}));
    EXPECT_EQ(log.result, 0);
    EXPECT_EQ(log.changed, Sorted({G(L"PuTTY/putty.log"), G(L"PuTTY/bare.txt"), G(L"logs/full.log")}));
    for (const wchar_t* kept : {L"PuTTY/sub/deep.log", L"PuTTY/notes.txt", L"PuTTY/putty.exe", L"logs/keep.log"})
        EXPECT_TRUE(Ground::Exists(G(kept))) << testing::PrintToString(std::wstring(kept));
}

TEST(GroundPutty, NotInstalledWithoutTheProgramFile)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(DeleteFileW(L"C:\\ground\\PuTTY\\putty.exe"));
    CGroup<CTraceGroupPutty> group;
    CTrace* trace = group.Find(L"Putty_Log");
    EXPECT_EQ(Text(trace->GetApplicationPath()), L"");
    EXPECT_FALSE(trace->IsInstalled());
    // a bare log name has no folder to lie in now; full paths still count
    ASSERT_TRUE(Ground::WriteFile(G(L"logs/full.log"), "T"));
    EXPECT_EQ(DryRun(trace), (std::vector<std::wstring>{FileLine(L"C:/ground/logs/full.log"),
                                                         FileLine(L"C:/ground/logs/full.log")}));
    ASSERT_TRUE(Ground::WriteFile(G(L"PuTTY/putty.exe"), ""));
    // the path found later is kept
    EXPECT_EQ(Text(trace->GetApplicationPath()), L"C:/ground/PuTTY/putty.exe");
}

// A file another program holds open without sharing cannot be erased: the run reports the trace
// that names it as failed, never as erased, and the file stays. Free again, the same trace
// erases it and is reported done.
template <class GROUP>
int RunHeldOrFree(const wchar_t* id, const std::wstring& file, bool held)
{
    CGroup<GROUP> group;
    CKernelHandle holder;
    if (held) {
        holder.Reset(CreateFileW(Ground::Backslash(file).c_str(), GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr));
        EXPECT_NE(holder.Get(), nullptr) << testing::PrintToString(file);
    }
    return RealRun(group.Find(id));
}

TEST(GroundArchivers, AFileHeldOpenByAnotherProgramFailsTheTraceThatErasesIt)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    PutUser(kPowerArchiver + L"Files", L"Temp", L"C:\\ground\\patemp1");
    PutUser(kPowerArchiverG + L"Files", L"Temp", L"");
    PutUser(kSessions + L"full", L"LogFileName", L"C:\\ground\\logs\\full.log");
    const struct {
        const wchar_t* id;
        std::wstring file;
        int (*run)(const wchar_t*, const std::wstring&, bool);
    } rows[] = {
        // the files of a temp folder, the folder kept
        {L"PowerArchiver_TempFiles", G(L"patemp1/held.tmp"), &RunHeldOrFree<CTraceGroupPowerArchiver>},
        // a session's log file
        {L"Putty_Log", G(L"logs/full.log"), &RunHeldOrFree<CTraceGroupPutty>},
        // the one log file of its trace
        {L"Winzip_LogFile", kWinzipLog, &RunHeldOrFree<CTraceGroupWinzip>},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(row.id)));
        ASSERT_TRUE(Ground::WriteFile(row.file, "T"));
        const int held = row.run(row.id, row.file, true);
        EXPECT_FALSE(IsEraseDone(held)) << held;
        EXPECT_TRUE(Ground::Exists(row.file));
        EXPECT_TRUE(IsEraseDone(row.run(row.id, row.file, false)));
        EXPECT_FALSE(Ground::Exists(row.file));
    }
}
