// Erase tests of the Office traces in a throw-away Wine prefix: stand-in program files whose
// version resources say 9, 10 or 11, the stand-in automation server registered as
// "Word.Application" and "Excel.Application" with its recent-files list in a file, the
// registry lists of Office and its recent-files folder, with sentinels beside them.
#include "core/files/Path.h"
#include "core/registry/UserFolders.h"
#include "features/tracecatalogue/office/TraceOffice.h"
#include "features/tracecatalogue/testing/GroundRuns.h"
#include "standins/office/OfficeIds.h"
#include "tests/ground/Ground.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <shlobj.h>
#include <thread>
#include <tuple>

using namespace Velmorak;
using namespace Velmorak::GroundRuns;

namespace {

const wchar_t kProduct[] = L"Software/GroundOffice";
const std::wstring kProgram = L"C:/ground/Office/";
const std::wstring kWordList = L"C:/ground/word-list.txt";
const std::wstring kExcelList = L"C:/ground/excel-list.txt";
const std::wstring kCallLog = L"C:/ground/automation-log.txt";
const std::wstring kMarker = L"C:/ground/unsaved-marker.txt";
const std::wstring kOffice = L"Software\\Microsoft\\Office\\";
const wchar_t kAppPaths[] = L"Software\\Microsoft\\Windows\\CurrentVersion\\App Paths\\";

std::wstring OfficeData()
{
    return Text(MakeSlashDirectoryPath(GetUserApplicationDataDir())) + L"Microsoft/Office/";
}

const std::wstring kBin = L"C:/ground/bin/";

// A stand-in the build put beside this test program, copied into the prefix: no drive maps the
// build folder, only the module's own path reaches it.
bool CopyStandin(const wchar_t* name)
{
    wchar_t module[MAX_PATH] = {};
    GetModuleFileNameW(nullptr, module, MAX_PATH);
    std::wstring path(module);
    path = path.substr(0, path.find_last_of(L"\\/") + 1) + name;
    if (path.size() > 1 && path[1] != L':' && path.rfind(L"\\\\", 0) != 0)
        path = L"\\\\?\\" + path;
    const std::string bytes = Ground::ReadFile(path);
    return bytes.size() > 1000 && Ground::WriteFile(kBin + name, bytes);
}

std::wstring ClsidText(const CLSID& clsid)
{
    wchar_t text[64] = {};
    StringFromGUID2(clsid, text, 64);
    return text;
}

// The program file of an application as a copy of the stand-in of that major version.
void Install(const wchar_t* file, int version)
{
    const std::wstring target = kProgram + file;
    const std::wstring standin = kBin + L"office" + std::to_wstring(version) + L"-standin.exe";
    ASSERT_TRUE(CopyFileW(Ground::Backslash(standin).c_str(), Ground::Backslash(target).c_str(), FALSE));
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, std::wstring(kAppPaths) + file, nullptr,
                                  Ground::Backslash(target).c_str()));
}

void Put(const std::wstring& key, const wchar_t* name, const wchar_t* value = L"x")
{
    ASSERT_TRUE(Ground::PutString(HKEY_CURRENT_USER, kOffice + key, name, value)) << testing::PrintToString(key);
}

// Every list and key an erase of version 11 (or 10) touches, with a sentinel beside each.
void FillRegistry(const wchar_t* version)
{
    const std::wstring v = version;
    for (const wchar_t* application : {L"Word", L"Excel", L"PowerPoint", L"Access"}) {
        const std::wstring a = v + L"\\" + application + L"\\";
        Put(a + L"Recent File List", L"File1");
        Put(a + L"Recent Files", L"File1");
        Put(a + L"Settings", L"MRU1");
        Put(a + L"Settings", L"MRU2");
        Put(a + L"Settings", L"Kept");
        const std::wstring find = v + L"\\Common\\Open Find\\Microsoft " + application + L"\\Settings\\";
        Put(find + L"Open\\File Name MRU", L"Value");
        Put(find + L"Open\\File Name MRU", L"Kept");
        Put(find + L"Save As\\File Name MRU", L"Value");
    }
    Put(v + L"\\Common\\Open Find\\Microsoft Access\\Settings\\File New Database\\File Name MRU", L"Value");
    Put(v + L"\\Word\\Data", L"Settings");
    Put(v + L"\\Word\\Data", L"Kept");
    Put(v + L"\\Common\\General", L"RecentFiles", L"Recent");
}

void WriteList(const std::wstring& file, int entries)
{
    std::string text;
    for (int i = 1; i <= entries; ++i)
        text += "C:\\docs\\file" + std::to_string(i) + ".doc\n";
    ASSERT_TRUE(Ground::WriteFile(file, text));
}

struct COffice : TGroupFixture<CTraceGroupOffice> {
    COffice() : TGroupFixture(kProduct) {}
};

Ground::CSnapshot Take()
{
    Ground::CSnapshot snapshot;
    Ground::AddKey(snapshot, HKEY_CURRENT_USER, L"Software\\Microsoft\\Office", L"");
    Ground::AddFolder(snapshot, OfficeData());
    Ground::AddFolder(snapshot, L"C:/ground/");
    return snapshot;
}

// The trace through the logging and the counting executor (nothing may change, no server may
// start), then for real: its result and what changed.
int Erased(CTrace* trace, std::vector<std::wstring>* changed)
{
    const Ground::CSnapshot before = Take();
    EXPECT_FALSE(DryRun(trace).empty());
    (void)CountSteps(trace); // the weight is not asked here
    EXPECT_EQ(Ground::Differences(before, Take()), std::vector<std::wstring>()) << "dry runs change nothing";
    const int result = RealRun(trace);
    *changed = Sorted(Ground::Differences(before, Take()));
    return result;
}

std::wstring Value(const std::wstring& key, const wchar_t* name)
{
    return L"Software\\Microsoft\\Office\\" + key + L"|" + name;
}

std::wstring Key(const std::wstring& key)
{
    return L"Software\\Microsoft\\Office\\" + key + L"\\";
}

} // namespace

TEST(GroundSetup, Build)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(Ground::MakeFolder(Ground::Root()));
    ASSERT_TRUE(Ground::MakeFolder(kProgram));
    ASSERT_TRUE(Ground::MakeFolder(kBin));
    for (const wchar_t* standin : {L"office9-standin.exe", L"office10-standin.exe", L"office11-standin.exe",
                                   L"office-automation-standin.dll"})
        ASSERT_TRUE(CopyStandin(standin)) << testing::PrintToString(std::wstring(standin));
    Install(L"winword.exe", 11);
    Install(L"excel.exe", 11);
    Install(L"powerpnt.exe", 10);
    Install(L"msaccess.exe", 11);
    Install(L"outlook.exe", 11);
    for (const auto& [progId, clsid, list] : {std::tuple{L"Word.Application", OfficeStandin::kWordClsid, kWordList},
                                              std::tuple{L"Excel.Application", OfficeStandin::kExcelClsid, kExcelList}}) {
        const std::wstring classes = L"Software\\Classes\\";
        const std::wstring key = classes + L"CLSID\\" + ClsidText(clsid);
        ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, classes + progId + L"\\CLSID", nullptr, ClsidText(clsid).c_str()));
        ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, key + L"\\InprocServer32", nullptr,
                                      Ground::Backslash(kBin + L"office-automation-standin.dll").c_str()));
        ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, key + L"\\InprocServer32", L"ThreadingModel", L"Apartment"));
        ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, key, L"ListFile", Ground::Backslash(list).c_str()));
        ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, key, L"LogFile", Ground::Backslash(kCallLog).c_str()));
    }
    FillRegistry(L"11.0");
    FillRegistry(L"10.0");
    for (const wchar_t* folder : {L"", L"Recent/", L"Recent/sub/", L"Templates/"})
        ASSERT_TRUE(Ground::MakeFolder(OfficeData() + folder));
    for (const wchar_t* file : {L"Recent/a.lnk", L"Recent/sub/b.lnk", L"Templates/Normal.dot"})
        ASSERT_TRUE(Ground::WriteFile(OfficeData() + file, "x"));

    Ground::CDeclaration declared;
    declared.Path(L"ground/");
    declared.Path(OfficeData().substr(3));
    wchar_t cache[MAX_PATH] = {};
    if (SHGetSpecialFolderPathW(nullptr, cache, CSIDL_INTERNET_CACHE, TRUE))
        declared.Path(Text(MakeSlashDirectoryPath(cache)).substr(3));
    declared.Key(L"HKCU\\Software\\Microsoft\\Office");
    declared.Key(L"HKCU\\Software\\GroundOffice");
    declared.Key(L"HKCU\\Software\\Microsoft\\Windows\\CurrentVersion\\Internet Settings");
    declared.Key(L"HKLM\\Software\\Classes");
    declared.Key(std::wstring(L"HKLM\\") + kAppPaths);
    ASSERT_TRUE(declared.Write());
}

TEST(GroundOffice, VersionsFromProgramFilesOrCurVer)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    const struct {
        const wchar_t* application;
        int version;
    } rows[] = {{L"Word", 11}, {L"Excel", 11}, {L"PowerPoint", 10}, {L"Access", 11}, {L"Outlook", 11}, {L"Other", 0}};
    for (const auto& row : rows)
        EXPECT_EQ(CTraceOffice::GetOfficeVersion(row.application), row.version) << row.application;
    EXPECT_EQ(CTraceOffice::GetFirstOfficeVersion(), 11);

    // no winword.exe: not installed
    const std::wstring word = std::wstring(kAppPaths) + L"winword.exe";
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, word.c_str());
    ASSERT_TRUE(DeleteFileW(Ground::Backslash(kProgram + L"winword.exe").c_str()));
    COffice office;
    CTrace* trace = office.Find(L"Office_WordMRU");
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(CTraceOffice::GetOfficeVersion(L"Word"), 0);
    EXPECT_FALSE(trace->IsInstalled());
    EXPECT_EQ(RealRun(trace), RESULT_NOT_INSTALLED);
    // a program file without a version resource: the ProgID's CurVer, its number after the last '.'
    ASSERT_TRUE(Ground::WriteFile(kProgram + L"winword.exe", ""));
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, word, nullptr, Ground::Backslash(kProgram + L"winword.exe").c_str()));
    EXPECT_EQ(CTraceOffice::GetOfficeVersion(L"Word"), 0);
    ASSERT_TRUE(Ground::PutString(HKEY_LOCAL_MACHINE, L"Software\\Classes\\Word.Application\\CurVer", nullptr,
                                  L"Word.Application.11"));
    EXPECT_EQ(CTraceOffice::GetOfficeVersion(L"Word"), 11);
    EXPECT_TRUE(trace->IsInstalled());
    RegDeleteKeyW(HKEY_LOCAL_MACHINE, L"Software\\Classes\\Word.Application\\CurVer");
    Install(L"winword.exe", 11);
}

TEST(GroundOffice, WordEmptiesItsListThroughTheServerAndErasesTheLists)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    COffice office;
    CTrace* trace = office.Find(L"Office_WordMRU");
    WriteList(kWordList, 5);
    std::vector<std::wstring> changed;
    EXPECT_EQ(Erased(trace, &changed), 0);
    const std::string quit = "Word Quit " + std::to_string(VT_BYREF | VT_I2) + ":0 " +
                             std::to_string(VT_BYREF | VT_I2) + ":1 " + std::to_string(VT_BYREF | VT_I2) + ":0\n";
    std::string calls = "Word Create\nWord RecentFiles\nWord Count 5\n";
    for (int i = 1; i <= 5; ++i)
        calls += "Word Item 1\nWord Delete C:\\docs\\file" + std::to_string(i) + ".doc\n";
    EXPECT_EQ(Ground::ReadFile(kCallLog), calls + "Word Count 0\n" + quit);
    EXPECT_EQ(Ground::ReadFile(kWordList), "");
    const std::wstring find = L"11.0\\Common\\Open Find\\Microsoft Word\\Settings\\";
    EXPECT_EQ(changed, Sorted({Key(L"11.0\\Word\\Recent File List"), Value(L"11.0\\Word\\Recent File List", L"File1"),
                               Key(L"11.0\\Word\\Recent Files"), Value(L"11.0\\Word\\Recent Files", L"File1"),
                               Value(L"11.0\\Word\\Settings", L"MRU1"), Value(L"11.0\\Word\\Settings", L"MRU2"),
                               Value(L"11.0\\Word\\Data", L"Settings"), Value(find + L"Open\\File Name MRU", L"Value"),
                               Value(find + L"Save As\\File Name MRU", L"Value"), OfficeData() + L"Recent/a.lnk",
                               OfficeData() + L"Recent/sub/b.lnk", kCallLog, kWordList}));
}

TEST(GroundOffice, ExcelThroughItsOwnIdsAndAMissingSaveListGivesOne)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    COffice office;
    CTrace* trace = office.Find(L"Office_ExcelMRU");
    WriteList(kExcelList, 2);
    ASSERT_TRUE(DeleteFileW(Ground::Backslash(kCallLog).c_str()));
    RegDeleteKeyW(HKEY_CURRENT_USER, (kOffice + L"11.0\\Common\\Open Find\\Microsoft Excel\\Settings\\Save As\\File Name MRU").c_str());
    std::vector<std::wstring> changed;
    EXPECT_EQ(Erased(trace, &changed), 1);
    EXPECT_EQ(Ground::ReadFile(kCallLog), "Excel Create\nExcel RecentFiles\nExcel Count 2\nExcel Item 1\n"
                                          "Excel Delete C:\\docs\\file1.doc\nExcel Item 1\n"
                                          "Excel Delete C:\\docs\\file2.doc\nExcel Count 0\nExcel Quit\n");
    EXPECT_EQ(Ground::ReadFile(kExcelList), "");
    // the other steps ran all the same
    EXPECT_TRUE(std::count(changed.begin(), changed.end(), Value(L"11.0\\Excel\\Settings", L"MRU1")));
    EXPECT_TRUE(std::count(changed.begin(), changed.end(),
                           Value(L"11.0\\Common\\Open Find\\Microsoft Excel\\Settings\\Open\\File Name MRU", L"Value")));
}

// A stand-in program that plays the user's open application until the test ends it.
class CRunningApplication {
public:
    explicit CRunningApplication(const std::wstring& program)
        : m_ready(CreateEventW(nullptr, TRUE, FALSE, OfficeStandin::kReadyEvent)),
          m_stop(CreateEventW(nullptr, TRUE, FALSE, OfficeStandin::kStopEvent))
    {
        ResetEvent(m_ready);
        ResetEvent(m_stop);
        std::wstring command = L"\"" + Ground::Backslash(program) + L"\" -running \"" + Ground::Backslash(kMarker) +
                               L"\"";
        STARTUPINFOW startup = {};
        startup.cb = sizeof(startup);
        if (CreateProcessW(nullptr, &command[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup, &m_process)) {
            HANDLE either[] = {m_ready, m_process.hProcess};
            m_started = WaitForMultipleObjects(2, either, FALSE, 60000) == WAIT_OBJECT_0;
        }
    }
    ~CRunningApplication()
    {
        SetEvent(m_stop);
        if (m_process.hProcess) {
            WaitForSingleObject(m_process.hProcess, 60000);
            CloseHandle(m_process.hProcess);
            CloseHandle(m_process.hThread);
        }
        CloseHandle(m_ready);
        CloseHandle(m_stop);
    }
    bool Started() const { return m_started; }

private:
    HANDLE m_ready, m_stop;
    PROCESS_INFORMATION m_process = {};
    bool m_started = false;
};

TEST(GroundOffice, RunningWordIsNeitherQuitNorTouched)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    {
        CRunningApplication word(kProgram + L"winword.exe");
        ASSERT_TRUE(word.Started());
        WriteList(kWordList, 2);
        const std::string listBefore = Ground::ReadFile(kWordList);
        const std::string callsBefore = Ground::ReadFile(kCallLog);
        Put(L"11.0\\Word\\Recent File List", L"File1");
        COffice office;
        EXPECT_EQ(RealRun(office.Find(L"Office_WordMRU")), 1); // its save list went in the first run
        EXPECT_EQ(Ground::ReadFile(kCallLog), callsBefore) << "no server was created";
        EXPECT_EQ(Ground::ReadFile(kWordList), listBefore);
        EXPECT_EQ(Ground::ReadFile(kMarker), "unsaved");
        EXPECT_FALSE(Ground::KeyExists(HKEY_CURRENT_USER, kOffice + L"11.0\\Word\\Recent File List"));
    }
}

TEST(GroundOffice, WordDataSettingsOnlyFromOffice11)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    Install(L"winword.exe", 10);
    Install(L"msaccess.exe", 10);
    COffice office;
    std::vector<std::wstring> changed;
    (void)Erased(office.Find(L"Office_WordMRU"), &changed); // the outcome is not asked here
    EXPECT_TRUE(std::count(changed.begin(), changed.end(), Key(L"10.0\\Word\\Recent File List")));
    EXPECT_FALSE(std::count(changed.begin(), changed.end(), Value(L"10.0\\Word\\Data", L"Settings")));
    Install(L"winword.exe", 11);
    Install(L"msaccess.exe", 11);
}

TEST(GroundOffice, OutlookSearchesUnderBothKeyForms)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    for (const wchar_t* form : {L"11\\Outlook\\Office Finder", L"11.0\\Outlook\\Office Finder"}) {
        for (const wchar_t* name : {L"MRU 1", L"MRU 3", L"LocationMRU", L"QuickFindMRU", L"StripSearchMRU", L"Kept"})
            Put(form, name);
    }
    COffice office;
    std::vector<std::wstring> changed;
    EXPECT_EQ(Erased(office.Find(L"Office_OutlookMRUSearches"), &changed), 0);
    std::vector<std::wstring> expected;
    for (const wchar_t* form : {L"11\\Outlook\\Office Finder", L"11.0\\Outlook\\Office Finder"})
        for (const wchar_t* name : {L"MRU 1", L"MRU 3", L"LocationMRU", L"QuickFindMRU", L"StripSearchMRU"})
            expected.push_back(Value(form, name));
    EXPECT_EQ(changed, Sorted(expected));
}

TEST(GroundOffice, WithoutRecentFilesNameTheOfficeFolderStays)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    ASSERT_TRUE(Ground::WriteFile(OfficeData() + L"Recent/c.lnk", "x"));
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, (kOffice + L"11.0\\Common\\General").c_str(), 0, KEY_SET_VALUE, &key),
              ERROR_SUCCESS);
    RegDeleteValueW(key, L"RecentFiles");
    RegCloseKey(key);
    COffice office;
    std::vector<std::wstring> changed;
    (void)Erased(office.Find(L"Office_AccessMRU"), &changed); // the outcome is not asked here
    for (const wchar_t* kept : {L"Recent/c.lnk", L"Templates/Normal.dot"})
        EXPECT_TRUE(Ground::Exists(OfficeData() + kept)) << testing::PrintToString(std::wstring(kept));
    EXPECT_TRUE(std::count(changed.begin(), changed.end(), Key(L"11.0\\Access\\Recent File List")));
}

// The automation step brings OLE up for itself and takes it down again: the thread it ran on is
// left as it was found, free to enter any apartment afterwards.
TEST(GroundOffice, TheEraseLeavesItsThreadsComAsItFoundIt)
{
    GROUND_REQUIRE_PRIVATE_PREFIX();
    COffice office;
    CTrace* trace = office.Find(L"Office_WordMRU");
    ASSERT_NE(trace, nullptr);
    HRESULT after = E_FAIL;
    std::thread([&] {
        CTraceServant servant;
        (void)servant.BeginTrace(trace); // always 0
        (void)servant.EndTrace(trace, trace->EraseTrace(&servant)); // no handler cancels in a test
        after = CoInitializeEx(nullptr, COINIT_MULTITHREADED);
        if (SUCCEEDED(after))
            CoUninitialize();
    }).join();
    EXPECT_EQ(after, S_OK) << "the erase left OLE initialised on its thread";
}
