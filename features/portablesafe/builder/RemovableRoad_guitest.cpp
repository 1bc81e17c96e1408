// The builder's removable-drive road in the real wizard, on drive letters of Wine's mount manager
// that carry the records by which Windows tells a USB stick: the drive list with its notes and
// refusals, device events while the page shows, the whole road onto a stick, the stick's starter
// opening the new safe, the clean-up of a run that did not finish or was cancelled while it
// wrote, and a new drive that another program holds after formatting. The cases on the tmpfs of
// tests/with-tmpfs.sh, whose size they know, skip without it.
#include "core/files/FileQuery.h"
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPaths.h"
#include "core/testing/TestPatience.h"
#include "core/text/FormatChecked.h"
#include "features/portablesafe/builder/BuildContext.h"
#include "features/portablesafe/builder/BuilderPages.h"
#include "features/portablesafe/builder/PortableSafeBuilder.h"
#include "features/portablesafe/builder/SizeText.h"
#include "features/safe/testing/SafeWizardTest.h"
#include "passwords/testing/SeededMountPoint.h"
#include "product/task/TaskChain.h"
#include <algorithm>
#include <cstdlib>
#include <dbt.h>

namespace Velmorak {
namespace PortableSafe {
namespace {

using namespace SafeTesting;
using Testing::CSeededMountPoint;

// ---- sticks

class CStickDrive : public CTestDrive {
public:
    explicit CStickDrive(const wchar_t* letters) : CTestDrive(DRIVE_REMOVABLE, letters) {}
    CStickDrive(const std::string& unixFolder, const wchar_t* letters)
        : CTestDrive(DRIVE_REMOVABLE, unixFolder, false, 0, letters)
    {
    }
};

// Tells every window that a volume came or went, as Windows does and Wine does not. Sent as a
// query with each window's answer waited for: Wine carries the plain form to no window of another
// thread. A hung window (a parallel test's) is passed over.
void BroadcastVolumeChange(wchar_t letter, bool arrival)
{
    DEV_BROADCAST_VOLUME volume = {};
    volume.dbcv_size = sizeof(volume);
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    volume.dbcv_unitmask = 1u << ((letter | 0x20) - L'a');
    DWORD recipients = BSM_APPLICATIONS;
    (void)BroadcastSystemMessageW(BSF_QUERY | BSF_FORCEIFHUNG, &recipients, WM_DEVICECHANGE,
                                  arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
                                  reinterpret_cast<LPARAM>(&volume));
}

// A USB stick plugged in: a removable letter with the records of a removable volume. Pulled out
// (letter and records gone) when it ends; the events are the test's to send.
class CStick {
public:
    explicit CStick(const wchar_t* letters, const std::string& unixFolder = std::string())
        : m_drive(unixFolder.empty() ? new CStickDrive(letters) : new CStickDrive(unixFolder, letters))
    {
        if (m_drive->IsMapped())
            m_records.reset(new CSeededMountPoint(*m_drive, MOUNT_POINT_REMOVABLE));
    }
    bool IsReady() const { return m_drive->IsMapped() && m_records && m_records->IsSet(); }
    const char* Why() const { return m_drive->IsMapped() ? "the removable records could not be seeded" : m_drive->Why(); }
    std::wstring Device() const { return Wide(m_drive->Device()); }
    std::wstring Root() const { return Device() + L"/"; }
    std::wstring SystemRoot() const { return Device() + L"\\"; }
    wchar_t Letter() const { return m_drive->Device()[0]; }

private:
    std::unique_ptr<CStickDrive> m_drive;
    std::unique_ptr<CSeededMountPoint> m_records;
};

// A folder of the tmpfs that tests/with-tmpfs.sh mounted for this run, removed again at the end.
class CTmpfsFolder {
public:
    explicit CTmpfsFolder(const char* name)
    {
        const char* tmpfs = getenv("VELMORAK_TMPFS");
        if (!tmpfs || !*tmpfs)
            return;
        m_unix = std::string(tmpfs) + "/" + name;
        std::wstring dos = L"Z:";
        for (const char* c = m_unix.c_str(); *c; ++c)
            dos += *c == '/' ? L'\\' : wchar_t(static_cast<unsigned char>(*c));
        if (CreateDirectoryW(dos.c_str(), nullptr))
            m_dos = dos;
        else
            m_unix.clear();
    }
    ~CTmpfsFolder()
    {
        if (!m_dos.empty())
            (void)DeleteDirectoryTree(MakeSlashDirectoryPath(m_dos.c_str()));
    }
    bool IsMade() const { return !m_unix.empty(); }
    const std::string& Unix() const { return m_unix; }

private:
    std::string m_unix;
    std::wstring m_dos;
};

// A stick on a folder of the run's tmpfs, whose free room is the stick's: pulled out before the
// folder goes.
class CTmpfsStick {
public:
    explicit CTmpfsStick(const char* name) : m_folder(name)
    {
        if (m_folder.IsMade())
            m_stick.reset(new CStick(L"ONMLKJIHG", m_folder.Unix()));
    }
    bool IsReady() const { return m_stick && m_stick->IsReady(); }
    std::string Why() const { return m_stick ? m_stick->Why() : "no tmpfs mounted for this run"; }
    CStick& Stick() { return *m_stick; }

private:
    CTmpfsFolder m_folder;
    std::unique_ptr<CStick> m_stick;
};

bool WriteBytes(const std::wstring& path, const std::string& bytes)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    DWORD written = 0;
    const bool ok = WriteFile(file, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size();
    CloseHandle(file);
    return ok;
}

std::string ReadBytes(const std::wstring& path)
{
    std::string bytes;
    return ReadTestFileBytes(path.c_str(), bytes) ? bytes : std::string();
}

// Fills a drive up to the given free MiB with a file of real bytes (a sparse one takes no room).
bool FillDrive(const std::wstring& root, uint64_t freeMiBLeft)
{
    ULARGE_INTEGER freeBytes = {};
    if (!GetDiskFreeSpaceExW(root.c_str(), &freeBytes, nullptr, nullptr))
        return false;
    if (freeBytes.QuadPart <= (freeMiBLeft << 20))
        return true;
    const uint64_t chunks = (freeBytes.QuadPart - (freeMiBLeft << 20)) >> 20;
    HANDLE file = CreateFileW((root + L"fill.bin").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    std::string chunk(1 << 20, '\x5a');
    bool ok = true;
    for (uint64_t i = 0; ok && i < chunks; ++i) {
        DWORD written = 0;
        ok = WriteFile(file, chunk.data(), DWORD(chunk.size()), &written, nullptr) && written == chunk.size();
    }
    CloseHandle(file);
    return ok;
}

std::vector<std::wstring> RootEntries(const std::wstring& root)
{
    std::vector<std::wstring> names;
    WIN32_FIND_DATAW data;
    HANDLE find = FindFirstFileW((root + L"*").c_str(), &data);
    if (find == INVALID_HANDLE_VALUE)
        return names;
    do {
        if (data.cFileName[0] != L'.')
            names.push_back(data.cFileName);
    } while (FindNextFileW(find, &data));
    FindClose(find);
    std::sort(names.begin(), names.end());
    return names;
}

// ---- what the pages start and open

std::vector<std::wstring> g_roadOpened;
std::vector<std::wstring> g_roadStarted;
std::vector<HANDLE> g_roadProcesses;
std::wstring g_roadOutput;   // the started programs' standard output

int RecordStart(const wchar_t* commandLine)
{
    g_roadStarted.push_back(commandLine);
    return 0;
}

// Starts the program for real, its output into g_roadOutput, and keeps its process.
int StartAndKeep(const wchar_t* commandLine)
{
    g_roadStarted.push_back(commandLine);
    SECURITY_ATTRIBUTES inherit = {sizeof(inherit), nullptr, TRUE};
    HANDLE out = CreateFileW(g_roadOutput.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ | FILE_SHARE_WRITE, &inherit,
                             OPEN_ALWAYS, 0, nullptr);
    STARTUPINFOW start = {};
    start.cb = sizeof(start);
    start.dwFlags = STARTF_USESTDHANDLES;
    start.hStdOutput = out;
    start.hStdError = out;
    PROCESS_INFORMATION process = {};
    std::wstring line = commandLine;
    const BOOL ok = CreateProcessW(nullptr, &line[0], nullptr, nullptr, TRUE, 0, nullptr, nullptr, &start, &process);
    if (out != INVALID_HANDLE_VALUE)
        CloseHandle(out);
    if (!ok)
        return 1;
    CloseHandle(process.hThread);
    g_roadProcesses.push_back(process.hProcess);
    return 0;
}

bool ProcessEnded(HANDLE process) { return WaitForSingleObject(process, 0) == WAIT_OBJECT_0; }

DWORD ProcessExitCode(HANDLE process)
{
    DWORD code = 0;
    return GetExitCodeProcess(process, &code) ? code : DWORD(-1);
}

struct CFoundWindow {
    DWORD process;
    HWND window;
};

BOOL CALLBACK FindStarterWindow(HWND window, LPARAM context)
{
    auto* found = reinterpret_cast<CFoundWindow*>(context);
    DWORD owner = 0;
    GetWindowThreadProcessId(window, &owner);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (owner != found->process || wcscmp(name, L"PortableSafeStarter") != 0 || !IsWindowVisible(window) ||
        !GetDlgItem(window, 100))
        return TRUE;
    found->window = window;
    return FALSE;
}

// The starter's password window, once the process shows it.
HWND StarterWindow(HANDLE process)
{
    CFoundWindow found = {GetProcessId(process), nullptr};
    EnumWindows(FindStarterWindow, reinterpret_cast<LPARAM>(&found));
    return found.window;
}

// The letter of the output's last "mounted X:" line; empty when there is none.
std::wstring LastMounted()
{
    const std::string output = ReadBytes(g_roadOutput);
    const size_t at = output.rfind("mounted ");
    if (at == std::string::npos || at + 10 > output.size() || (at > 0 && output[at - 1] == 'n'))
        return std::wstring();
    return std::wstring(1, wchar_t(output[at + 8])) + L":";
}

CTaskPortableSafeBuilderChooseRemovableDrive* DrivePage(HWND dialog)
{
    CWizard* wizard = WizardOf(dialog);
    ITask* task = wizard ? wizard->GetCurrentTask() : nullptr;
    // the wizard runs the builder's chain, which knows its page
    while (CTaskChain* chain = dynamic_cast<CTaskChain*>(task))
        task = chain->GetCurrentTask();
    return dynamic_cast<CTaskPortableSafeBuilderChooseRemovableDrive*>(task);
}

void Click(HWND dialog, int id)
{
    if (HWND control = Control(dialog, id))
        SendMessageW(control, BM_CLICK, 0, 0);
}

int RowCount(HWND dialog) { return int(SendMessageW(Control(dialog, CHOOSEREMOVABLE_LIST), LVM_GETITEMCOUNT, 0, 0)); }

std::wstring Cell(HWND dialog, int row, int column)
{
    wchar_t text[256] = {};
    ListView_GetItemText(Control(dialog, CHOOSEREMOVABLE_LIST), row, column, text, 256);
    return text;
}

std::wstring Drives(const TArray<TStrW>& drives)
{
    return Wide(drives.Join(L","));
}

const wchar_t kDrivePage[] = L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEREMOVABLEDRIVE_TITLE";

// The files of a run on the stick's root.
const std::vector<std::wstring> kRoadFiles = {L"autorun.inf", L"gdiplus.dll",     L"kryvol.dll", L"kryvolapi.dll",
                                              L"kryvolsetup.exe", L"starter.exe", L"starter.res", L"ui.res",
                                              L"wux.kbn"};

// The stand-in engine with a hook where the builder has it make the container.
class CHookedEngine : public CSafeTestEngine {
public:
    int Format(TStrW path, const CPassword& password, uint32_t sizeMiB, ICBFX* sink) override
    {
        if (m_onFormat)
            m_onFormat();
        return CSafeTestEngine::Format(path, password, sizeMiB, sink);
    }
    std::function<void()> m_onFormat;
};

class PortableSafeRemovableRoad : public CSafeWizardTest {
protected:
    void SetUp() override
    {
        CSafeWizardTest::SetUp();
        m_product.m_config.AddRoot(HKEY_LOCAL_MACHINE, m_key.Sub(L"Policies"), CONFIG_MACHINE_POLICIES);
        m_product.m_config.AddRoot(HKEY_CURRENT_USER, m_key.Sub(L"Policies"), CONFIG_USER_POLICIES);
        m_product.m_config.AddRoot(HKEY_CURRENT_USER, m_key.Path(), CONFIG_USER_SETTINGS);
        ASSERT_TRUE(m_program.MakeFolder(L"wux"));
        for (const wchar_t* source : {L"kryvol.dll", L"kryvolapi.dll", L"gdiplus.dll", L"wux/autorun.inf",
                                      L"wux/kryvolsetup.exe", L"ui.res", L"FeaturePortableSafeMounter.res"})
            ASSERT_TRUE(m_program.WriteFile(source, "MZ", 2));
        ASSERT_TRUE(m_program.WriteFile(L"wux/starter.exe", "MZ shipped starter", 18));
        SetProgramFolderOverride(m_program.Path());
        g_roadOpened.clear();
        g_roadStarted.clear();
        g_roadProcesses.clear();
        g_roadOutput = Wide(MakeBackslashPath(m_logs.Path() + L"output.txt"));
        m_previousOpener = SetFolderOpener([](const wchar_t* folder) { g_roadOpened.push_back(folder); });
        m_previousRunner = SetProgramRunner(RecordStart);
        m_hooked.SetSystem(&m_system);
        ASSERT_EQ(m_hooked.Initialize(), RESULT_SUCCESS);
    }
    void TearDown() override
    {
        for (HANDLE process : g_roadProcesses) {
            if (WaitForSingleObject(process, TestPatience(10000)) != WAIT_OBJECT_0)
                TerminateProcess(process, 1);
            CloseHandle(process);
        }
        g_roadProcesses.clear();
        SetProgramRunner(m_previousRunner);
        SetFolderOpener(m_previousOpener);
        SetProgramFolderOverride(nullptr);
        CSafeWizardTest::TearDown();
    }
    void Run() { RunPortableSafeBuilder(&m_product, &m_hooked, &m_ui); }
    // From the welcome page through the medium page's second option.
    std::vector<CWizardScript::Step> ToDrivePage()
    {
        return {
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
            OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEMEDIUM_TITLE",
                   [](HWND d) {
                       Click(d, 1);
                       Press(d, WIZARD_NEXT);
                   }),
        };
    }
    // A step that waits for the condition.
    static CWizardScript::Step Until(std::function<bool(HWND)> condition, std::function<void(HWND)> action)
    {
        return [condition, action](HWND d) {
            if (!condition(d))
                return false;
            action(d);
            return true;
        };
    }
    // The program's files as they are shipped: the engine beside this test, the starter stand-in.
    void ShipRealStarterFiles()
    {
        wchar_t self[MAX_PATH];
        const DWORD n = GetModuleFileNameW(nullptr, self, MAX_PATH);
        std::wstring folder(self, n);
        folder = folder.substr(0, folder.find_last_of(L"\\/") + 1);
        const std::wstring program = Wide(MakeBackslashPath(m_program.Path()));
        for (const wchar_t* engine : {L"kryvol.dll", L"kryvolapi.dll"})
            ASSERT_TRUE(CopyFileW((folder + engine).c_str(), (program + engine).c_str(), FALSE)) << Wide(engine);
        // the engine draws with GDI+, which the stick carries: Wine's own
        wchar_t system[MAX_PATH];
        const UINT length = GetSystemDirectoryW(system, MAX_PATH);
        ASSERT_TRUE(CopyFileW((std::wstring(system, length) + L"\\gdiplus.dll").c_str(), (program + L"gdiplus.dll").c_str(),
                              FALSE));
        const std::wstring starter = TestPaths::Build(L"standins/portablesafe/starter.exe");
        ASSERT_TRUE(CopyFileW(starter.c_str(), (program + L"wux\\starter.exe").c_str(), FALSE));
    }
    std::wstring ShippedStarter() { return Wide(MakeBackslashPath(m_program.Path() + L"wux/starter.exe")); }

    CTestFolder m_program, m_logs;
    CHookedEngine m_hooked;
    FolderOpener m_previousOpener = nullptr;
    ProgramRunner m_previousRunner = nullptr;
};

// The drive page on sticks of the scratch disk: A: is never listed, the columns, the note of a
// stick that holds a safe and what its click runs, Next refused with the safe's message, and the
// rows kept current by device events and the refresh button.
TEST_F(PortableSafeRemovableRoad, DriveListNotesAndDeviceEvents)
{
    CStick floppy(L"A");
    std::unique_ptr<CStick> stick(new CStick(L"ONMLKJIHG"));
    if (!floppy.IsReady() || !stick->IsReady())
        GTEST_SKIP() << floppy.Why() << " / " << stick->Why();
    const std::wstring first = stick->Device();
    std::unique_ptr<CStick> second;
    std::vector<std::wstring> seen;
    DWORD arrivalMs = 0;
    auto steps = ToDrivePage();
    steps.push_back(Until([](HWND d) { return ShowsPage(d, kDrivePage) && RowCount(d) > 0; }, [&](HWND d) {
        CTaskPortableSafeBuilderChooseRemovableDrive* page = DrivePage(d);
        ASSERT_NE(page, nullptr);
        seen.push_back(Drives(page->GetDriveList()) + L"|" + Wide(page->GetSelectedDrive()));
        seen.push_back((IsShown(d, CHOOSEREMOVABLE_NOTE) ? L"note" : L"no note") +
                       std::wstring(IsNextEnabled(d) ? L"|next" : L""));
        // the columns: their titles, a share of the list's width (more where the title needs
        // it, "Free space"), sizes right-aligned, all of them inside the list
        HWND list = Control(d, CHOOSEREMOVABLE_LIST);
        int sum = 0;
        RECT inside = {};
        GetClientRect(list, &inside);
        const int percents[] = {30, 30, 20, 20};
        const wchar_t* titles[] = {L"IDS_DLG_DRIVE", L"IDS_DLG_TYPE", L"IDS_DLG_TOTAL_SIZE", L"IDS_DLG_FREE_SPACE"};
        for (int i = 0; i < 4; ++i) {
            wchar_t text[128] = {};
            LVCOLUMNW column = {};
            column.mask = LVCF_TEXT | LVCF_WIDTH | LVCF_FMT;
            column.pszText = text;
            column.cchTextMax = 128;
            ASSERT_TRUE(ListView_GetColumn(list, i, &column)) << i;
            EXPECT_EQ(std::wstring(text), Key(titles[i])) << i;
            const int share = inside.right * percents[i] / 100;
            const int title = ListView_GetStringWidth(list, text) + 2 * 6 + 4;   // padding, divider
            EXPECT_GE(column.cx, title) << i;
            if (column.cx > share + 1)
                EXPECT_LE(column.cx, title + 8) << i;   // no wider than the title needs
            sum += column.cx;
            EXPECT_EQ(column.fmt & LVCFMT_JUSTIFYMASK, i < 2 ? LVCFMT_LEFT : LVCFMT_RIGHT) << i;
        }
        EXPECT_LE(sum, inside.right + 1);
        EXPECT_FALSE(Cell(d, 0, 0).empty());
        EXPECT_FALSE(Cell(d, 0, 2).empty());
        EXPECT_FALSE(Cell(d, 0, 3).empty());
        // a safe on the stick, beside a starter that is not the shipped one
        ASSERT_TRUE(WriteBytes(stick->SystemRoot() + L"wux.kbn", "safe"));
        ASSERT_TRUE(WriteBytes(stick->SystemRoot() + L"starter.exe", "MZ someone else's program"));
        Click(d, CHOOSEREMOVABLE_REFRESH);
        seen.push_back(IsShown(d, CHOOSEREMOVABLE_NOTE) ? ControlText(d, CHOOSEREMOVABLE_NOTE) : L"no note");
        Click(d, CHOOSEREMOVABLE_NOTE);
        seen.push_back(L"started " + std::to_wstring(g_roadStarted.size()) + L", opened " +
                       (g_roadOpened.empty() ? L"" : g_roadOpened.back()));
        ASSERT_TRUE(CopyFileW(ShippedStarter().c_str(), (stick->SystemRoot() + L"starter.exe").c_str(), FALSE));
        Click(d, CHOOSEREMOVABLE_NOTE);
        seen.push_back(L"started " + (g_roadStarted.empty() ? L"" : g_roadStarted.back()) + L", opened " +
                       std::to_wstring(g_roadOpened.size()));
        Press(d, WIZARD_NEXT);
    }));
    steps.push_back([&](HWND d) {
        if (m_ui.m_log.empty())
            return false;
        seen.push_back(ShowsPage(d, kDrivePage) ? L"kept" : L"left");
        CTaskPortableSafeBuilderChooseRemovableDrive* page = DrivePage(d);
        if (!page) {
            ADD_FAILURE() << "not on the drive page";
            WizardOf(d)->CancelTask();
            return true;
        }
        // an event that changes nothing leaves the rows as they are; the button rebuilds them
        HWND list = Control(d, CHOOSEREMOVABLE_LIST);
        ListView_SetItemText(list, 0, 1, const_cast<wchar_t*>(L"marked"));
        BroadcastVolumeChange(L'Z', false);
        seen.push_back(Cell(d, 0, 1));
        Click(d, CHOOSEREMOVABLE_REFRESH);
        seen.push_back(Cell(d, 0, 1) == L"marked" ? L"not rebuilt" : L"rebuilt");
        // a stick that comes: its row appears after the device window's pause, the selection kept
        second.reset(new CStick(L"ONMLKJIHG"));
        EXPECT_TRUE(second->IsReady()) << second->Why();
        const DWORD start = GetTickCount();
        BroadcastVolumeChange(second->Letter(), true);
        arrivalMs = GetTickCount() - start;
        seen.push_back(Drives(page->GetDriveList()) + L"|" + Wide(page->GetSelectedDrive()) + L"|" +
                       std::to_wstring(RowCount(d)));
        // the selected stick goes: the first remaining one is selected
        stick.reset();
        BroadcastVolumeChange(first[0], false);
        seen.push_back(Drives(page->GetDriveList()) + L"|" + Wide(page->GetSelectedDrive()) + L"|" +
                       std::to_wstring(ListView_GetNextItem(list, -1, LVNI_SELECTED)));
        m_ui.m_yesNo = {1};
        Press(d, IDCANCEL);
        return true;
    });
    CWizardScript script(steps);
    Run();
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    ASSERT_TRUE(second && second->IsReady());
    const std::wstring other = second->Device();
    const std::wstring both = other < first ? other + L"," + first : first + L"," + other;
    const std::vector<std::wstring> expected = {
        first + L"|" + first,
        L"no note|next",
        Key(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEREMOVABLEDRIVE_SAFE_EXISTS"),
        L"started 0, opened " + first + L"/",   // a stranger's program is not run
        L"started \"" + first + L"\\starter.exe\", opened 1",
        L"kept",
        L"marked",
        L"rebuilt",
        both + L"|" + first + L"|2",
        other + L"|" + other + L"|0",
    };
    EXPECT_EQ(seen, expected);
    EXPECT_GE(arrivalMs, 950u);
    const std::vector<std::wstring> log = {
        L"error:" + Key(L"IDS_WUX_ERR_FILEEXISTS") + L"|0",
        L"ask:" + Key(L"IDS_WUX_ASK_CANCEL_BUILD") + L"|",
    };
    EXPECT_EQ(m_ui.m_log, log);
}

bool BackEnabled(HWND dialog)
{
    HWND back = GetDlgItem(dialog, WIZARD_BACK);
    return back && IsWindowEnabled(back);
}

// A file of the given size that takes no room (its bytes are never written).
bool MakeSparseFile(const std::wstring& path, uint64_t size)
{
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return false;
    LARGE_INTEGER end;
    end.QuadPart = LONGLONG(size);
    const bool ok = SetFilePointerEx(file, end, nullptr, FILE_BEGIN) && SetEndOfFile(file);
    CloseHandle(file);
    return ok;
}

// A stick of the tmpfs with too little free room: listed with its note, whose click shows the
// stick; Next refused with the low-space message even though a safe lies there too (the room is
// tested first); and a stick smaller than the starter files and a safe of the least size is not
// listed at all.
TEST_F(PortableSafeRemovableRoad, RoomOnTheStickOnTmpfs)
{
    CTmpfsStick onTmpfs("stick-room");
    if (!onTmpfs.IsReady())
        GTEST_SKIP() << onTmpfs.Why();
    CStick& stick = onTmpfs.Stick();
    ASSERT_TRUE(FillDrive(stick.SystemRoot(), 4));
    ASSERT_TRUE(WriteBytes(stick.SystemRoot() + L"wux.kbn", "safe"));
    CPortableSafeBuildContext context(&m_product, &m_engine2);
    context.m_size = 0;   // as the page's commit has it
    const std::wstring lowText = Wide(context.GetTargetErrorText(TARGET_NO_ROOM, stick.Root().c_str(), 1));
    const std::wstring usable = Wide(FormatSizeMB(context.GetUsableFreeSpaceMB(stick.Root().c_str(), 1)));
    std::vector<std::wstring> seen;
    auto steps = ToDrivePage();
    steps.push_back(Until([](HWND d) { return ShowsPage(d, kDrivePage) && RowCount(d) > 0; }, [&](HWND d) {
        CTaskPortableSafeBuilderChooseRemovableDrive* page = DrivePage(d);
        ASSERT_NE(page, nullptr);
        seen.push_back(Drives(page->GetDriveList()) + L"|" + Cell(d, 0, 3));
        seen.push_back(IsShown(d, CHOOSEREMOVABLE_NOTE) ? ControlText(d, CHOOSEREMOVABLE_NOTE) : L"no note");
        Click(d, CHOOSEREMOVABLE_NOTE);
        seen.push_back(L"started " + std::to_wstring(g_roadStarted.size()) + L", opened " +
                       (g_roadOpened.empty() ? L"" : g_roadOpened.back()));
        Press(d, WIZARD_NEXT);
    }));
    steps.push_back([&](HWND d) {
        if (m_ui.m_log.empty())
            return false;
        seen.push_back(ShowsPage(d, kDrivePage) ? L"kept" : L"left");
        // starter files this large leave the stick too small to carry them and a safe
        EXPECT_TRUE(MakeSparseFile(Wide(MakeBackslashPath(m_program.Path() + L"kryvol.dll")), uint64_t(40) << 20));
        Click(d, CHOOSEREMOVABLE_REFRESH);
        seen.push_back(std::to_wstring(RowCount(d)) + (IsNextEnabled(d) ? L"|next" : L"") +
                       (IsShown(d, CHOOSEREMOVABLE_NOTE) ? L"|note" : L""));
        m_ui.m_yesNo = {1};
        Press(d, IDCANCEL);
        return true;
    });
    CWizardScript script(steps);
    Run();
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    const std::vector<std::wstring> expected = {
        stick.Device() + L"|" + usable,
        Key(L"IDS_DLG_PORTABLESAFE_BUILDER_CHOOSEREMOVABLEDRIVE_SIZE_TOO_SMALL"),
        L"started 0, opened " + stick.Root(),
        L"kept",
        L"0",
    };
    EXPECT_EQ(seen, expected);
    const std::vector<std::wstring> log = {
        L"error:" + lowText + L"|0",
        L"ask:" + Key(L"IDS_WUX_ASK_CANCEL_BUILD") + L"|",
    };
    EXPECT_EQ(m_ui.m_log, log);
}

// ---- a new drive held by another program

const char kHeldMarker[] = "held while the engine closed the new drive";

// A window of Explorer's kind that shows the new safe's drive and keeps a file of it open, as
// Explorer does with a drive that just came; it lets go of the file when it is closed.
HANDLE g_heldFile = INVALID_HANDLE_VALUE;

void ReleaseHeldFile()
{
    if (g_heldFile != INVALID_HANDLE_VALUE)
        CloseHandle(g_heldFile);
    g_heldFile = INVALID_HANDLE_VALUE;
}

LRESULT CALLBACK DriveWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_DESTROY)
        ReleaseHeldFile();
    return DefWindowProcW(window, message, wParam, lParam);
}

// Opens the drive's file for good, with no sharing; the marker is its content.
bool HoldFile(const std::wstring& drive, const std::string& marker)
{
    g_heldFile = CreateFileW((drive + L"\\held.txt").c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                             0, nullptr);
    DWORD written = 0;
    return g_heldFile != INVALID_HANDLE_VALUE &&
           WriteFile(g_heldFile, marker.data(), DWORD(marker.size()), &written, nullptr) && written == marker.size();
}

HWND OpenDriveWindow(const std::wstring& drive)
{
    WNDCLASSW type = {};
    type.lpfnWndProc = DriveWindowProc;
    type.hInstance = GetModuleHandleW(nullptr);
    type.lpszClassName = L"CabinetWClass";
    (void)RegisterClassW(&type);   // registered already by an earlier case
    return CreateWindowW(L"CabinetWClass", (drive + L"\\").c_str(), WS_OVERLAPPEDWINDOW, 0, 0, 200, 100, nullptr,
                         nullptr, GetModuleHandleW(nullptr), nullptr);
}

// The whole road onto a stick: the size page of the drive, the files and the safe in its root,
// and the finish page's link, which opens the new safe with the stick's own starter and the
// engine it carries, with the password typed into the starter's window. A file written into the
// safe is still there when it is opened again.
TEST_F(PortableSafeRemovableRoad, EndToEndOnTmpfs)
{
    CTmpfsStick onTmpfs("stick-road");
    if (!onTmpfs.IsReady())
        GTEST_SKIP() << onTmpfs.Why();
    CStick& stick = onTmpfs.Stick();
    ShipRealStarterFiles();
    SetProgramRunner(StartAndKeep);
    // Explorer shows the new safe's drive while the engine gives it its file system, and keeps a
    // file of it open: the engine is refused the unmount, and the road closes the window and
    // unmounts the safe before it goes on
    const std::wstring safePath = stick.Root() + L"wux.kbn";
    std::wstring heldDrive, finishMounted = L"no finish page";
    HWND window = nullptr;
    m_system.whileRunning = [&] {
        heldDrive = Wide(m_engine2.GetContainerDrive(safePath.c_str()));
        if (!heldDrive.empty() && HoldFile(heldDrive, kHeldMarker))
            window = OpenDriveWindow(heldDrive);
    };
    CPortableSafeBuildContext context(&m_product, &m_engine2);
    const uint32_t minimum = context.GetMinimumSize();
    const uint32_t maximum = context.GetUsableFreeSpaceMB(stick.Root().c_str(), 0);
    const std::wstring starter = stick.SystemRoot() + L"starter.exe";
    std::vector<int> stages;
    std::vector<std::wstring> seen, files;
    std::wstring mounted[2];
    std::string note;
    const auto typePassword = [](HWND window) {
        SetWindowTextW(GetDlgItem(window, 100), kNewSafePassword);
        PostMessageW(window, WM_COMMAND, IDOK, 0);
    };
    const auto lastEnded = [](HWND) { return !g_roadProcesses.empty() && ProcessEnded(g_roadProcesses.back()); };
    auto steps = ToDrivePage();
    steps.push_back(Until([](HWND d) { return ShowsPage(d, kDrivePage) && RowCount(d) > 0; },
                          [&](HWND d) {
                              // a user who chose the wrong medium goes back from here
                              seen.push_back(BackEnabled(d) ? L"back" : L"no back");
                              Press(d, WIZARD_NEXT);
                          }));
    steps.push_back(OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_SIZEREMOVABLE_TITLE", [&](HWND d) {
        seen.push_back(ControlText(d, SIZE_TEXT));
        seen.push_back(ControlText(d, SIZE_SLIDER_MAXIMUM));
        seen.push_back(Control(d, SIZE_PICTURE_CD) || Control(d, SIZE_PICTURE_DVD) ? L"pictures" : L"no pictures");
        seen.push_back(BackEnabled(d) ? L"back" : L"no back");
        // the smallest safe: the engine stand-in saves a safe beside the old one before it
        // replaces it, and the stick must hold both
        HWND bar = Control(d, SIZE_SLIDER);
        SendMessageW(bar, TBM_SETPOS, TRUE, 0);
        SendMessageW(GetParent(bar), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), LPARAM(bar));
        seen.push_back(ControlText(d, SIZE_TEXT));
        Press(d, WIZARD_NEXT);
    }));
    steps.push_back(OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_GETNEWPASSWORDREMOVABLE_TITLE", [&](HWND d) {
        stages.push_back(GetBuildStage());
        EnterNewPassword(d, false);
        Press(d, WIZARD_NEXT);
    }));
    steps.push_back(OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_FINISHREMOVABLE_TITLE", [&](HWND d) {
        finishMounted = Wide(m_engine2.GetContainerDrive(safePath.c_str()));
        stages.push_back(GetBuildStage());
        files = RootEntries(stick.SystemRoot());
        seen.push_back(BackEnabled(d) ? L"back" : L"no back");
        seen.push_back(ControlText(d, FINISHREMOVABLE_OPENSAFE_LINK));
        // without the safe or without the starter the link does nothing
        const std::wstring safe = stick.SystemRoot() + L"wux.kbn", aside = stick.SystemRoot() + L"aside";
        for (const std::wstring& file : {safe, starter}) {
            EXPECT_TRUE(MoveFileW(file.c_str(), aside.c_str()));
            Click(d, FINISHREMOVABLE_OPENSAFE_LINK);
            EXPECT_TRUE(MoveFileW(aside.c_str(), file.c_str()));
        }
        seen.push_back(L"started " + std::to_wstring(g_roadStarted.size()));
        Click(d, FINISHREMOVABLE_OPENSAFE_LINK);
    }));
    steps.push_back(Until([](HWND) { return !g_roadProcesses.empty() && StarterWindow(g_roadProcesses.back()); },
                          [&](HWND) { typePassword(StarterWindow(g_roadProcesses.back())); }));
    steps.push_back(Until(lastEnded, [&](HWND d) {
        seen.push_back(L"exit " + std::to_wstring(ProcessExitCode(g_roadProcesses.back())));
        mounted[0] = LastMounted();
        EXPECT_TRUE(WriteBytes(mounted[0] + L"\\note.txt", "filled")) << mounted[0];
        // closed as the user closes it on that computer, by the engine, which saves the safe; then
        // opened once more with its password
        seen.push_back(L"closed " + std::to_wstring(m_engine2.Unmount(mounted[0].c_str(), 1)));
        mounted[1] = mounted[0];
        const std::wstring safe = stick.SystemRoot() + L"wux.kbn";
        seen.push_back(L"opened " + std::to_wstring(m_engine2.Mount(mounted[1].c_str(), safe.c_str(),
                                                                     TextPassword(kNewSafePassword), 0)));
        note = ReadBytes(mounted[1] + L"\\note.txt");
        seen.push_back(L"closed " + std::to_wstring(m_engine2.Unmount(mounted[1].c_str(), 1)));
        Press(d, WIZARD_NEXT);
    }));
    CWizardScript script(steps);
    Run();
    m_system.whileRunning = nullptr;
    ReleaseHeldFile();   // after a failure
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun() << "\n" << ReadBytes(g_roadOutput);
    if (!IsWindows10Run())
        EXPECT_FALSE(heldDrive.empty()) << "the engine gave the safe no drive of its own";
    EXPECT_EQ(finishMounted, L"") << "mounted when the finish page showed";
    EXPECT_FALSE(window && IsWindow(window));
    EXPECT_EQ(stages, (std::vector<int>{0, 2}));
    const std::vector<std::wstring> expected = {
        L"back",
        Wide(FormatSizeMB((maximum + minimum) / 2)),
        Wide(FormatSizeMB(maximum)),
        L"no pictures",
        L"back",
        Wide(FormatSizeMB(minimum)),
        L"no back",
        Key(L"IDS_DLG_PORTABLESAFE_BUILDER_FINISHREMOVABLE_OPENSAFE"),
        L"started 0",
        L"exit 0",
        L"closed 0",
        L"opened 0",
        L"closed 0",
    };
    EXPECT_EQ(seen, expected) << ReadBytes(g_roadOutput);
    EXPECT_EQ(files, kRoadFiles);
    EXPECT_FALSE(mounted[0].empty());
    EXPECT_EQ(note, "filled");
    const std::wstring openLine = L"\"" + starter + L"\"";
    EXPECT_EQ(g_roadStarted, std::vector<std::wstring>{openLine});
    EXPECT_EQ(g_roadOpened, std::vector<std::wstring>{stick.Root()});
    EXPECT_EQ(m_ui.m_log, std::vector<std::wstring>{});
    // for an outside check of the safe's format, when the entry asks for it
    wchar_t keep[MAX_PATH] = {};
    if (GetEnvironmentVariableW(L"VELMORAK_KEEP_CONTAINER", keep, MAX_PATH))
        EXPECT_TRUE(CopyFileW((stick.SystemRoot() + L"wux.kbn").c_str(), keep, FALSE)) << keep;
}

// A run that does not finish takes back what it wrote to the stick and nothing else: the user's
// own files stay, and his autorun.inf is replaced only after his Yes. A No ends the copy; a
// failing engine ends the formatting.
TEST_F(PortableSafeRemovableRoad, CleanUpOnTmpfs)
{
    CTmpfsStick onTmpfs("stick-cleanup");
    if (!onTmpfs.IsReady())
        GTEST_SKIP() << onTmpfs.Why();
    CStick& stick = onTmpfs.Stick();
    const std::wstring autorun = stick.SystemRoot() + L"autorun.inf", mine = stick.SystemRoot() + L"mine.txt";
    ASSERT_TRUE(WriteBytes(autorun, "[autorun]\r\nicon=mine.ico\r\n"));
    ASSERT_TRUE(WriteBytes(mine, "the user's"));
    const std::wstring asked = L"ask:" + Wide(CTagMap(L"FILE", autorun.c_str()).ExpandText(
                                             LoadStringTableText(L"IDS_WUX_ASK_REPLACE_FILE"))) + L"|";
    for (int yes = 0; yes < 2; ++yes) {
        SCOPED_TRACE(yes ? "Yes, then the engine fails" : "No");
        m_ui.m_log.clear();
        m_ui.m_yesNo = {yes};
        auto steps = ToDrivePage();
        steps.push_back(Until([](HWND d) { return ShowsPage(d, kDrivePage) && RowCount(d) > 0; },
                              [](HWND d) { Press(d, WIZARD_NEXT); }));
        steps.push_back(OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_SIZEREMOVABLE_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }));
        steps.push_back(OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_GETNEWPASSWORDREMOVABLE_TITLE", [yes](HWND d) {
            if (yes)
                SetEnvironmentVariableW(L"KRYVOL_STANDIN_DRIVER_STATUS", L"1");
            EnterNewPassword(d, false);
            Press(d, WIZARD_NEXT);
        }));
        CWizardScript script(steps);
        Run();
        SetEnvironmentVariableW(L"KRYVOL_STANDIN_DRIVER_STATUS", nullptr);
        EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
        EXPECT_FALSE(script.GaveUp()) << "the run did not end by itself";
        EXPECT_EQ(RootEntries(stick.SystemRoot()), (std::vector<std::wstring>{L"autorun.inf", L"mine.txt"}));
        EXPECT_EQ(ReadBytes(autorun), yes ? std::string("MZ") : std::string("[autorun]\r\nicon=mine.ico\r\n"));
        EXPECT_EQ(ReadBytes(mine), "the user's");
        std::vector<std::wstring> log = {asked, L"info:" + Key(L"IDS_WUX_MSG_BUILD_CANCELED") + L"|"};
        if (yes)
            log.insert(log.begin() + 1, L"error:" + Key(L"IDS_WUX_ERR_FORMAT") + L"|1");
        EXPECT_EQ(m_ui.m_log, log);
    }
}

// The size page set to the smallest safe: the stand-in engine saves a safe beside the old one
// before it replaces it, and the stick must hold both.
void SmallestSafe(HWND dialog)
{
    HWND bar = Control(dialog, SIZE_SLIDER);
    SendMessageW(bar, TBM_SETPOS, TRUE, 0);
    SendMessageW(GetParent(bar), WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0), LPARAM(bar));
}

// Cancel pressed while the run writes to the stick, during the copy of the starter files (right
// after the Yes to replacing the user's autorun.inf) and while the engine makes the safe: what
// the run wrote goes, the file being copied never takes the user's file's place, the user's own
// files and the root stay, and no safe is left mounted.
TEST_F(PortableSafeRemovableRoad, CancelWhileWriting)
{
    CTmpfsStick onTmpfs("stick-cancel");
    if (!onTmpfs.IsReady())
        GTEST_SKIP() << onTmpfs.Why();
    CStick& stick = onTmpfs.Stick();
    const std::string usersAutorun = "[autorun]\r\nicon=mine.ico\r\n";
    const std::wstring autorun = stick.SystemRoot() + L"autorun.inf", mine = stick.SystemRoot() + L"mine.txt";
    const std::wstring safe = stick.Root() + L"wux.kbn";
    const std::wstring replaceAsked = L"ask:" + Wide(CTagMap(L"FILE", autorun.c_str()).ExpandText(
                                                    LoadStringTableText(L"IDS_WUX_ASK_REPLACE_FILE"))) + L"|";
    const std::wstring cancelAsked = L"ask:" + Key(L"IDS_WUX_ASK_CANCEL_BUILD") + L"|";
    const std::wstring cancelled = L"info:" + Key(L"IDS_WUX_MSG_BUILD_CANCELED") + L"|";
    const struct {
        const char* name;
        bool inCopy;
        std::string autorunAfter;
    } rows[] = {
        {"Cancel while the starter files are copied", true, usersAutorun},
        {"Cancel while the safe is made", false, "MZ"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(WriteBytes(autorun, usersAutorun));
        ASSERT_TRUE(WriteBytes(mine, "the user's"));
        m_ui.m_log.clear();
        m_ui.m_yesNo = {1, 1};   // replace the autorun.inf; then yes, cancel the run
        HWND wizard = nullptr;
        bool pressed = false;
        const auto pressCancel = [&] {
            if (!pressed && wizard)
                Press(wizard, IDCANCEL);
            pressed = true;
        };
        if (row.inCopy)
            m_ui.m_onAsk = pressCancel;
        else
            m_hooked.m_onFormat = pressCancel;
        auto steps = ToDrivePage();
        steps.push_back(Until([](HWND d) { return ShowsPage(d, kDrivePage) && RowCount(d) > 0; },
                              [](HWND d) { Press(d, WIZARD_NEXT); }));
        steps.push_back(OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_SIZEREMOVABLE_TITLE", [](HWND d) {
            SmallestSafe(d);
            Press(d, WIZARD_NEXT);
        }));
        steps.push_back(OnPage(L"IDS_DLG_PORTABLESAFE_BUILDER_GETNEWPASSWORDREMOVABLE_TITLE", [&](HWND d) {
            wizard = d;
            EnterNewPassword(d, false);
            Press(d, WIZARD_NEXT);
        }));
        CWizardScript script(steps);
        Run();
        m_ui.m_onAsk = nullptr;
        m_hooked.m_onFormat = nullptr;
        EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
        EXPECT_FALSE(script.GaveUp()) << "the run did not end by itself";
        EXPECT_TRUE(pressed);
        EXPECT_EQ(RootEntries(stick.SystemRoot()), (std::vector<std::wstring>{L"autorun.inf", L"mine.txt"}));
        EXPECT_EQ(ReadBytes(autorun), row.autorunAfter);
        EXPECT_EQ(ReadBytes(mine), "the user's");
        EXPECT_EQ(m_ui.m_log, (std::vector<std::wstring>{replaceAsked, cancelAsked, cancelled}));
        EXPECT_TRUE(m_hooked.GetContainerDrive(safe.c_str()).IsEmpty());
    }
}

// The engine is refused the unmount after it gave the new safe its file system, because a
// program holds a file of the new drive open and keeps holding it: the formatting step fails with
// the drive named, and the clean-up takes the starter files back but leaves the safe, which is
// still mounted, rather than deleting it under the mount. (A window of Explorer that holds the
// drive is closed on the road's end-to-end run.)
TEST_F(PortableSafeRemovableRoad, HeldNewDriveEndsTheStepOnTmpfs)
{
    if (IsWindows10Run())
        GTEST_SKIP() << "Windows 10 gives new safes no file system through a drive";
    CTmpfsStick onTmpfs("stick-held");
    if (!onTmpfs.IsReady())
        GTEST_SKIP() << onTmpfs.Why();
    CStick& stick = onTmpfs.Stick();
    const std::wstring safe = stick.Root() + L"wux.kbn";
    std::wstring heldDrive;
    m_system.whileRunning = [&] {
        heldDrive = Wide(m_hooked.GetContainerDrive(safe.c_str()));
        if (!heldDrive.empty())
            (void)HoldFile(heldDrive, kHeldMarker);
    };
    // the formatting step of the pages, on the stick's root as the drive page sets it
    CPortableSafeBuildContext context(&m_product, &m_hooked);
    context.m_size = 0;
    ASSERT_EQ(context.SetTarget(&m_ui, stick.Root().c_str(), 1), RESULT_SUCCESS);
    context.m_size = 3;   // the engine's smallest safe beside the starter files
    context.m_password = TextPassword(kNewSafePassword);
    ASSERT_EQ(context.SetBuildStage(1), 0);
    EXPECT_EQ(context.CreateContainer(&m_ui, nullptr), RESULT_DEVICE_INUSE);
    context.Cleanup(&m_ui);
    m_system.whileRunning = nullptr;
    ASSERT_FALSE(heldDrive.empty()) << "the engine gave the safe no drive of its own";
    const std::wstring notClosed =
        L"error:" + Wide(CTagMap(L"DEVICE", heldDrive.c_str()).ExpandText(LoadStringTableText(L"IDS_WUX_ERR_UNMOUNT"))) +
        L"|" + std::to_wstring(RESULT_DEVICE_INUSE);
    const std::wstring notCleaned =
        L"error:" +
        Wide(FormatChecked(LoadStringTableText(L"IDS_WUX_ERR_CLEANUP"),
                           {MakeBackslashPath(RemoveTrailingSlash(TStrW(stick.Root().c_str())))})) +
        L"|" + std::to_wstring(RESULT_DEVICE_INUSE);
    EXPECT_EQ(m_ui.m_log, (std::vector<std::wstring>{notClosed, notCleaned}));
    EXPECT_EQ(Wide(m_hooked.GetContainerDrive(safe.c_str())), heldDrive) << "the program still holds it";
    EXPECT_EQ(RootEntries(stick.SystemRoot()), std::vector<std::wstring>{L"wux.kbn"});
    // the program lets go: the safe is closed
    ReleaseHeldFile();
    EXPECT_EQ(m_hooked.Unmount(heldDrive.c_str(), 1), RESULT_SUCCESS);
}

} // namespace
} // namespace PortableSafe
} // namespace Velmorak
