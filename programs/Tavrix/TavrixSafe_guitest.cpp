// The safe feature's own process: "Tavrix -startfeature Safe" over two safes of the stand-in
// engine, one of them mounted before the start. The window shows both and the empty slot, and
// a second process on the product's station reaches the safes through the remote methods for as
// long as the window exists.
#include "core/ipc/IPCStation.h"
#include "core/registry/Registry.h"
#include "features/safe/feature/FeatureSafe.h"
#include "features/safe/feature/SafeRemote.h"
#include "ui/menu/EZMenuItem.h"
#include "features/safe/testing/SafeDriveTest.h"
#include "product/testing/RunnerFolder.h"
#include "product/testing/Screenshots.h"
#include "programs/Tavrix/ProcessDialogs.h"
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::SafeTesting;
using namespace Velmorak::TavrixTests;

namespace {

// The program's configuration path, from its packed description.
const wchar_t kSafeKey[] = L"Software/Velmorak/Tavrix/8/Safe";
constexpr int kListId = 10;

// The resident instance's side in this process: a product of the program's name whose station
// is the test's, so that the feature's tray entries ask the feature process.
class CTrayProduct : public CSafeTestProduct {
public:
    explicit CTrayProduct(CIPCStation& station) : CSafeTestProduct(L"Software/Velmorak/Tavrix/8"), m_station(station) {}
    TStrW GetID() override { return TStrW(L"Tavrix"); }
    CIPCStation* GetStation() override { return &m_station; }
    TStrW GetFeatureTitleOf(CFeature*, int) override { return TStrW(L"Safe"); }

private:
    CIPCStation& m_station;
};

// The pixels of an icon, to tell which picture a copy shows.
std::vector<uint32_t> IconPixels(HICON icon)
{
    std::vector<uint32_t> pixels;
    ICONINFO info = {};
    if (!icon || !GetIconInfo(icon, &info))
        return pixels;
    BITMAP bitmap = {};
    GetObjectW(info.hbmColor, sizeof(bitmap), &bitmap);
    pixels.resize(size_t(bitmap.bmWidth) * bitmap.bmHeight);
    BITMAPINFO format = {};
    format.bmiHeader = {sizeof(BITMAPINFOHEADER), bitmap.bmWidth, -bitmap.bmHeight, 1, 32, BI_RGB};
    HDC screen = GetDC(nullptr);
    GetDIBits(screen, info.hbmColor, 0, UINT(bitmap.bmHeight), pixels.data(), &format, DIB_RGB_COLORS);
    ReleaseDC(nullptr, screen);
    DeleteObject(info.hbmColor);
    DeleteObject(info.hbmMask);
    return pixels;
}

std::vector<std::pair<int, std::wstring>> MenuOf(CEZMenuItemArray& items)
{
    std::vector<std::pair<int, std::wstring>> menu;
    for (int i = 0; i < items.GetCount(); ++i)
        menu.push_back({items[i].m_command, items[i].m_text.GetBuffer() ? items[i].m_text.GetBuffer() : L""});
    return menu;
}

class TavrixSafeProcess : public CEngineTest {
protected:
    void SetUp() override
    {
        CEngineTest::SetUp();
        (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, kSafeKey);   // what an earlier run left
    }
    void TearDown() override
    {
        (void)DeleteConfigKeyTree(HKEY_CURRENT_USER, kSafeKey);
        CEngineTest::TearDown();
    }
    void AddSafe(const wchar_t* key, const wchar_t* name, const TStrW& file, const wchar_t* device)
    {
        const TStrW path = TStrW(kSafeKey) + L"/Enum/" + key;
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, path, L"ID", name), RESULT_SUCCESS);
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, path, L"File", file), RESULT_SUCCESS);
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, path, L"Device", device), RESULT_SUCCESS);
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, path, L"FirstOpen", 0), RESULT_SUCCESS);
    }
    static void Settle() { PumpUntil([] { return false; }, 1500); }
    static int ListCount(HWND dialog)
    {
        return int(SendMessageW(GetDlgItem(dialog, kListId), LB_GETCOUNT, 0, 0));
    }
};

TEST_F(TavrixSafeProcess, ShowsTheSafesAndServesTheTrayWhileTheWindowExists)
{
    TestWindows::CGdiplusSession gdiplus;
    const TStrW travel = NewContainer(L"travel.kbn", L"alpha");
    const TStrW tax = NewContainer(L"tax.kbn", L"beta");
    AddSafe(L"user-0001", L"Travel documents", travel, L"Y:");
    AddSafe(L"user-0002", L"Tax", tax, L"X:");
    ASSERT_EQ(m_engine.Mount(L"Y:", travel, TextPassword(L"alpha"), 0), RESULT_SUCCESS);

    CRunnerProcess program(TStrW(VELMORAK_TAVRIX_PROGRAM), L"-startfeature Safe");
    ASSERT_TRUE(program.Started());
    HWND dialog = program.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    // two safes and the empty slot
    const bool listed = PumpUntil([&] { return ListCount(dialog) == 3; }, 20000);
    Settle();
    TestWindows::SaveShot(TestWindows::CaptureWindow(dialog), L"SafeWindow_TwoSafesOneOpen");
    EXPECT_TRUE(listed) << ListCount(dialog);

    // the tray's side: a station of the product's channel in this process
    CIPCStation station;
    ASSERT_EQ(station.Create(L"Tavrix"), RESULT_SUCCESS);
    Safe::CSafeRemote remote(&station);
    EXPECT_EQ(remote.GetDriveCount(), 2u);
    EXPECT_EQ(remote.GetDriveName(0), L"Travel documents");
    EXPECT_EQ(remote.GetDriveName(1), L"Tax");
    {
        // an index past the safes leaves the caller's buffer as it was
        wchar_t buffer[512] = L"untouched";
        CIPCMessage call(L"Safe.GetDriveName", &station);
        call.AddIn(2ul);
        call.AddTextBuffer(buffer, sizeof(buffer));
        (void)call.Send();
        EXPECT_STREQ(buffer, L"untouched");
    }
    EXPECT_EQ(remote.GetDriveState(), 1u);
    EXPECT_EQ(remote.GetSpecificDriveState(0), 1u);
    EXPECT_EQ(remote.GetSpecificDriveState(1), 0u);
    EXPECT_EQ(remote.CanCloseAllDrives(), 0) << "one open safe offers no close-all";
    EXPECT_EQ(remote.CanCreateNewDrive(), 1);

    {
        // the tray of a resident instance: the feature's window entry with the opened icon,
        // a new safe, and one entry per safe; no close-all for a single open safe
        CTrayProduct product(station);
        CFeatureSafe tray;
        tray.SetProduct(&product);
        CEZMenuItemArray items;
        EXPECT_EQ(tray.AddTrayMenuItems(items), RESULT_SUCCESS);
        const std::vector<std::pair<int, std::wstring>> expected = {
            {100, L"Safe"}, {101, L"New safe..."}, {103, L"Close \"Travel documents\""}, {104, L"Open \"Tax\""}};
        EXPECT_EQ(MenuOf(items), expected);
        ASSERT_GT(items.GetCount(), 0);
        EXPECT_EQ(IconPixels(items[0].m_icon16), IconPixels(tray.GetResources().trayOpened));
        HICON icon = tray.GetTrayIcon();
        EXPECT_EQ(IconPixels(icon), IconPixels(tray.GetResources().trayOpened));
        EXPECT_NE(IconPixels(icon), IconPixels(tray.GetResources().trayClosed));
        DestroyIcon(icon);
    }

    {
        // a click on the Open button of the closed safe's slot (the second row; button 1 is the
        // second from the right, 10 pixels from the edge) asks for its password and opens it
        HWND list = GetDlgItem(dialog, kListId);
        const int height = int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
        RECT client = {};
        GetClientRect(list, &client);
        const int paneWidth = 40;   // the width of BMP_SAFE_PANEBUTTON_UNUSED
        const POINT open = {client.right - 10 - paneWidth - paneWidth / 2, height + height / 2};
        PostMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(open.x, open.y));
        PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(open.x, open.y));
        HWND page = nullptr;
        ASSERT_TRUE(PumpUntil([&] { return (page = FindOtherDialog(program.Id(), dialog)) != nullptr; }, 20000));
        Settle();
        {
            // while the safe window shows a modal dialog the tray offers its window entry alone
            CTrayProduct product(station);
            CFeatureSafe tray;
            tray.SetProduct(&product);
            CEZMenuItemArray items;
            EXPECT_EQ(tray.AddTrayMenuItems(items), RESULT_SUCCESS);
            EXPECT_EQ(MenuOf(items), (std::vector<std::pair<int, std::wstring>>{{100, L"Safe"}}));
        }
        AnswerPassword(page, L"beta");
        EXPECT_TRUE(PumpUntil([&] { return remote.GetSpecificDriveState(1) == 1; }, 30000));
        // two open: the close-all entry is offered
        EXPECT_EQ(remote.CanCloseAllDrives(), 1);
        // the drive tells where the files are and, at the first open, asks whether to show
        // them each time: the user confirms and says no
        EXPECT_GE(AnswerMessages(program.Id(), dialog), 1);
        TestWindows::SaveShot(TestWindows::CaptureWindow(dialog), L"SafeWindow_TwoOpen");
    }

    // the open safe closes through the remote call; the drive tells the user, who confirms,
    // and its slot shows it closed
    remote.OpenCloseDrive(0);
    HWND message = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (message = FindOtherDialog(program.Id(), dialog)) != nullptr; }, 20000));
    Settle();
    TestWindows::SaveShot(TestWindows::CaptureWindow(dialog), L"SafeWindow_ClosedMessage");
    EXPECT_EQ(AnswerMessages(program.Id(), dialog), 1);
    EXPECT_TRUE(PumpUntil([&] { return remote.GetSpecificDriveState(0) == 0; }, 20000));
    EXPECT_EQ(remote.GetDriveState(), 1u) << "the other safe is still open";
    EXPECT_EQ(remote.CanCloseAllDrives(), 0);
    Settle();
    TestWindows::SaveShot(TestWindows::CaptureWindow(dialog), L"SafeWindow_OneClosedByTheTray");

    // without a resident instance the window really closes, and the methods go with it
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(program.Ended());
    EXPECT_EQ(remote.GetDriveCount(), 0u);
    EXPECT_EQ(remote.GetDriveName(0), L"");
    // the window's end closed the safe that was still open
    EngineDriveInfo mounted = {};
    (void)GetMountedDrives(&mounted);
    EXPECT_EQ(mounted.mask, 0u);
    // nobody answers the tray: its window entry alone, closed
    CTrayProduct product(station);
    CFeatureSafe tray;
    tray.SetProduct(&product);
    CEZMenuItemArray items;
    EXPECT_EQ(tray.AddTrayMenuItems(items), RESULT_SUCCESS);
    EXPECT_EQ(MenuOf(items), (std::vector<std::pair<int, std::wstring>>{{100, L"Safe"}}));
    ASSERT_EQ(items.GetCount(), 1);
    EXPECT_EQ(IconPixels(items[0].m_icon16), IconPixels(tray.GetResources().trayClosed));
}

TEST_F(TavrixSafeProcess, TheHiddenEntryServesTheTrayAndAnyOtherEntryEnds)
{
    {
        // any other entry runs nothing: the process ends without a window (the program hands
        // entries over in lower case, so the letter case of "hidden" is the feature's test)
        CRunnerProcess other(TStrW(VELMORAK_TAVRIX_PROGRAM), L"-startfeature Safe -entry shown");
        ASSERT_TRUE(other.Ended());
        EXPECT_EQ(other.ExitCode(), 1u);
    }
    // the fifth safe's name is longer than the tray's buffer of 512 characters
    const std::wstring longName(600, L'N');
    const wchar_t* names[] = {L"One", L"Two", L"Three", L"Four", longName.c_str()};
    const wchar_t* files[] = {L"One.kbn", L"Two.kbn", L"Three.kbn", L"Four.kbn", L"Five.kbn"};
    for (int i = 0; i < 5; ++i) {
        wchar_t key[16];
        wsprintfW(key, L"user-%04d", i + 1);
        AddSafe(key, names[i], NewContainer(files[i], L"secret"), L"");
    }
    CRunnerProcess program(TStrW(VELMORAK_TAVRIX_PROGRAM), L"-startfeature Safe -entry hidden");
    ASSERT_TRUE(program.Started());
    CIPCStation station;
    ASSERT_EQ(station.Create(L"Tavrix"), RESULT_SUCCESS);
    Safe::CSafeRemote remote(&station);
    ASSERT_TRUE(PumpUntil([&] { return remote.GetDriveCount() == 5; }, 30000));
    Settle();
    EXPECT_EQ(FindOtherDialog(program.Id(), nullptr), nullptr) << "the hidden window showed";

    {
        // a name without a letter is not fitted, but it is cut to what the tray's buffer holds,
        // also when a call claims a larger one
        std::vector<wchar_t> buffer(1024, L'x');
        CIPCMessage call(L"Safe.GetDriveName", &station);
        call.AddIn(4ul);
        call.AddTextBuffer(buffer.data(), DWORD(buffer.size() * sizeof(wchar_t)));
        (void)call.Send();
        EXPECT_EQ(wcslen(buffer.data()), 511u);
        EXPECT_EQ(remote.GetDriveName(4), std::wstring(511, L'N').c_str());
    }

    // five safes: the tray lists the first four
    CTrayProduct product(station);
    CFeatureSafe tray;
    tray.SetProduct(&product);
    CEZMenuItemArray items;
    EXPECT_EQ(tray.AddTrayMenuItems(items), RESULT_SUCCESS);
    std::vector<int> commands;
    for (const auto& item : MenuOf(items))
        commands.push_back(item.first);
    EXPECT_EQ(commands, (std::vector<int>{100, 101, 103, 104, 105, 106}));
    // a command past the menu still reaches the fifth safe: it asks for the password
    EXPECT_EQ(tray.ExecuteTrayCommand(107), RESULT_SUCCESS);
    HWND ask = nullptr;
    EXPECT_TRUE(PumpUntil([&] { return (ask = FindOtherDialog(program.Id(), nullptr)) != nullptr; }, 20000));
    Settle();
    if (ask) {
        TestWindows::SaveShot(TestWindows::CaptureWindow(ask), L"SafeWindow_HiddenAsksForThePassword");
        PostMessageW(ask, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    }
    EXPECT_TRUE(PumpUntil([&] { return FindOtherDialog(program.Id(), nullptr) == nullptr; }, 20000));
    EXPECT_EQ(remote.GetSpecificDriveState(4), 0u);

    // the hidden window ends as the visible one does without a resident instance
    HWND window = tray.GetIPCStation()->FindMainWindowPeer(nullptr, false);
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(program.Ended());
    EXPECT_EQ(program.ExitCode(), 1u);
}

// The New button of the window's empty slot runs the setup wizard in the window's process; a
// cancel, confirmed, leaves no safe behind.
TEST_F(TavrixSafeProcess, NewButtonRunsTheSetupWizard)
{
    TestWindows::CGdiplusSession gdiplus;
    CRunnerProcess program(TStrW(VELMORAK_TAVRIX_PROGRAM), L"-startfeature Safe");
    ASSERT_TRUE(program.Started());
    HWND dialog = program.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ListCount(dialog) == 1; }, 20000)) << ListCount(dialog);
    Settle();
    // the empty slot's New button: the rightmost, 10 pixels from the edge
    HWND list = GetDlgItem(dialog, kListId);
    const int height = int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    RECT client = {};
    GetClientRect(list, &client);
    const int paneWidth = 40;   // the width of BMP_SAFE_PANEBUTTON_UNUSED
    const POINT create = {client.right - 10 - paneWidth / 2, height / 2};
    PostMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(create.x, create.y));
    PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(create.x, create.y));
    HWND wizard = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (wizard = FindOtherDialog(program.Id(), dialog)) != nullptr; }, 20000));
    Settle();
    EXPECT_NE(TestWindows::ControlTexts(wizard).find(L"Welcome to the safe setup"), std::wstring::npos)
        << std::string(TestWindows::ControlTexts(wizard).begin(), TestWindows::ControlTexts(wizard).end());
    TestWindows::SaveShot(TestWindows::CaptureWindow(wizard), L"SafeWindow_NewRunsTheSetupWizard");
    // Cancel asks; Yes ends the wizard, and the user hears the safe was not set up
    PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    HWND question = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (question = FindOtherDialog(program.Id(), dialog, wizard)) != nullptr; }, 20000));
    Settle();
    PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(wizard); }, 20000));
    EXPECT_EQ(AnswerMessages(program.Id(), dialog), 1);
    HKEY key = nullptr;
    const LONG opened =
        RegOpenKeyExW(HKEY_CURRENT_USER, ToRegistryKeyPath(TStrW(kSafeKey) + L"/Enum"), 0, KEY_READ, &key);
    DWORD subkeys = 0;
    if (opened == ERROR_SUCCESS) {
        RegQueryInfoKeyW(key, nullptr, nullptr, nullptr, &subkeys, nullptr, nullptr, nullptr, nullptr, nullptr,
                         nullptr, nullptr);
        RegCloseKey(key);
    }
    EXPECT_EQ(subkeys, 0u) << "no safe key";
    EXPECT_EQ(ListCount(dialog), 1);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(program.Ended());
}

} // namespace

// The Maintain button of a safe's slot opens the safe's settings in the configuration dialog of
// the safe process; a new name confirmed with OK is the safe's name, in the registry and in the
// window's list that the tray reads.
TEST_F(TavrixSafeProcess, TheMaintainButtonOpensTheSafesSettings)
{
    TestWindows::CGdiplusSession gdiplus;
    AddSafe(L"user-0001", L"Travel", NewContainer(L"travel.kbn", L"alpha"), L"X:");
    CRunnerProcess program(TStrW(VELMORAK_TAVRIX_PROGRAM), L"-startfeature Safe");
    ASSERT_TRUE(program.Started());
    HWND dialog = program.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ListCount(dialog) == 2; }, 20000));
    Settle();

    // button 0, the rightmost of the first row
    HWND list = GetDlgItem(dialog, kListId);
    const int height = int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    RECT client = {};
    GetClientRect(list, &client);
    const int paneWidth = 40;   // the width of BMP_SAFE_PANEBUTTON_UNUSED
    const POINT maintain = {client.right - 10 - paneWidth / 2, height / 2};
    PostMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(maintain.x, maintain.y));
    PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(maintain.x, maintain.y));
    HWND settings = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (settings = FindOtherDialog(program.Id(), dialog)) != nullptr; }, 20000));
    Settle();
    wchar_t caption[256] = {};
    GetWindowTextW(settings, caption, 256);
    EXPECT_NE(std::wstring(caption).find(L"Travel"), std::wstring::npos);
    TestWindows::SaveShot(TestWindows::CaptureWindow(settings), L"SafeWindow_Settings");

    // the name's box is the edit that holds the name
    HWND name = nullptr;
    EnumChildWindows(
        settings,
        [](HWND child, LPARAM found) WINAPI -> BOOL {
            // another process's edit tells its text only when asked with the message
            wchar_t text[64] = {};
            SendMessageW(child, WM_GETTEXT, 64, reinterpret_cast<LPARAM>(text));
            wchar_t kind[128] = {};
            GetClassNameW(child, kind, 128);
            CharUpperW(kind);
            if (!wcsstr(kind, L"EDIT") || lstrcmpW(text, L"Travel") != 0)
                return TRUE;
            *reinterpret_cast<HWND*>(found) = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&name));
    ASSERT_NE(name, nullptr);
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Journeys"));
    PostMessageW(settings, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(settings); }, 20000));

    TStrW stored;
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, TStrW(kSafeKey) + L"/Enum/user-0001", L"ID", stored), RESULT_SUCCESS);
    EXPECT_EQ(std::wstring(stored.GetBuffer() ? stored.GetBuffer() : L""), L"Journeys");
    CIPCStation station;
    ASSERT_EQ(station.Create(L"Tavrix"), RESULT_SUCCESS);
    Safe::CSafeRemote remote(&station);
    EXPECT_TRUE(PumpUntil([&] { return remote.GetDriveName(0) == L"Journeys"; }, 10000));

    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(program.Ended());
}

namespace {

// A station that answers as the resident instance does, so that the safe window hides on close
// instead of ending.
class CResidentAnswer : public CIPCStationEventHandler {
public:
    int OnQueryRunMode(IIPCStation*, HWND, uint32_t* runMode) override
    {
        *runMode = IPC_RUN_MODE_RESIDENT;
        return 0;
    }
};

// Holds or releases Shift for the window's thread: the test shares its input state.
void HoldShift(HWND window, bool down)
{
    const DWORD thread = GetWindowThreadProcessId(window, nullptr);
    (void)AttachThreadInput(GetCurrentThreadId(), thread, TRUE);
    BYTE keys[256] = {};
    (void)GetKeyboardState(keys);
    keys[VK_SHIFT] = down ? 0x80 : 0;
    keys[VK_LSHIFT] = keys[VK_SHIFT];
    (void)SetKeyboardState(keys);
    (void)AttachThreadInput(GetCurrentThreadId(), thread, FALSE);
}

} // namespace

// With a resident instance the window's close keeps the open safe open: the user hears so and
// the window hides; Shift held at the close asks whether to quit, and No keeps everything.
TEST_F(TavrixSafeProcess, ClosingBesideAResidentInstanceKeepsTheOpenSafe)
{
    TestWindows::CGdiplusSession gdiplus;
    const TStrW travel = NewContainer(L"travel.kbn", L"alpha");
    AddSafe(L"user-0001", L"Travel documents", travel, L"Y:");
    ASSERT_EQ(m_engine.Mount(L"Y:", travel, TextPassword(L"alpha"), 0), RESULT_SUCCESS);
    CRunnerProcess program(TStrW(VELMORAK_TAVRIX_PROGRAM), L"-startfeature Safe");
    ASSERT_TRUE(program.Started());
    HWND dialog = program.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ListCount(dialog) == 2; }, 20000));
    Settle();

    // the resident instance comes after the start, which would otherwise hand the window over
    CIPCStation station;
    ASSERT_EQ(station.Create(L"Tavrix"), RESULT_SUCCESS);
    CResidentAnswer resident;
    station.AddHandler(&resident);
    Safe::CSafeRemote remote(&station);
    ASSERT_EQ(remote.GetSpecificDriveState(0), 1u);

    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    HWND message = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (message = FindOtherDialog(program.Id(), dialog)) != nullptr; }, 20000));
    Settle();
    const std::wstring told = TestWindows::ControlTexts(message);
    EXPECT_NE(told.find(L"your open safes stay open"), std::wstring::npos) << std::string(told.begin(), told.end());
    TestWindows::SaveShot(TestWindows::CaptureWindow(message), L"SafeWindow_ClosedBesideTheResident");
    EXPECT_EQ(AnswerMessages(program.Id(), dialog), 1);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindowVisible(dialog); }, 20000)) << "the window hides";
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(remote.GetSpecificDriveState(0), 1u) << "the safe stays open";
    EXPECT_EQ(remote.GetDriveCount(), 1u) << "the hidden window still serves the tray";

    // Shift held: the quit question; No keeps the window's process and the open safe
    ShowWindow(dialog, SW_SHOW);
    const auto closeWithShift = [&] {
        HoldShift(dialog, true);
        PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        HWND question = nullptr;
        (void)PumpUntil([&] { return (question = FindOtherDialog(program.Id(), dialog)) != nullptr; }, 20000);
        HoldShift(dialog, false);
        Settle();
        return question;
    };
    message = closeWithShift();
    ASSERT_NE(message, nullptr);
    const std::wstring question = TestWindows::ControlTexts(message);
    EXPECT_NE(question.find(L"Do you really want to quit"), std::wstring::npos)
        << std::string(question.begin(), question.end());
    PostMessageW(message, WM_COMMAND, MAKEWPARAM(IDNO, BN_CLICKED), 0);
    EXPECT_TRUE(PumpUntil([&] { return !IsWindow(message) || !IsWindowVisible(message); }, 20000));
    Settle();
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(remote.GetSpecificDriveState(0), 1u) << "No keeps the safe open";

    // Shift held and Yes: the window ends and closes its safes, with the resident instance
    message = closeWithShift();
    ASSERT_NE(message, nullptr);
    PostMessageW(message, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    (void)AnswerMessages(program.Id(), dialog);   // what the drive tells about its close
    ASSERT_TRUE(program.Ended());
    EngineDriveInfo mounted = {};
    (void)GetMountedDrives(&mounted);
    EXPECT_EQ(mounted.mask, 0u);
}

namespace {

// The slot colour a row of the list shows: 'r' or 'g' when most of its pixels are of that own
// colour, '-' otherwise.
char RowColour(HWND list, int row)
{
    const int height = int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
    RECT area = {};
    GetClientRect(list, &area);
    MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&area), 2);
    area.top += row * height;
    area.bottom = area.top + height;
    const TestWindows::CPixels pixels = TestWindows::CaptureScreen(area);
    int red = 0, green = 0;
    for (uint32_t pixel : pixels.m_data) {
        const int r = (pixel >> 16) & 0xFF, g = (pixel >> 8) & 0xFF, b = pixel & 0xFF;
        red += r > 150 && g < 80 && b < 80;
        green += g > 150 && r < 80 && b < 80;
    }
    const int half = int(pixels.m_data.size()) / 2;
    return red > half ? 'r' : (green > half ? 'g' : '-');
}

// Picks an entry of the list's sort menu with the keyboard, as the user would: the menu's one
// entry, its submenu, and the entry's place in it.
void PickSortEntry(DWORD process, HWND list, int entry)
{
    PostMessageW(list, WM_RBUTTONUP, 0, MAKELPARAM(30, 10));
    HWND menu = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            for (HWND w = FindWindowExW(nullptr, nullptr, L"#32768", nullptr); w;
                 w = FindWindowExW(nullptr, w, L"#32768", nullptr)) {
                DWORD owner = 0;
                GetWindowThreadProcessId(w, &owner);
                if (owner == process && IsWindowVisible(w))
                    return (menu = w) != nullptr;
            }
            return false;
        },
        20000));
    std::vector<WPARAM> keys = {VK_DOWN, VK_RIGHT};
    for (int i = 0; i < entry; ++i)
        keys.push_back(VK_DOWN);
    keys.push_back(VK_RETURN);
    for (WPARAM key : keys) {
        PostMessageW(menu, WM_KEYDOWN, key, 1);
        PostMessageW(menu, WM_KEYUP, key, 0xC0000001);
    }
}

} // namespace

// The list's sort menu: by name stores its order and puts the names in order; by colour puts
// the safes of their own colour first, in the order of their hues.
// Off until it reads the rows reliably beside the other tests of a parallel run: the colours come
// off the shared screen, where another test's window can stand above the list.
TEST_F(TavrixSafeProcess, DISABLED_TheSortMenuOrdersTheSlots)
{
    TestWindows::CGdiplusSession gdiplus;
    // created as plain, green, red: by name green, plain, red; by colour red, green, plain
    AddSafe(L"user-0001", L"Plain", NewContainer(L"plain.kbn", L"a"), L"");
    AddSafe(L"user-0002", L"Green", NewContainer(L"green.kbn", L"b"), L"");
    AddSafe(L"user-0003", L"Red", NewContainer(L"red.kbn", L"c"), L"");
    const std::pair<const wchar_t*, COLORREF> colours[] = {{L"user-0002", RGB(0, 255, 0)}, {L"user-0003", RGB(255, 0, 0)}};
    for (const auto& colour : colours) {
        const TStrW path = TStrW(kSafeKey) + L"/Enum/" + colour.first;
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, path, L"UseCustomColor", 1), RESULT_SUCCESS);
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, path, L"Color", colour.second), RESULT_SUCCESS);
    }
    CRunnerProcess program(TStrW(VELMORAK_TAVRIX_PROGRAM), L"-startfeature Safe");
    ASSERT_TRUE(program.Started());
    HWND dialog = program.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    ASSERT_TRUE(PumpUntil([&] { return ListCount(dialog) == 4; }, 20000));
    Settle();
    HWND list = GetDlgItem(dialog, kListId);
    const auto rows = [&] {
        std::string shown;
        for (int row = 0; row < 3; ++row)
            shown += RowColour(list, row);
        return shown;
    };
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    EXPECT_TRUE(PumpUntil([&] { return rows() == "-gr"; }, 10000)) << "the order of creation: " << rows();
    const auto sortOrder = [] {
        DWORD order = 99;
        (void)RegistryReadDWORD(HKEY_CURRENT_USER, kSafeKey, L"SortOrder", order);
        return order;
    };

    const struct { int entry; DWORD order; const char* rows; } picks[] = {{1, 1, "g-r"}, {2, 2, "rg-"}};
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.rows);
        PickSortEntry(program.Id(), list, pick.entry);
        EXPECT_TRUE(PumpUntil([&] { return sortOrder() == pick.order; }, 20000)) << sortOrder();
        // the colours are read off the screen: the window stays above the other tests' windows,
        // and the rows are read again until the repainted list has reached the screen
        SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
        EXPECT_TRUE(PumpUntil([&] { return rows() == pick.rows; }, 10000)) << rows();
    }
    TestWindows::SaveShot(TestWindows::CaptureWindow(dialog), L"SafeWindow_SortedByColour");

    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(program.Ended());
}
