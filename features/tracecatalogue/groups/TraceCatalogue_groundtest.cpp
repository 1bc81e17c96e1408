// Erase tests of the catalogue's Windows, Windows XP, Explorer, WordPad and Paint traces in a
// throw-away Wine prefix (tests/ground/private-prefix.sh). Every trace runs first through the
// logging executor (its dry-run lines), then for real on fixtures; the host fails the run on
// any change outside the places GroundSetup declares.
#include "core/base/Result.h"
#include "core/files/KnownFolders.h"
#include "core/files/Path.h"
#include "core/registry/Registry.h"
#include "core/registry/UserFolders.h"
#include "core/system/ServiceWait.h"
#include "core/system/WindowsVersion.h"
#include "features/tracecatalogue/explorer/TraceExplorer.h"
#include "features/tracecatalogue/groups/CatalogueGroups.h"
#include "features/tracecatalogue/helpers/CatalogueHelpers.h"
#include "features/tracecatalogue/testing/GroundRuns.h"
#include "features/tracecatalogue/windows/TraceWindows.h"
#include "features/tracecatalogue/windowsxp/TraceWindowsXP.h"
#include "features/tracedestructor/servants/TraceServant.h"
#include "features/tracedestructor/servants/TraceServantDebugTrace.h"
#include "features/tracedestructor/servants/TraceServantEraseInfo.h"
#include "features/tracedestructor/testing/ListRows.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "product/ui/LocalizedText.h"
#include "tests/ground/Ground.h"
#include "ui/testing/TestForm.h"
#include <commctrl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <gtest/gtest.h>
#include <algorithm>
#include <string>
#include <vector>

using namespace Velmorak;
using Velmorak::GroundRuns::Text;
using Ground::Root;

namespace {

const wchar_t kProduct[] = L"Software/GroundCatalogue";
const wchar_t kExplorer[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\Explorer";
const wchar_t kServices[] = L"System\\CurrentControlSet\\Services\\";

std::wstring G(const wchar_t* relative)
{
    return Root() + relative;
}

void Put(HKEY root, const std::wstring& key, const wchar_t* name, const wchar_t* text)
{
    ASSERT_TRUE(Ground::PutString(root, key, name, text)) << testing::PrintToString(key);
}

using Ground::KeyExists;

// Below drive_c, for the declaration: "C:/windows/temp/" -> "windows/temp/".
std::wstring BelowDriveC(const TStrW& path)
{
    std::wstring text = Text(path);
    std::replace(text.begin(), text.end(), L'\\', L'/');
    return text.size() > 3 ? text.substr(3) : std::wstring();
}

// The files of a folder tree (not the folders).
std::vector<std::wstring> FilesBelow(const std::wstring& folder)
{
    Ground::CSnapshot snapshot;
    Ground::AddFolder(snapshot, folder);
    std::vector<std::wstring> files;
    for (const auto& [path, what] : snapshot)
        if (what != "D")
            files.push_back(path);
    return files;
}

void SetAge(const std::wstring& path, int days, int extraSeconds)
{
    const std::wstring system = Ground::Backslash(path);
    HANDLE handle = CreateFileW(system.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    ASSERT_NE(handle, INVALID_HANDLE_VALUE) << path.c_str();
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    ULARGE_INTEGER ticks;
    ticks.LowPart = now.dwLowDateTime;
    ticks.HighPart = now.dwHighDateTime;
    ticks.QuadPart -= (static_cast<ULONGLONG>(days) * 86400ULL + ULONGLONG(extraSeconds)) * 10000000ULL;
    FILETIME then = {ticks.LowPart, ticks.HighPart};
    // both times: Wine keeps no creation time of its own, see CAgedTempFiles
    EXPECT_TRUE(SetFileTime(handle, &then, nullptr, &then));
    CloseHandle(handle);
}

// Wine answers every creation time with the time of the last change and ignores SetFileTime's
// creation time; the fixtures' ages are therefore read from the write time, which it keeps.
class CAgedTempFiles : public CTraceWindowsTempFiles {
protected:
    long long GetCreationSeconds(const WIN32_FIND_DATAW& entry) override
    {
        const long long ticks =
            (static_cast<long long>(entry.ftLastWriteTime.dwHighDateTime) << 32) | entry.ftLastWriteTime.dwLowDateTime;
        return (ticks - 116444736000000000LL) / 10000000LL;
    }
};

// The catalogue as the controller builds it, on a test configuration.
struct CCatalogue {
    CCatalogue() : owner(kProduct) { groups.SetOwner(&owner); CreateCatalogueGroups(groups); }
    CTrace* Find(const wchar_t* id)
    {
        for (ITraceGroup* group : groups.GetGroups())
            for (ITrace* trace : *group->GetTraces())
                if (trace->GetId() == id)
                    return static_cast<CTrace*>(trace);
        return nullptr;
    }
    CTestTraceDestructor owner;
    CAllTraceApplicationGroups groups;
};

using GroundRuns::CountSteps;
using GroundRuns::DryRun;
using GroundRuns::RealRun;

std::vector<std::wstring> g_debugLines;
void RecordDebugLine(const wchar_t* line)
{
    g_debugLines.push_back(line);
}

DWORD ServiceStartType(const wchar_t* name)
{
    DWORD type = 0;
    // a missing value keeps the default
    (void)RegistryReadDWORD(HKEY_LOCAL_MACHINE, (std::wstring(kServices) + name).c_str(), L"Start", type);
    return type;
}

// The state once it is no longer pending (the service manager has no event to wait for).
DWORD ServiceState(const wchar_t* name)
{
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_CONNECT);
    SC_HANDLE service = manager ? OpenServiceW(manager, name, SERVICE_QUERY_STATUS) : nullptr;
    SERVICE_STATUS status = {};
    const bool known = service && WaitWhileServicePending(service, 10) == RESULT_SUCCESS &&
                       QueryServiceStatus(service, &status);
    if (service)
        CloseServiceHandle(service);
    if (manager)
        CloseServiceHandle(manager);
    return known ? status.dwCurrentState : 0;
}

bool IsWin10Prefix()
{
    wchar_t value[16] = {};
    return GetEnvironmentVariableW(L"VELMORAK_WINVER", value, 16) && !wcscmp(value, L"win10");
}

// The folder of the trashed files in the private HOME, which Wine uses as the recycle bin; the
// prefix has no drive for it, so it is named by its host path.
std::wstring PrivateDataFolder()
{
    wchar_t data[MAX_PATH] = {};
    if (!GetEnvironmentVariableW(L"XDG_DATA_HOME", data, MAX_PATH) || data[0] != L'/')
        return std::wstring();
    return Ground::Backslash(L"\\\\?\\unix" + std::wstring(data) + L"/");
}

std::wstring PrivateTrashFiles()
{
    const std::wstring data = PrivateDataFolder();
    return data.empty() ? data : data + L"Trash\\files\\";
}

int TrashEntries(const std::wstring& folder)
{
    WIN32_FIND_DATAW entry;
    HANDLE find = FindFirstFileW((folder + L"*").c_str(), &entry);
    int count = 0;
    if (find == INVALID_HANDLE_VALUE)
        return count;
    do {
        if (wcscmp(entry.cFileName, L".") && wcscmp(entry.cFileName, L".."))
            ++count;
    } while (FindNextFileW(find, &entry));
    FindClose(find);
    return count;
}

const wchar_t* const kExplorerKeys[] = {
    L"RecentDocs\\.txt", L"RunMRU", L"UserAssist\\{GUID}\\Count", L"ComDlg32\\OpenSaveMRU\\*",
    L"Map Network Drive MRU", L"Doc Find Spec MRU",
};

} // namespace

// Builds every fixture once and declares the places the cases may change.
TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    for (const wchar_t* folder : {L"", L"apps/", L"apps/one/", L"apps/two/", L"apps/four/", L"apps/old/",
                                  L"apps/five/", L"entries/", L"entries/sub/", L"cancel/", L"bin/"})
        ASSERT_TRUE(Ground::MakeFolder(G(folder))) << folder;
    for (const wchar_t* file : {L"apps/one/ground1.exe", L"apps/two/ground2.exe", L"apps/four/ground4.exe",
                                L"apps/old/ground4.exe", L"apps/five/uninst.exe", L"apps/five/ground5.exe",
                                L"entries/a.txt", L"entries/___ARESTRA___1.dat", L"entries/sub/x.txt",
                                L"cancel/a.txt", L"cancel/b.txt", L"trash-me.txt"})
        ASSERT_TRUE(Ground::WriteFile(G(file), "X")) << file;

    // Where programs are found.
    const std::wstring appPaths = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";
    const std::wstring uninstall = L"Software\\Microsoft\\Windows\\CurrentVersion\\Uninstall\\";
    Put(HKEY_LOCAL_MACHINE, appPaths + L"ground1.exe", L"", L"C:\\ground\\apps\\one\\ground1.exe -x");
    Put(HKEY_LOCAL_MACHINE, appPaths + L"ground2.exe", L"", L"ground2.exe");
    Put(HKEY_LOCAL_MACHINE, L"Software\\Classes\\ground2\\Shell\\open\\command", L"",
        L"\"C:\\ground\\apps\\two\\ground2.exe\" \"%1\"");
    Put(HKEY_LOCAL_MACHINE, L"Software\\Classes\\ground3\\Shell\\open\\command", L"",
        L"\"C:\\windows\\system32\\rundll32.exe\" C:\\ground\\apps\\ground3.dll");
    Put(HKEY_LOCAL_MACHINE, uninstall + L"ground4", L"UninstallString", L"C:\\ground\\apps\\old\\ground4.exe /x");
    Put(HKEY_LOCAL_MACHINE, uninstall + L"ground4", L"DisplayIcon", L"C:\\ground\\apps\\four\\ground4.exe,0");
    Put(HKEY_LOCAL_MACHINE, uninstall + L"ground5", L"UninstallString", L"C:\\ground\\apps\\five\\uninst.exe");
    for (const wchar_t* key : {L"GroundKeys\\A\\Sub", L"GroundKeys\\Ab\\Sub", L"GroundKeys\\B", L"GroundKeys\\xA"})
        Put(HKEY_CURRENT_USER, key, L"V", L"v");

    // Temp folders: GetTempPath is pointed at the Windows folder's "temp" in the cases.
    const TStrW windows = GetWindowsDir();
    ASSERT_FALSE(windows.IsEmpty());
    const std::wstring temp = Text(windows) + L"temp/";
    ASSERT_TRUE(Ground::MakeFolder(temp));
    for (const wchar_t* name : {L"ground-old4.txt", L"ground-young3.txt", L"ground-new.txt"})
        ASSERT_TRUE(Ground::WriteFile(temp + name, "T"));
    ASSERT_TRUE(Ground::MakeFolder(temp + L"ground-old5/"));
    ASSERT_TRUE(Ground::WriteFile(temp + L"ground-old5/inner.txt", "I"));
    SetAge(temp + L"ground-old4.txt", 4, 0);
    SetAge(temp + L"ground-young3.txt", 3, 60);
    SetAge(temp + L"ground-old5/", 5, 0);
    SetAge(temp + L"ground-old5/inner.txt", 5, 0);

    // Setup and log files, and the offline-files cache that must stay.
    ASSERT_TRUE(Ground::WriteFile(L"C:/odbcconf.log", "O"));
    ASSERT_TRUE(Ground::WriteFile(Text(windows) + L"err.txt", "E"));
    ASSERT_TRUE(Ground::WriteFile(Text(windows) + L"setupapi.log", "S"));
    ASSERT_TRUE(Ground::MakeFolder(Text(windows) + L"debug/"));
    ASSERT_TRUE(Ground::WriteFile(Text(windows) + L"debug/x.log", "D"));
    ASSERT_TRUE(Ground::MakeFolder(Text(windows) + L"csc/"));
    ASSERT_TRUE(Ground::WriteFile(Text(windows) + L"csc/unsynced.doc", "KEEP"));
    ASSERT_TRUE(Ground::MakeFolder(Text(GetWindowsSystemDir()) + L"DTCLog/"));
    ASSERT_TRUE(Ground::WriteFile(Text(GetWindowsSystemDir()) + L"DTCLog/dtc.log", "L"));

    // The recycle folder of C:.
    for (const wchar_t* folder : {L"C:/recycled/", L"C:/recycled/sub/"})
        ASSERT_TRUE(Ground::MakeFolder(folder));
    ASSERT_TRUE(Ground::WriteFile(L"C:/recycled/a.txt", "R"));
    ASSERT_TRUE(Ground::WriteFile(L"C:/recycled/sub/b.txt", "R"));

    // Explorer's lists, their folders, and sentinels beside them.
    const std::wstring explorer(kExplorer);
    for (const wchar_t* key : kExplorerKeys)
        Put(HKEY_CURRENT_USER, explorer + L"\\" + key, L"a", L"C:\\secret.txt");
    Put(HKEY_CURRENT_USER, explorer + L"\\ComDlg32\\LastVisitedMRU", L"a", L"stays");
    Put(HKEY_CURRENT_USER, L"Software\\Microsoft\\Search Assistant\\ACMru\\5603", L"000", L"secret");
    Put(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad\\Recent File List",
        L"File1", L"C:\\letter.doc");
    Put(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List",
        L"File1", L"C:\\photo.bmp");
    Put(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\View", L"Stays", L"s");
    wchar_t recent[MAX_PATH] = {}, nethood[MAX_PATH] = {};
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, recent, CSIDL_RECENT, TRUE));
    ASSERT_TRUE(SHGetSpecialFolderPathW(nullptr, nethood, CSIDL_NETHOOD, TRUE));
    ASSERT_TRUE(Ground::WriteFile(MakeSlashDirectoryPath(recent).GetBuffer() + std::wstring(L"letter.lnk"), "L"));
    ASSERT_TRUE(Ground::WriteFile(MakeSlashDirectoryPath(nethood).GetBuffer() + std::wstring(L"share.lnk"), "N"));

    // The two services, run by the stand-in program.
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring standin(module);
    standin = standin.substr(0, standin.find_last_of(L"\\/") + 1) + L"service-standin.exe";
    // without a drive for the build folder Wine names the module "unix\..." below its "\\?\"
    if (standin.size() > 1 && standin[1] != L':' && standin.rfind(L"\\\\", 0) != 0)
        standin = L"\\\\?\\" + standin;
    // the build folder is reached only through the module's own path (no drive maps it)
    const std::string program = Ground::ReadFile(standin);
    ASSERT_GT(program.size(), 1000u) << testing::PrintToString(standin);
    ASSERT_TRUE(Ground::WriteFile(L"C:/ground/bin/service-standin.exe", program));
    SC_HANDLE manager = OpenSCManagerW(nullptr, nullptr, SC_MANAGER_ALL_ACCESS);
    ASSERT_NE(manager, nullptr);
    for (const wchar_t* name : {L"ERSvc", L"W32Time"}) {
        SC_HANDLE service = CreateServiceW(manager, name, name, SERVICE_ALL_ACCESS, SERVICE_WIN32_OWN_PROCESS,
                                           SERVICE_DEMAND_START, SERVICE_ERROR_IGNORE,
                                           L"C:\\ground\\bin\\service-standin.exe", nullptr, nullptr, nullptr,
                                           nullptr, nullptr);
        ASSERT_NE(service, nullptr) << GetLastError();
        CloseServiceHandle(service);
    }
    CloseServiceHandle(manager);

    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    declared.Path(BelowDriveC(windows) + L"temp/");
    declared.Path(L"odbcconf.log");
    for (const wchar_t* name : {L"err.txt", L"setupapi.log", L"debug/"})
        declared.Path(BelowDriveC(windows) + name);
    declared.Path(BelowDriveC(GetWindowsSystemDir()) + L"DTCLog/");
    declared.Path(L"recycled/");
    declared.Path(BelowDriveC(MakeSlashDirectoryPath(recent)));
    declared.Path(BelowDriveC(MakeSlashDirectoryPath(nethood)));
    declared.Key(L"HKCU\\" + explorer);
    declared.Key(L"HKCU\\Software\\Microsoft\\Search Assistant");
    declared.Key(L"HKCU\\Software\\Microsoft\\Internet Explorer\\Explorer Bars");
    declared.Key(L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Applets");
    declared.Key(L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    declared.Key(L"HKCU\\Software\\Microsoft\\MediaPlayer");
    declared.Key(L"HKLM\\Software\\Microsoft\\PCHealth");
    declared.Key(L"HKLM\\System\\CurrentControlSet\\Services\\ERSvc");
    declared.Key(L"HKLM\\System\\CurrentControlSet\\Services\\W32Time");
    declared.Key(L"HKLM\\System\\CurrentControlSet\\Control\\Session Manager\\Memory Management");
    declared.Key(L"HKCU\\Software\\GroundCatalogue");
    ASSERT_TRUE(declared.Write());
}

TEST(GroundCatalogueHelpers, FindExePathTakesEachSourceInTurn)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const struct {
        const char* why;
        const wchar_t* file;
        const wchar_t* name;
        const wchar_t* expected;
    } rows[] = {
        {"App Paths with arguments gives the bare path", L"ground1.exe", nullptr, L"C:/ground/apps/one/ground1.exe"},
        {"a bare App Paths name falls through to the quoted open command", L"ground2.exe", L"ground2",
         L"C:/ground/apps/two/ground2.exe"},
        {"an open command that starts another program gives nothing", L"ground3.exe", L"ground3", L""},
        {"DisplayIcon with an icon index wins over UninstallString", L"ground4.exe", L"ground4",
         L"C:/ground/apps/four/ground4.exe"},
        {"the uninstaller's folder holds the program", L"ground5.exe", L"ground5", L"C:/ground/apps/five/ground5.exe"},
        {"nothing found", L"ground6.exe", nullptr, L""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.why);
        g_debugLines.clear();
        const DebugTraceSink previous = SetDebugTraceSink(&RecordDebugLine);
        const TStrW found = FindExePath(row.file, row.name, L"Ground");
        SetDebugTraceSink(previous);
        EXPECT_EQ(Text(found), row.expected);
        const auto notFound = std::count_if(g_debugLines.begin(), g_debugLines.end(), [](const std::wstring& line) {
            return line.find(L"FindExePath(") != std::wstring::npos;
        });
        EXPECT_EQ(notFound, *row.expected ? 0 : 1);
    }
}

TEST(GroundCatalogueHelpers, FindRegistryKeysExpandsStarPieces)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    TArray<TStrW> keys;
    EXPECT_EQ(FindRegistryKeys(L"HKEY_CURRENT_USER/GroundKeys/A*/Sub", keys, 1), 2);
    std::vector<std::wstring> found;
    for (const TStrW& key : keys)
        found.push_back(Text(key));
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::wstring>{L"HKEY_CURRENT_USER/GroundKeys/A/Sub/",
                                                 L"HKEY_CURRENT_USER/GroundKeys/Ab/Sub/"}));
    keys.RemoveAll();
    EXPECT_EQ(FindRegistryKeys(L"HKEY_CURRENT_USER/GroundKeys/*", keys, 1), 4);
    keys.RemoveAll();
    // without '*' the pattern comes back as it stands, existing or not
    EXPECT_EQ(FindRegistryKeys(L"HKEY_CURRENT_USER/GroundKeys/Missing", keys, 1), 1);
    EXPECT_EQ(Text(keys[0]), L"HKEY_CURRENT_USER/GroundKeys/Missing/");
    keys.RemoveAll();
    EXPECT_EQ(FindRegistryKeys(L"HKEY_CURRENT_USER/GroundKeys", keys, 0), 4);
}

TEST(GroundCatalogueHelpers, EraseFolderEntriesKeepsMaskedNamesAndStopsOnCancel)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CTraceServant servant;
    const TArray<TStrW> keep(TStrW(L"___ARESTRA___*"), TStrW(L"none"));
    EXPECT_EQ(EraseFolderEntries(&servant, G(L"entries").c_str(), L"*.*", keep), RESULT_SUCCESS);
    EXPECT_TRUE(Ground::Exists(G(L"entries/___ARESTRA___1.dat")));
    EXPECT_FALSE(Ground::Exists(G(L"entries/a.txt")));
    EXPECT_FALSE(Ground::Exists(G(L"entries/sub/")));
    EXPECT_TRUE(Ground::Exists(G(L"entries/")));

    struct CDecline : CTraceServantEventHandler {
        int QueryContinue(ITraceServant*) override { return 0; }
    } decline;
    CTraceServant canceled;
    canceled.AddHandler(&decline);
    EXPECT_EQ(EraseFolderEntries(&canceled, G(L"cancel/").c_str(), L"*.*", TArray<TStrW>()), RESULT_USER_CANCELED);
    EXPECT_TRUE(Ground::Exists(G(L"cancel/a.txt")));
    EXPECT_TRUE(Ground::Exists(G(L"cancel/b.txt")));
    canceled.RemoveHandler(&decline);
}

TEST(GroundWindowsTraces, TempFilesByAge)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const std::wstring temp = Text(GetWindowsDir()) + L"temp/";
    // GetTempPath and the Windows folder's "temp" name one folder: it is erased once
    ASSERT_TRUE(SetEnvironmentVariableW(L"TMP", Ground::Backslash(temp).c_str()));
    ASSERT_TRUE(SetEnvironmentVariableW(L"TEMP", Ground::Backslash(temp).c_str()));
    CTestTraceDestructor owner(kProduct);
    CTestGroup group(L"Windows", {[] { return new CAgedTempFiles; }});
    group.Init(&owner);
    auto* trace = static_cast<CAgedTempFiles*>((*group.GetTraces())[0]);
    trace->SetAgeFilter(TRUE, 3);

    bool windowsFound = false;
    const TArray<TStrW> folders = trace->GetTempFolders(&windowsFound);
    EXPECT_TRUE(windowsFound);
    int reached = 0;
    for (const TStrW& folder : folders)
        reached += Text(folder) == temp ? 1 : 0;
    EXPECT_EQ(reached, 1);
    // the folder under the other name of the Windows folder is not there and not listed
    for (const TStrW& folder : folders)
        EXPECT_EQ(Text(folder).find(L"winnt"), std::wstring::npos);

    const std::vector<std::wstring> lines = DryRun(trace);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"EraseFile(\"" + temp + L"ground-old4.txt\")"), 1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"EraseFolder(\"" + temp + L"ground-old5\",0)"), 1);
    for (const std::wstring& line : lines)
        EXPECT_EQ(line.find(L"young3"), std::wstring::npos) << testing::PrintToString(line);

    EXPECT_EQ(RealRun(trace), RESULT_SUCCESS);
    EXPECT_FALSE(Ground::Exists(temp + L"ground-old4.txt"));
    EXPECT_FALSE(Ground::Exists(temp + L"ground-old5/"));
    EXPECT_TRUE(Ground::Exists(temp + L"ground-young3.txt"));
    EXPECT_TRUE(Ground::Exists(temp + L"ground-new.txt"));
    EXPECT_TRUE(Ground::Exists(temp));
    EXPECT_EQ(trace->EraseTempFolder(L"C:/", 0, 1), RESULT_ERROR);
    EXPECT_EQ(trace->EraseTempFolder(L"C:", 3, 1), RESULT_ERROR);
    EXPECT_EQ(trace->EraseTempFolder(G(L"missing/").c_str(), 0, 1), RESULT_DIRECTORY_NOTFOUND);

    // without the filter every temp folder is emptied and stays
    trace->SetAgeFilter(FALSE, 3);
    const std::vector<std::wstring> whole = DryRun(trace);
    EXPECT_EQ(std::count(whole.begin(), whole.end(), L"EraseFolder(\"" + temp + L"\",1)"), 1);
    EXPECT_EQ(RealRun(trace), RESULT_SUCCESS);
    EXPECT_TRUE(Ground::Exists(temp));
    EXPECT_FALSE(Ground::Exists(temp + L"ground-young3.txt"));
}

TEST(GroundWindowsTraces, UselessFilesLeaveTheOfflineCache)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CCatalogue catalogue;
    CTrace* trace = catalogue.Find(L"Windows_UselessFiles");
    ASSERT_NE(trace, nullptr);
    const std::wstring windows = Text(GetWindowsDir());
    const std::wstring system = Text(GetWindowsSystemDir());
    const std::vector<std::wstring> lines = DryRun(trace);
    // the four fixed paths that exist, then every name of the Windows folder
    std::vector<std::wstring> expected = {L"EraseFile(\"c:/odbcconf.log\")", L"EraseFolder(\"" + system + L"DTCLog/\",0)",
                                          L"EraseFile(\"" + windows + L"err.txt\")"};
    for (int i = 0; i < kUselessWindowsFileCount; ++i) {
        const std::wstring name = kUselessWindowsFiles[i];
        expected.push_back(name == L"debug" ? L"EraseFolder(\"" + windows + L"debug\",0)"
                                            : L"EraseFile(\"" + windows + name + L"\")");
    }
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(kUselessWindowsFileCount, 36);
    for (const std::wstring& line : lines)
        EXPECT_EQ(line.find(L"csc"), std::wstring::npos) << testing::PrintToString(line);

    EXPECT_EQ(RealRun(trace), RESULT_SUCCESS);
    for (const std::wstring& gone : {std::wstring(L"C:/odbcconf.log"), system + L"DTCLog/", windows + L"err.txt",
                                     windows + L"setupapi.log", windows + L"debug/"})
        EXPECT_FALSE(Ground::Exists(gone)) << testing::PrintToString(gone);
    EXPECT_EQ(Ground::ReadFile(windows + L"csc/unsynced.doc"), "KEEP");
}

TEST(GroundWindowsTraces, SwapFileMessengerPrefetchAdCache)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CCatalogue catalogue;
    CTrace* swap = catalogue.Find(L"Windows_SwapFile");
    ASSERT_NE(swap, nullptr);
    EXPECT_EQ(DryRun(swap), (std::vector<std::wstring>{
                                L"SetRegistryValue(\"HKEY_LOCAL_MACHINE\\SYSTEM\\CurrentControlSet\\Control\\Session "
                                L"Manager\\Memory Management\",\"ClearPageFileAtShutdown\",1)"}));
    EXPECT_EQ(RealRun(swap), RESULT_NEED_REBOOT);
    DWORD value = 0;
    EXPECT_EQ(RegistryReadDWORD(HKEY_LOCAL_MACHINE, L"SYSTEM/CurrentControlSet/Control/Session Manager/Memory Management",
                                L"ClearPageFileAtShutdown", value),
              RESULT_SUCCESS);
    EXPECT_EQ(value, 1u);
    // an executor that is refused the write
    struct CRefused : CTraceServantEraseInfo {
        int SetRegistryValue(const wchar_t*, const wchar_t*, uint32_t) override { return RESULT_FILE_ACCESSDENIED; }
    } refused;
    EXPECT_EQ(swap->EraseTrace(&refused), RESULT_ADMIN_REQUIRED);

    CTrace* messenger = catalogue.Find(L"Windows_MessengerService");
    EXPECT_EQ(CountSteps(messenger), 1);
    EXPECT_EQ(DryRun(messenger), std::vector<std::wstring>());
    EXPECT_EQ(RealRun(messenger), RESULT_SUCCESS);
    EXPECT_EQ(swap->IsInstalled(), GetWindowsVersion() > 0x20004 ? TRUE : FALSE);
    EXPECT_EQ(catalogue.Find(L"Windows_Prefetch")->IsInstalled(), IsWindowsXP() ? TRUE : FALSE);
    EXPECT_EQ(DryRun(catalogue.Find(L"Windows_Prefetch")),
              (std::vector<std::wstring>{L"EraseFolder(\"" + Text(GetWindowsDir()) + L"Prefetch\",1)"}));
    EXPECT_EQ(DryRun(catalogue.Find(L"Windows_AdCache")),
              (std::vector<std::wstring>{L"EraseFile(\"" + Text(GetWindowsSystemDir()) + L"AdCache\")"}));
}

TEST(GroundWindowsTraces, RecyclerWipesFilesKeepsFoldersEmptiesTheBinOnce)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    // one item in the bin: on Wine the bin is the (private) HOME's trash
    std::wstring from = Ground::Backslash(G(L"trash-me.txt")) + L'\0';
    SHFILEOPSTRUCTW operation = {};
    operation.wFunc = FO_DELETE;
    operation.pFrom = from.c_str();
    operation.fFlags = FOF_ALLOWUNDO | FOF_NOCONFIRMATION | FOF_SILENT | FOF_NOERRORUI;
    EXPECT_EQ(SHFileOperationW(&operation), 0);
    const std::wstring trash = PrivateTrashFiles();
    ASSERT_FALSE(trash.empty()) << "the throw-away prefix names its HOME's data folder";
    EXPECT_EQ(TrashEntries(trash), 1);

    CCatalogue catalogue;
    CTrace* trace = catalogue.Find(L"Windows_Recycler");
    ASSERT_NE(trace, nullptr);
    const TArray<TStrW> drives = CTraceWindowsRecycler::EnumFixedDrives();
    ASSERT_GE(drives.GetCount(), 1);
    EXPECT_EQ(Text(drives[0]), L"c:");
    const std::vector<std::wstring> lines = DryRun(trace);
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(), [](const std::wstring& line) {
                  return line.rfind(L"EmptyRecycleBin(", 0) == 0;
              }),
              1);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), L"EraseFolder(\"c:/recycled/\",1)"), 1);
    EXPECT_EQ(RealRun(trace), RESULT_SUCCESS);
    EXPECT_EQ(FilesBelow(L"C:/recycled/"), std::vector<std::wstring>());
    EXPECT_TRUE(Ground::Exists(L"C:/recycled/sub/"));
    // the bin was emptied: the private HOME's trash holds nothing now
    EXPECT_EQ(TrashEntries(trash), 0);
}

TEST(GroundExplorerTraces, DryRunLinesThenTheRealRunRemovesExactlyTheLists)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CCatalogue catalogue;
    const std::wstring explorer(kExplorer);
    CTrace* runMru = catalogue.Find(L"Explorer_RecentlyRunFiles");
    ASSERT_NE(runMru, nullptr);
    EXPECT_EQ(DryRun(runMru), (std::vector<std::wstring>{L"EraseRegistryKey(\"HKEY_CURRENT_USER\\" + explorer +
                                                         L"\\RunMRU\")"}));
    EXPECT_EQ(RealRun(runMru), (GetWindowsVersion() & 0x10000) ? RESULT_NEED_REBOOT : RESULT_NEED_RELOGIN);

    const wchar_t* ids[] = {L"Explorer_RecentlyUsedDocuments", L"Explorer_RecentlySearchedFiles",
                            L"Explorer_RecentlyRunAppsStartMenu", L"Explorer_OpenSaveMRU",
                            L"Explorer_NetworkMapMRU", L"WordPad_MRU", L"MSPaint_MRU"};
    for (const wchar_t* id : ids) {
        SCOPED_TRACE(testing::Message() << id);
        CTrace* trace = catalogue.Find(id);
        ASSERT_NE(trace, nullptr);
        EXPECT_FALSE(DryRun(trace).empty());
        const int result = RealRun(trace);
        EXPECT_EQ(result, std::wstring(id) == L"Explorer_RecentlyRunAppsStartMenu"
                              ? ((GetWindowsVersion() & 0x10000) ? RESULT_NEED_REBOOT : RESULT_NEED_RELOGIN)
                              : RESULT_SUCCESS);
    }
    for (const wchar_t* key : {L"RecentDocs", L"RunMRU", L"UserAssist", L"ComDlg32\\OpenSaveMRU",
                               L"Map Network Drive MRU", L"Doc Find Spec MRU"})
        EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, explorer + L"\\" + key)) << testing::PrintToString(key);
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER, L"Software\\Microsoft\\Search Assistant\\ACMru"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER,
                           L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Wordpad\\Recent File List"));
    EXPECT_FALSE(KeyExists(HKEY_CURRENT_USER,
                           L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\Recent File List"));
    // what lies beside the lists stays
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, explorer + L"\\ComDlg32\\LastVisitedMRU"));
    EXPECT_TRUE(KeyExists(HKEY_CURRENT_USER, L"Software\\Microsoft\\Windows\\CurrentVersion\\Applets\\Paint\\View"));
    const std::wstring recent = Text(GetUserRecentDocumentsDir()), nethood = Text(GetUserNethoodDir());
    ASSERT_FALSE(recent.empty());
    ASSERT_FALSE(nethood.empty());
    EXPECT_TRUE(Ground::Exists(recent));
    EXPECT_TRUE(Ground::Exists(nethood));
    EXPECT_EQ(FilesBelow(recent), std::vector<std::wstring>());
    EXPECT_EQ(FilesBelow(nethood), std::vector<std::wstring>());
}

TEST(GroundWindowsXPTraces, InstalledOnlyOnXP)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CCatalogue catalogue;
    for (const wchar_t* id : {L"WindowsXP_SendErrorProtocols", L"WindowsXP_TimeSync", L"WindowsXP_Authentification",
                              L"WindowsXP_WMPSendData", L"WindowsXP_FirewallLogs"}) {
        CTrace* trace = catalogue.Find(id);
        ASSERT_NE(trace, nullptr) << testing::PrintToString(id);
        EXPECT_EQ(trace->IsInstalled(), IsWindowsXP() ? TRUE : FALSE);
        if (IsWin10Prefix()) {
            EXPECT_FALSE(trace->IsInstalled());
        }
    }
    EXPECT_EQ(catalogue.Find(L"Explorer_RecentlyRunAppsStartMenu")->IsInstalled(),
              GetWindowsVersion() > 0x2003B ? TRUE : FALSE);
}

TEST(GroundWindowsXPTraces, TimeSyncAndErrorReportsChangeTheServices)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CCatalogue catalogue;
    CTrace* timeSync = catalogue.Find(L"WindowsXP_TimeSync");
    CTrace* errors = catalogue.Find(L"WindowsXP_SendErrorProtocols");
    ASSERT_NE(timeSync, nullptr);
    ASSERT_NE(errors, nullptr);
    const std::wstring parameters = L"SYSTEM/CurrentControlSet/Services/W32Time/Parameters";

    // Unticked: "NTP", automatic start, started; a running service counts as started.
    timeSync->SetChecked(FALSE);
    EXPECT_EQ(CountSteps(timeSync), 3);
    EXPECT_EQ(RealRun(timeSync), RESULT_SUCCESS);
    TStrW type;
    EXPECT_EQ(RegistryReadString(HKEY_LOCAL_MACHINE, parameters.c_str(), L"Type", type), RESULT_SUCCESS);
    EXPECT_EQ(Text(type), L"NTP");
    EXPECT_EQ(ServiceStartType(L"W32Time"), DWORD(SERVICE_AUTO_START));
    EXPECT_EQ(ServiceState(L"W32Time"), DWORD(SERVICE_RUNNING));
    EXPECT_EQ(RealRun(timeSync), RESULT_SUCCESS);

    // Ticked: "NoSync", stopped, disabled.
    timeSync->SetChecked(TRUE);
    EXPECT_EQ(CountSteps(timeSync), 3);
    EXPECT_EQ(DryRun(timeSync),
              (std::vector<std::wstring>{L"SetRegistryValue(\"HKEY_LOCAL_MACHINE/SYSTEM/CurrentControlSet/Services/"
                                         L"W32Time/Parameters\",\"Type\",\"NoSync\")"}));
    EXPECT_EQ(ServiceState(L"W32Time"), DWORD(SERVICE_RUNNING)); // the dry run touched nothing
    EXPECT_EQ(RealRun(timeSync), RESULT_SUCCESS);
    EXPECT_EQ(RegistryReadString(HKEY_LOCAL_MACHINE, parameters.c_str(), L"Type", type), RESULT_SUCCESS);
    EXPECT_EQ(Text(type), L"NoSync");
    EXPECT_EQ(ServiceState(L"W32Time"), DWORD(SERVICE_STOPPED));
    EXPECT_EQ(ServiceStartType(L"W32Time"), DWORD(SERVICE_DISABLED));

    errors->SetChecked(TRUE);
    EXPECT_EQ(RealRun(errors), RESULT_SUCCESS);
    for (const wchar_t* name : {L"DoReport", L"ShowUI"}) {
        DWORD value = 7;
        EXPECT_EQ(RegistryReadDWORD(HKEY_LOCAL_MACHINE, L"SOFTWARE/Microsoft/PCHealth/ErrorReporting", name, value),
                  RESULT_SUCCESS);
        EXPECT_EQ(value, 0u);
    }
    EXPECT_EQ(ServiceStartType(L"ERSvc"), DWORD(SERVICE_DISABLED));
}

TEST(GroundWindowsXPTraces, FailuresAreReportedNotSwallowed)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    CCatalogue catalogue;
    // an executor refused every write: administrator rights are needed
    struct CRefused : CTraceServantEraseInfo {
        int SetRegistryValue(const wchar_t*, const wchar_t*, uint32_t) override { return RESULT_FILE_ACCESSDENIED; }
        int SetRegistryValue(const wchar_t*, const wchar_t*, const wchar_t*) override { return RESULT_FILE_ACCESSDENIED; }
        int SetRegistryValue(const wchar_t*, const wchar_t*, const void*, uint32_t) override
        {
            return RESULT_FILE_ACCESSDENIED;
        }
    } refused;
    for (const wchar_t* id : {L"WindowsXP_SendErrorProtocols", L"WindowsXP_TimeSync", L"WindowsXP_Authentification",
                              L"WindowsXP_WMPSendData"}) {
        SCOPED_TRACE(testing::Message() << id);
        EXPECT_EQ(catalogue.Find(id)->EraseTrace(&refused), RESULT_ADMIN_REQUIRED);
    }
    // a service the manager does not know: a failure of its own kind
    auto* errors = static_cast<CTraceWindowsXPSendErrorProtocols*>(catalogue.Find(L"WindowsXP_SendErrorProtocols"));
    CTraceServant servant;
    errors->SetTarget(&servant);
    EXPECT_EQ(errors->SetServiceStartType(L"GroundNoSuchService", SERVICE_DISABLED), RESULT_ERROR);
    EXPECT_EQ(errors->StopNamedService(L"GroundNoSuchService"), RESULT_ERROR);
    EXPECT_EQ(StartNamedService(L"GroundNoSuchService"), RESULT_ERROR);
}
