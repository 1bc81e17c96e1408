// Erase tests on fixtures in a throw-away Wine prefix (tests/ground/private-prefix.sh): the real
// executor, its guard, cancellation and simulation, and the dry run against the real run. Each
// fixture has sentinels beside, above and behind links; the host fails the run on any change
// outside the places GroundSetup declares.
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "core/placeholders/TagMap.h"
#include "core/registry/DeveloperConfig.h"
#include "core/registry/Registry.h"
#include "features/tracedestructor/model/Trace.h"
#include "features/tracedestructor/servants/EraseGuard.h"
#include "features/tracedestructor/servants/TraceServant.h"
#include "features/tracedestructor/servants/TraceServantDebugTrace.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "tests/ground/Ground.h"
#include "ui/testing/TestForm.h"
#include <commctrl.h>
#include <shlobj.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <memory>
#include <set>
#include <string>
#include <vector>

using namespace Velmorak;
using Ground::Root;

namespace {

const wchar_t kProduct[] = L"Software/GroundProduct";
const wchar_t kDeveloper[] = L"Software/GroundDeveloper";
const wchar_t kTargets[] = L"Software\\GroundTargets";
const wchar_t kSentinelKey[] = L"Software\\GroundSentinels";

std::wstring G(const wchar_t* relative)
{
    return Root() + relative;
}

void Put(HKEY root, const std::wstring& key, const wchar_t* name, const wchar_t* text)
{
    ASSERT_TRUE(Ground::PutString(root, key, name, text)) << testing::PrintToString(key);
}

using Ground::KeyExists;

// The whole fixture tree and every fixture key, for "nothing changed" questions.
Ground::CSnapshot TakeSnapshot()
{
    Ground::CSnapshot snapshot;
    Ground::AddFolder(snapshot, Root());
    Ground::AddKey(snapshot, HKEY_CURRENT_USER, kTargets, L"HKCU\\");
    Ground::AddKey(snapshot, HKEY_CURRENT_USER, kSentinelKey, L"HKCU\\");
    Ground::AddKey(snapshot, HKEY_CURRENT_USER, L"Software\\GroundProduct", L"HKCU\\");
    Ground::AddKey(snapshot, HKEY_LOCAL_MACHINE, kTargets, L"HKLM\\");
    return snapshot;
}

// Counts the continue questions and declines from a chosen one on; collects the log lines.
class CRecordingHandler : public CTraceServantEventHandler {
public:
    int QueryContinue(ITraceServant*) override { return ++m_questions < m_declineFrom || !m_declineFrom; }
    void OnLog(ITraceServant*, const wchar_t* text, int, int) override { m_log.push_back(text); }

    int m_declineFrom = 0;
    int m_questions = 0;
    std::vector<std::wstring> m_log;
};

} // namespace

// Builds every fixture once and declares the places the cases may change.
TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    for (const wchar_t* folder : {L"", L"sentinels/", L"sentinels/folder/", L"exec/", L"exec/canon/",
                                  L"exec/canon/a/", L"exec/canon/a/b/", L"exec/keep1/", L"exec/keep1/x/",
                                  L"exec/keep1/x/y/", L"exec/keep0/", L"exec/keep0/t/", L"exec/keep0/t/x/",
                                  L"exec/hard/", L"exec/locked/", L"exec/ini/", L"exec/save/", L"exec/rewrite/", L"exec/cancel/",
                                  L"exec/cancel/d/", L"exec/simulate/", L"exec/simulate/d/", L"dry/",
                                  L"dry/target/", L"dry/target/s/", L"names/"})
        ASSERT_TRUE(Ground::MakeFolder(G(folder))) << folder;
    const struct { const wchar_t* path; const char* bytes; } files[] = {
        {L"above.txt", "ABOVE"}, {L"sentinels/keep.txt", "KEEP"}, {L"sentinels/keep2.txt", "KEEP2"},
        {L"sentinels/folder/inner.txt", "INNER"}, {L"exec/beside.txt", "BESIDE"}, {L"exec/canon/a/c", "C"},
        {L"exec/canon/a/d", "D"}, {L"exec/keep1/g.txt", "G"}, {L"exec/keep1/x/y/f.txt", "F"},
        {L"exec/keep0/t/x/f.txt", "F"}, {L"exec/keep0/t/n.txt", "N"}, {L"exec/keep0/beside.txt", "B"},
        {L"exec/locked/l.txt", "LOCKED"}, {L"exec/cancel/c.txt", "C"}, {L"exec/cancel/d/e.txt", "E"},
        {L"exec/simulate/s.txt", "S"}, {L"exec/simulate/d/e.txt", "E"}, {L"dry/beside.txt", "B"},
        {L"dry/target/a.log", "A"}, {L"dry/target/s/b.log", "B"}, {L"names/app.ini", "[Paths]\r\nCache=..\\..\\sentinels\r\n"},
    };
    for (const auto& file : files)
        ASSERT_TRUE(Ground::WriteFile(G(file.path), file.bytes)) << file.path;
    // Wine before 9 cannot hold junctions; the cases then run without them.
    if (Ground::MakeTestJunction(G(L"exec/keep0/t/j"), G(L"sentinels/folder")))
        ASSERT_TRUE(Ground::MakeTestJunction(G(L"dry/target/j"), G(L"sentinels/folder")));
    else
        printf("GroundSetup: this file system holds no junctions; the link cases run without them\n");
    ASSERT_TRUE(Ground::MakeHardLink(G(L"exec/keep0/t/h.txt"), G(L"sentinels/keep.txt")));
    ASSERT_TRUE(Ground::MakeHardLink(G(L"exec/hard/h2.txt"), G(L"sentinels/keep2.txt")));
    ASSERT_TRUE(Ground::MakeHardLink(G(L"dry/target/h.txt"), G(L"sentinels/keep.txt")));

    const std::wstring targets(kTargets);
    for (HKEY root : {HKEY_CURRENT_USER, HKEY_LOCAL_MACHINE}) {
        Put(root, targets + L"\\Exec\\Doomed\\Sub", L"V", L"v");
        Put(root, targets + L"\\Cancel", L"V", L"v");
        Put(root, targets + L"\\Simulate\\Sub", L"V", L"v");
    }
    Put(HKEY_CURRENT_USER, targets + L"\\Dry", L"V", L"v");
    Put(HKEY_CURRENT_USER, targets + L"\\Dry", L"Stays", L"s");
    Put(HKEY_CURRENT_USER, targets + L"\\Dry\\Sub", L"W", L"w");
    Put(HKEY_CURRENT_USER, kSentinelKey, L"Cache", L"..\\..\\sentinels");
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, kDeveloper, L"Debug", 1), RESULT_SUCCESS);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, kDeveloper, L"SimulateErase", 1), RESULT_SUCCESS);

    Ground::CDeclaration declared;
    for (const wchar_t* place : {L"exec/canon/a/c", L"exec/keep1/", L"exec/keep0/t", L"exec/hard/h2.txt",
                                 L"exec/locked/", L"exec/ini/", L"exec/save/", L"exec/rewrite/", L"dry/target/"})
        declared.Path(L"ground/" + std::wstring(place));
    declared.Key(L"HKCU\\Software\\GroundTargets\\Exec");
    declared.Key(L"HKLM\\Software\\GroundTargets\\Exec");
    declared.Key(L"HKCU\\Software\\GroundTargets\\Dry");
    declared.Key(L"HKCU\\HKLM"); // "HKLM/..." is a key named HKLM below the user's root
    declared.Key(L"HKCU\\Software\\GroundProduct");
    ASSERT_TRUE(declared.Write());
}

TEST(GroundErase, FilesAndFolders)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CTraceServant servant;
    CRecordingHandler handler;
    servant.AddHandler(&handler);
    // The canonical path is erased, nothing beside it.
    EXPECT_EQ(servant.EraseFile((G(L"exec\\canon\\a/b/../c")).c_str()), RESULT_SUCCESS);
    EXPECT_FALSE(Ground::Exists(G(L"exec/canon/a/c")));
    EXPECT_TRUE(Ground::Exists(G(L"exec/canon/a/d")));
    EXPECT_TRUE(Ground::Exists(G(L"exec/canon/a/b/")));
    EXPECT_EQ(servant.EraseFile(G(L"exec/canon/a/missing").c_str()), RESULT_SUCCESS);
    // Nothing resolves against the current folder.
    EXPECT_EQ(servant.EraseFile(L"exec/canon/a/d"), RESULT_FILESYS_PATH_INVALID);

    EXPECT_EQ(servant.EraseFolder(G(L"exec/keep1").c_str(), 1), RESULT_SUCCESS);
    EXPECT_TRUE(Ground::Exists(G(L"exec/keep1/x/y/")));
    EXPECT_FALSE(Ground::Exists(G(L"exec/keep1/g.txt")));
    EXPECT_FALSE(Ground::Exists(G(L"exec/keep1/x/y/f.txt")));

    // The junction goes as a link; its target and the hard-linked file keep their bytes.
    EXPECT_EQ(servant.EraseFolder(G(L"exec/keep0/t/").c_str(), 0), RESULT_FILE_DELETED_NOT_OVERWRITTEN);
    EXPECT_FALSE(Ground::Exists(G(L"exec/keep0/t/")));
    EXPECT_TRUE(Ground::Exists(G(L"exec/keep0/beside.txt")));
    EXPECT_EQ(Ground::ReadFile(G(L"sentinels/folder/inner.txt")), "INNER");
    EXPECT_EQ(Ground::ReadFile(G(L"sentinels/keep.txt")), "KEEP");
    EXPECT_EQ(servant.EraseFolder(G(L"exec/keep0/t/").c_str(), 0), RESULT_DIRECTORY_NOTFOUND);

    // A file with a second name is unlinked, never overwritten.
    EXPECT_EQ(servant.EraseFile(G(L"exec/hard/h2.txt").c_str()), RESULT_FILE_DELETED_NOT_OVERWRITTEN);
    EXPECT_FALSE(Ground::Exists(G(L"exec/hard/h2.txt")));
    EXPECT_EQ(Ground::ReadFile(G(L"sentinels/keep2.txt")), "KEEP2");

    // A wipe that cannot write still deletes, and says so instead of reporting success.
    const std::wstring locked = Ground::Backslash(G(L"exec/locked/l.txt"));
    HANDLE holder = CreateFileW(locked.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    ASSERT_NE(holder, INVALID_HANDLE_VALUE);
    handler.m_log.clear();
    EXPECT_EQ(servant.EraseFile(G(L"exec/locked/l.txt").c_str()), RESULT_FILE_DELETED_NOT_OVERWRITTEN);
    CloseHandle(holder);
    EXPECT_FALSE(Ground::Exists(G(L"exec/locked/l.txt")));
    ASSERT_EQ(handler.m_log.size(), 1u);
    // the log keeps the engine's own code: the file could not be opened for writing
    EXPECT_NE(handler.m_log[0].find(L"(deletion engine: 203)"), std::wstring::npos) << handler.m_log[0];
    servant.RemoveHandler(&handler);
}

TEST(GroundErase, RegistryAndWrittenFiles)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CTraceServant servant;
    const std::wstring exec = std::wstring(kTargets) + L"\\Exec";
    EXPECT_EQ(servant.SetRegistryValue(L"Software/GroundTargets/Exec/X", L"N", uint32_t(5)), RESULT_SUCCESS);
    EXPECT_TRUE(RegistryValueExists(HKEY_CURRENT_USER, L"Software/GroundTargets/Exec/X", L"N"));
    EXPECT_EQ(servant.SetRegistryValue(L"HKLM/Software/X", L"N", L"t"), RESULT_SUCCESS);
    EXPECT_TRUE(RegistryValueExists(HKEY_CURRENT_USER, L"HKLM/Software/X", L"N"));
    EXPECT_EQ(servant.SetRegistryValue(L"HKEY_BOGUS/x", L"N", uint32_t(1)), RESULT_ITEM_NOTFOUND);
    EXPECT_EQ(servant.EraseRegistryValue(L"/Software/GroundTargets/Exec/X/", L"N"), RESULT_SUCCESS);
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, L"Software/GroundTargets/Exec/X", L"N"));
    EXPECT_EQ(servant.EraseRegistryValue(L"Software/GroundTargets/Exec/Missing", L"N"), RESULT_ERROR);
    // The real result for both roots: deleted is 0, and so is a key that is not there.
    EXPECT_EQ(servant.EraseRegistryKey(L"HKEY_CURRENT_USER/Software/GroundTargets/Exec/Doomed"), RESULT_SUCCESS);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, exec + L"\\Doomed"));
    EXPECT_EQ(servant.EraseRegistryKey(L"HKEY_LOCAL_MACHINE/Software/GroundTargets/Exec/Doomed/"), RESULT_SUCCESS);
    EXPECT_FALSE(KeyExists(HKEY_LOCAL_MACHINE, exec + L"\\Doomed"));
    EXPECT_EQ(servant.EraseRegistryKey(L"Software/GroundTargets/Exec/Doomed"), RESULT_SUCCESS);
    EXPECT_EQ(servant.EraseRegistryKey(L"HKEY_CURRENT_USER/"), RESULT_PARAMETER_INVALID);


    CTagMap pairs;
    pairs.SetTag(L"k1", L"v1");
    pairs.SetTag(L"k2", L"v2");
    EXPECT_EQ(servant.SetIniStringSection(G(L"exec/ini/t.ini").c_str(), L"S", pairs), RESULT_SUCCESS);
    const std::string ini = Ground::ReadFile(G(L"exec/ini/t.ini"));
    EXPECT_NE(ini.find("k1=v1\r\nk2=v2"), std::string::npos) << ini;
    EXPECT_EQ(servant.SetIniStringValue(L"t.ini", L"S", L"k", L"v"), RESULT_FILESYS_PATH_INVALID);

    TArray<TStrW> lines(TStrW(L"one"), TStrW(L"two"));
    EXPECT_EQ(servant.SaveStrArrayToFile(G(L"exec/save/a.txt").c_str(), &lines), RESULT_SUCCESS);
    EXPECT_EQ(Ground::ReadFile(G(L"exec/save/a.txt")),
              std::string("\xFF\xFEo\0n\0e\0\r\0\n\0t\0w\0o\0\r\0\n\0", 22));
    EXPECT_EQ(servant.SaveStrArrayToFile(G(L"exec/save/b.txt").c_str(), nullptr), RESULT_PARAMETER_INVALID);
    TArray<TStrW> none;
    EXPECT_EQ(servant.SaveStrArrayToFile(G(L"exec/save/empty.txt").c_str(), &none), RESULT_SUCCESS);
    EXPECT_EQ(Ground::ReadFile(G(L"exec/save/empty.txt")), std::string("\xFF\xFE", 2));
    EXPECT_EQ(servant.SaveStrToFile(G(L"exec/save/c.txt").c_str(), L"abc"), RESULT_SUCCESS);
    EXPECT_EQ(Ground::ReadFile(G(L"exec/save/c.txt")), "abc");
}

// A rewritten file is replaced whole, the old one going through the shredding engine: the new
// text is written as UTF-8 beyond ASCII, and nothing else (no temporary or old copy) stays in the
// folder. A reader that still held the old file would make the engine delete it without overwrite
// (254), as it treats every file it cannot hold alone.
TEST(GroundErase, RewrittenFilesLeaveOnlyTheNewContent)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const std::string secret = "user_pref(\"browser.history.last_page_visited\", \"http://secret.example/\");\n";
    const std::wstring path = G(L"exec/rewrite/prefs.js");
    ASSERT_TRUE(Ground::WriteFile(path, secret));
    CTraceServant servant;
    EXPECT_EQ(servant.SaveStrToFile(path.c_str(), L"user_pref(\"a\", \"\u00FC\u4E2D\");\n"), RESULT_SUCCESS);
    EXPECT_EQ(Ground::ReadFile(path), "user_pref(\"a\", \"\xC3\xBC\xE4\xB8\xAD\");\n");
    WIN32_FIND_DATAW found;
    HANDLE find = FindFirstFileW(MakeBackslashPath(G(L"exec/rewrite/*").c_str()), &found);
    std::vector<std::wstring> names;
    if (find != INVALID_HANDLE_VALUE) {
        do {
            if (found.cFileName[0] != L'.')
                names.push_back(found.cFileName);
        } while (FindNextFileW(find, &found));
        FindClose(find);
    }
    EXPECT_EQ(names, std::vector<std::wstring>{L"prefs.js"});
}

TEST(GroundErase, AfterOneNoEveryStepIsCanceled)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const Ground::CSnapshot before = TakeSnapshot();
    CTraceServant servant;
    CRecordingHandler handler;
    handler.m_declineFrom = 1;
    servant.AddHandler(&handler);
    CTagMap pairs(L"k", L"v");
    TArray<TStrW> lines(TStrW(L"a"), TStrW(L"b"));
    const int results[] = {
        servant.EraseFile(G(L"exec/cancel/c.txt").c_str()),
        servant.EraseFolder(G(L"exec/cancel/d/").c_str(), 0),
        servant.EraseRegistryKey(L"Software/GroundTargets/Cancel"),
        servant.EraseRegistryValue(L"HKEY_LOCAL_MACHINE/Software/GroundTargets/Cancel", L"V"),
        servant.SetRegistryValue(L"Software/GroundTargets/Cancel", L"New", uint32_t(1)),
        servant.SaveStrToFile(G(L"exec/cancel/new.txt").c_str(), L"x"),
        servant.SaveStrArrayToFile(G(L"exec/cancel/new2.txt").c_str(), &lines),
        servant.SetIniStringSection(G(L"exec/cancel/new.ini").c_str(), L"S", pairs),
        servant.EmptyRecycleBin(L"C:/"),
    };
    handler.m_declineFrom = 0; // the answer came once; the executor keeps it
    for (int result : results)
        EXPECT_EQ(result, RESULT_USER_CANCELED);
    EXPECT_EQ(servant.EraseFile(G(L"exec/cancel/c.txt").c_str()), RESULT_USER_CANCELED);
    EXPECT_EQ(servant.IsCanceled(), RESULT_USER_CANCELED);
    EXPECT_EQ(Ground::Differences(before, TakeSnapshot()), std::vector<std::wstring>());
    servant.RemoveHandler(&handler);
}

TEST(GroundErase, SimulationChangesNothingAndReportsSuccess)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CTestTraceDestructor owner(kProduct);
    std::vector<int> results;
    CTestGroup group(L"Ground", {[&] {
                         return new CTestTrace(L"Simulated", TRUE, [&](CTestTrace& trace) {
                             CTagMap pairs(L"k", L"v");
                             results = {
                                 trace.EraseFile(G(L"exec/simulate/s.txt").c_str()),
                                 trace.EraseFolder(G(L"exec/simulate/d/").c_str(), 0),
                                 trace.EraseFolder(G(L"exec/simulate/missing/").c_str(), 0),
                                 trace.EraseRegistryKey(L"HKEY_LOCAL_MACHINE/Software/GroundTargets/Simulate"),
                                 trace.EraseRegistryValue(L"Software/GroundTargets/Simulate/Sub", L"V"),
                                 trace.SetRegistryValue(L"Software/GroundTargets/Simulate", L"N", L"x"),
                                 trace.SaveStrToFile(G(L"exec/simulate/new.txt").c_str(), L"x"),
                                 trace.SetIniStringSection(G(L"exec/simulate/new.ini").c_str(), L"S", pairs),
                                 trace.LaunchProcess(L"C:/missing.exe", L"", 1, 1, L"", nullptr),
                             };
                             return 0;
                         });
                     }});
    group.Init(&owner);
    ITrace* trace = (*group.GetTraces())[0];
    const Ground::CSnapshot before = TakeSnapshot();
    CDeveloperConfig developer(kDeveloper);
    CTraceServant servant(developer);
    ASSERT_EQ(servant.IsSimulation(), 1);
    EXPECT_EQ(servant.BeginTrace(trace), 0);
    EXPECT_EQ(trace->EraseTrace(&servant), 0);
    EXPECT_EQ(servant.EndTrace(trace, 0), 0);
    EXPECT_EQ(results, std::vector<int>(9, 0));
    EXPECT_EQ(Ground::Differences(before, TakeSnapshot()), std::vector<std::wstring>());
}

// A simulated run answers what the real run would: its list must not call a refused place erased.
TEST(GroundErase, GuardRefusesProtectedFoldersAlsoInASimulatedRun)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CDeveloperConfig developer(kDeveloper);
    CTraceServant simulated(developer);
    ASSERT_EQ(simulated.IsSimulation(), 1);
    CTraceServant real;
    ASSERT_EQ(real.IsSimulation(), 0);
    std::vector<std::wstring> folders = {L"C:/", L"C:\\", L"C:/windows/../windows/"};
    for (int csidl : {CSIDL_WINDOWS, CSIDL_SYSTEM, CSIDL_PROGRAM_FILES, CSIDL_PROFILE, CSIDL_PERSONAL,
                      CSIDL_COMMON_DOCUMENTS}) {
        wchar_t path[MAX_PATH] = {};
        if (SHGetSpecialFolderPathW(nullptr, path, csidl, FALSE) && csidl != CSIDL_COMMON_DOCUMENTS)
            folders.push_back(path);
    }
    for (const wchar_t* variable : {L"USERPROFILE", L"ALLUSERSPROFILE"}) {
        wchar_t path[MAX_PATH] = {};
        ASSERT_TRUE(GetEnvironmentVariableW(variable, path, MAX_PATH)) << variable;
        folders.push_back(path);
        // the folder above a profile holds every profile
        folders.push_back(std::wstring(GetParentFolder(MakeSlashPath(path)).GetBuffer()));
    }
    for (CTraceServant* servant : {&real, &simulated}) {
        SCOPED_TRACE(servant == &real ? "real run" : "simulated run");
        for (const std::wstring& folder : folders) {
            SCOPED_TRACE(testing::Message() << folder.c_str());
            EXPECT_EQ(servant->EraseFolder(folder.c_str(), 0), RESULT_DIRECTORY_ACCESSDENIED);
            EXPECT_EQ(servant->EraseFolder(folder.c_str(), 1), RESULT_DIRECTORY_ACCESSDENIED);
            EXPECT_TRUE(Ground::Exists(folder));
        }
        EXPECT_EQ(servant->EraseFolder(L"//server/share/x/", 0), RESULT_FILESYS_PATH_INVALID);
        EXPECT_EQ(servant->EraseFolder(L"ground/exec/", 0), RESULT_FILESYS_PATH_INVALID);
        EXPECT_EQ(servant->EraseFile(L"ground/exec/a.txt"), RESULT_FILESYS_PATH_INVALID);
        EXPECT_EQ(servant->SaveStrToFile(L"new.txt", L"x"), RESULT_FILESYS_PATH_INVALID);
    }
}

TEST(GroundErase, NamesFromOutsideNeverLeaveTheirFolder)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    // A profile's value names a folder to erase below the application's folder; "..\..\x"
    // must not reach the sentinels above.
    wchar_t fromIni[MAX_PATH] = {};
    GetPrivateProfileStringW(L"Paths", L"Cache", L"", fromIni, MAX_PATH,
                             Ground::Backslash(G(L"names/app.ini")).c_str());
    TStrW fromRegistry;
    ASSERT_EQ(RegistryReadString(HKEY_CURRENT_USER, kSentinelKey, L"Cache", fromRegistry), RESULT_SUCCESS);
    for (const wchar_t* name : {static_cast<const wchar_t*>(fromIni), fromRegistry.GetBuffer()}) {
        SCOPED_TRACE(testing::Message() << name);
        TStrW joined;
        EXPECT_EQ(JoinOutsideName(G(L"names/app/").c_str(), name, &joined), RESULT_FILESYS_FILENAME_INVALID);
        EXPECT_TRUE(joined.IsEmpty());
    }
    EXPECT_EQ(Ground::ReadFile(G(L"sentinels/keep.txt")), "KEEP");
}

TEST(GroundErase, DryRunNamesWhatTheRealRunRemoves)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CTestTraceDestructor owner(kProduct);
    CTestGroup group(L"Ground", {[&] {
                         return new CTestTrace(L"Dry", TRUE, [&](CTestTrace& trace) {
                             // a dry run: the results are the simulated ones, checked below
                             (void)trace.EraseFolderFiltered(G(L"dry/target").c_str(), L"*.*");
                             (void)trace.EraseRegistryValue(L"Software/GroundTargets/Dry", L"V");
                             (void)trace.EraseRegistryKey(L"Software/GroundTargets/Dry/Sub");
                             return 0;
                         });
                     }});
    group.Init(&owner);
    ITrace* trace = (*group.GetTraces())[0];

    // The dry run, into the list of a form as the main dialog shows it.
    TestWindows::CPlainForm form;
    RECT r = {0, 0, 300, 200};
    ASSERT_NE(nullptr, form.Create(nullptr, &r, L"dry run", WS_POPUP));
    form.BeginForm(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    form.AddListControl(264, FORM_LIST_REPORT_PLAIN);
    CTraceServantDebugTrace logging;
    logging.SetForm(&form);
    logging.SetListId(264);
    const Ground::CSnapshot before = TakeSnapshot();
    EXPECT_EQ(trace->EraseTrace(&logging), 0);
    EXPECT_EQ(Ground::Differences(before, TakeSnapshot()), std::vector<std::wstring>());
    std::set<std::wstring> named;
    HWND list = form.GetControlWindow(264);
    for (int i = 0; i < int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); ++i) {
        wchar_t text[512] = {};
        LVITEMW item = {};
        item.pszText = text;
        item.cchTextMax = 512;
        SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(i), LPARAM(&item));
        std::wstring line(text);
        const size_t open = line.find(L"(\""), close = line.find(L'"', open + 2);
        ASSERT_NE(open, std::wstring::npos) << line;
        std::wstring target = line.substr(open + 2, close - open - 2);
        if (line.rfind(L"EraseRegistryValue", 0) == 0) {
            const size_t name = line.find(L",\"", close);
            target += L"|" + line.substr(name + 2, line.size() - name - 4);
        }
        named.insert(target);
    }
    DestroyWindow(form.GetHandle());

    // The real run removes exactly what the lines name (and what lies below a named folder).
    CTraceServant servant;
    EXPECT_EQ(servant.BeginTrace(trace), 0);
    EXPECT_EQ(trace->EraseTrace(&servant), 0);
    EXPECT_EQ(servant.EndTrace(trace, 0), 0);
    const std::vector<std::wstring> removed = Ground::Differences(before, TakeSnapshot());
    auto isNamed = [&](std::wstring path) {
        std::replace(path.begin(), path.end(), L'\\', L'/');
        for (const std::wstring& name : named) {
            std::wstring form = name;
            std::replace(form.begin(), form.end(), L'\\', L'/');
            const std::wstring registry = L"HKCU/" + form;
            for (const std::wstring& candidate : {form, L"HKCU/HKEY_CURRENT_USER/" + form, registry})
                if (!_wcsnicmp(path.c_str(), candidate.c_str(), candidate.size()))
                    return true;
        }
        return false;
    };
    for (const std::wstring& path : removed)
        EXPECT_TRUE(isNamed(path)) << "removed but not named: " << testing::PrintToString(path);
    for (const std::wstring& name : named) {
        if (name.find(L'|') != std::wstring::npos || name.rfind(L"Software", 0) == 0)
            continue;
        EXPECT_FALSE(Ground::Exists(name)) << "named but still there: " << testing::PrintToString(name);
    }
    EXPECT_EQ(Ground::ReadFile(G(L"sentinels/folder/inner.txt")), "INNER");
    EXPECT_EQ(Ground::ReadFile(G(L"sentinels/keep.txt")), "KEEP");
    EXPECT_TRUE(Ground::Exists(G(L"dry/beside.txt")));
    EXPECT_TRUE(Ground::Exists(G(L"dry/target/")));
    EXPECT_TRUE(RegistryValueExists(HKEY_CURRENT_USER, L"Software/GroundTargets/Dry", L"Stays"));
    EXPECT_FALSE(RegistryValueExists(HKEY_CURRENT_USER, L"Software/GroundTargets/Dry", L"V"));
}
