// The safe feature's own process: "Tavrix -startfeature Safe" over two safes of the stand-in
// engine, one of them mounted before the start. The window shows both and the empty slot, and
// a second process on the product's station reaches the safes through the remote methods for as
// long as the window exists.
#include "core/ipc/IPCStation.h"
#include "core/registry/Registry.h"
#include "core/system/Library.h"
#include "core/testing/TestDrive.h"
#include "core/testing/TestFolder.h"
#include "core/testing/TestPopupMenu.h"
#include "core/testing/TestRegistryKey.h"
#include "features/safe/feature/RegistryMove.h"
#include "features/safe/feature/FeatureSafe.h"
#include "features/safe/feature/SafeRemote.h"
#include "programs/Tavrix/TavrixTestProgram.h"
#include "ui/menu/EZMenuItem.h"
#include "features/safe/testing/SafeDriveTest.h"
#include "passwords/keydevices/RemovableKeyDevice.h"
#include "passwords/testing/KeyDeviceRuntimes.h"
#include "product/testing/RunnerFolder.h"
#include "product/testing/Screenshots.h"
#include "programs/Tavrix/ProcessDialogs.h"
#include <dbt.h>
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <memory>
#include <set>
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
        m_program.reset();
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
    // A safe of its own colour whose password lies on key devices under the identifier.
    void AddKeyDeviceSafe(const wchar_t* key, const wchar_t* name, const wchar_t* file, const wchar_t* password,
                          const wchar_t* passwordId, COLORREF colour)
    {
        const TStrW container = NewContainer(file, password);
        CPassword info = TextPassword(password);
        info.SetType(TStrW(L"KEY_DEVICE"));
        info.SetID(TStrW(passwordId));
        ASSERT_EQ(m_engine.SetPasswordInfo(container, info), RESULT_SUCCESS);
        AddSafe(key, name, container, L"");
        const TStrW path = TStrW(kSafeKey) + L"/Enum/" + key;
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, path, L"UseCustomColor", 1), RESULT_SUCCESS);
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, path, L"Color", colour), RESULT_SUCCESS);
    }
    // Starts "Tavrix -startfeature Safe" and waits until its window lists the safes and the empty
    // slot; the window, or null when it did not come.
    HWND StartSafeWindow(int safes)
    {
        m_program = std::make_unique<CRunnerProcess>(TavrixProgram(), L"-startfeature Safe");
        m_dialog = m_program->Started() ? m_program->WaitForDialog() : nullptr;
        if (!m_dialog) {
            ADD_FAILURE() << "no safe window";
            return nullptr;
        }
        const bool listed = PumpUntil([&] { return ListCount(m_dialog) == safes + 1; }, 20000);
        Settle();
        EXPECT_TRUE(listed) << ListCount(m_dialog);
        return m_dialog;
    }
    // A click on a button of a slot of the window's list: button 0 is the rightmost, 10 pixels
    // from the edge, 1 and 2 stand left of it.
    void ClickSlotButton(int row, int button)
    {
        HWND list = GetDlgItem(m_dialog, kListId);
        const int height = int(SendMessageW(list, LB_GETITEMHEIGHT, 0, 0));
        RECT client = {};
        GetClientRect(list, &client);
        const int paneWidth = 40;   // the width of BMP_SAFE_PANEBUTTON_UNUSED
        const POINT at = {client.right - 10 - paneWidth * button - paneWidth / 2, height * row + height / 2};
        PostMessageW(list, WM_MOUSEMOVE, 0, MAKELPARAM(at.x, at.y));
        PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(at.x, at.y));
    }
    // Waits for the condition while answering every message the program shows meanwhile (no,
    // else OK), as a user who clicks them away.
    bool WaitAnswering(const std::function<bool()>& done, DWORD milliseconds = 30000)
    {
        std::set<HWND> answered;
        return PumpUntil(
            [&] {
                // a progress dialogue, with Cancel alone, is left to run; a message under it, or
                // under another message, is answered too
                for (HWND message : OtherDialogs(m_program->Id(), m_dialog)) {
                    const WORD answer = GetDlgItem(message, IDNO) ? IDNO : GetDlgItem(message, IDOK) ? IDOK : 0;
                    if (answer && answered.insert(message).second) {
                        const std::wstring texts = TestWindows::ControlTexts(message);
                        m_told += std::string(texts.begin(), texts.end()) + "\n";
                        PostMessageW(message, WM_COMMAND, MAKEWPARAM(answer, BN_CLICKED), 0);
                    }
                }
                return done();
            },
            milliseconds);
    }
    // The window's dialogue of the process: a password page, a wizard, the settings.
    HWND WaitForOtherDialog(HWND known = nullptr)
    {
        HWND found = nullptr;
        (void)PumpUntil([&] { return (found = FindOtherDialog(m_program->Id(), m_dialog, known)) != nullptr; }, 20000);
        Settle();
        return found;
    }
    static void Settle() { PumpUntil([] { return false; }, 1500); }
    static int ListCount(HWND dialog)
    {
        return int(SendMessageW(GetDlgItem(dialog, kListId), LB_GETCOUNT, 0, 0));
    }

    std::unique_ptr<CRunnerProcess> m_program;
    HWND m_dialog = nullptr;
    // What the messages that WaitAnswering answered said, for a failure's report.
    std::string m_told;
};


TEST_F(TavrixSafeProcess, ShowsTheSafesAndServesTheTrayWhileTheWindowExists)
{
    TestWindows::CGdiplusSession gdiplus;
    const TStrW travel = NewContainer(L"travel.kbn", L"alpha");
    const TStrW tax = NewContainer(L"tax.kbn", L"beta");
    AddSafe(L"user-0001", L"Travel documents", travel, L"Y:");
    AddSafe(L"user-0002", L"Tax", tax, L"X:");
    ASSERT_EQ(m_engine.Mount(L"Y:", travel, TextPassword(L"alpha"), 0), RESULT_SUCCESS);

    HWND dialog = StartSafeWindow(2);
    ASSERT_NE(dialog, nullptr);
    TestWindows::SaveShot(TestWindows::CaptureWindow(dialog), L"SafeWindow_TwoSafesOneOpen");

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
        // each entry's large icon fills the menu's 32-pixel column
        for (int i = 0; i < items.GetCount(); ++i) {
            ICONINFO info = {};
            ASSERT_TRUE(items[i].m_icon32 && GetIconInfo(items[i].m_icon32, &info)) << i;
            BITMAP colour = {};
            GetObjectW(info.hbmColor ? info.hbmColor : info.hbmMask, sizeof(colour), &colour);
            EXPECT_EQ(colour.bmWidth, 32) << i;
            if (info.hbmColor)
                DeleteObject(info.hbmColor);
            DeleteObject(info.hbmMask);
        }
        HICON icon = tray.GetTrayIcon();
        EXPECT_EQ(IconPixels(icon), IconPixels(tray.GetResources().trayOpened));
        EXPECT_NE(IconPixels(icon), IconPixels(tray.GetResources().trayClosed));
        DestroyIcon(icon);
    }

    {
        // a click on the Open button of the closed safe's slot asks for its password and opens it
        ClickSlotButton(1, 1);
        HWND page = WaitForOtherDialog();
        ASSERT_NE(page, nullptr);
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
        EXPECT_GE(AnswerMessages(m_program->Id(), dialog), 1);
        TestWindows::SaveShot(TestWindows::CaptureWindow(dialog), L"SafeWindow_TwoOpen");
    }

    // a question of the open above that came after its answers were counted (a busy machine)
    (void)AnswerMessages(m_program->Id(), dialog);
    // the open safe closes through the remote call; the drive tells the user, who confirms,
    // and its slot shows it closed
    remote.OpenCloseDrive(0);
    ASSERT_NE(WaitForOtherDialog(), nullptr);
    TestWindows::SaveShot(TestWindows::CaptureWindow(dialog), L"SafeWindow_ClosedMessage");
    // on a loaded machine a late question of the open above can still come first
    EXPECT_GE(AnswerMessages(m_program->Id(), dialog), 1);
    EXPECT_TRUE(PumpUntil([&] { return remote.GetSpecificDriveState(0) == 0; }, 20000));
    EXPECT_EQ(remote.GetDriveState(), 1u) << "the other safe is still open";
    EXPECT_EQ(remote.CanCloseAllDrives(), 0);
    Settle();
    TestWindows::SaveShot(TestWindows::CaptureWindow(dialog), L"SafeWindow_OneClosedByTheTray");

    // without a resident instance the window really closes, and the methods go with it
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(m_program->Ended());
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
        CRunnerProcess other(TavrixProgram(), L"-startfeature Safe -entry shown");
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
    m_program = std::make_unique<CRunnerProcess>(TavrixProgram(), L"-startfeature Safe -entry hidden");
    ASSERT_TRUE(m_program->Started());
    CIPCStation station;
    ASSERT_EQ(station.Create(L"Tavrix"), RESULT_SUCCESS);
    Safe::CSafeRemote remote(&station);
    ASSERT_TRUE(PumpUntil([&] { return remote.GetDriveCount() == 5; }, 30000));
    Settle();
    EXPECT_EQ(FindOtherDialog(m_program->Id(), nullptr), nullptr) << "the hidden window showed";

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
    const auto trayIconOpened = [&] {
        HICON icon = tray.GetTrayIcon();
        const bool opened = IconPixels(icon) == IconPixels(tray.GetResources().trayOpened);
        DestroyIcon(icon);
        return opened;
    };
    // the tray opens a safe as the user would: the command asks for the password
    const auto openByTray = [&](int command, unsigned long index, const wchar_t* shot) {
        EXPECT_EQ(tray.ExecuteTrayCommand(command), RESULT_SUCCESS);
        HWND ask = WaitForOtherDialog();
        ASSERT_NE(ask, nullptr);
        TestWindows::SaveShot(TestWindows::CaptureWindow(ask), shot);
        AnswerPassword(ask, L"secret");
        EXPECT_TRUE(WaitAnswering([&] { return remote.GetSpecificDriveState(index) == 1; }));
    };
    // a command past the menu still reaches the fifth safe; open, it leaves the tray's icon
    // closed, since the icon tells about the first four only (one of them open shows it open,
    // as the first test shows)
    openByTray(107, 4, L"SafeWindow_HiddenAsksForThePassword");
    EXPECT_FALSE(trayIconOpened()) << "the fifth safe counted for the tray's icon";
    (void)AnswerMessages(m_program->Id(), nullptr);   // what the drive tells after its open

    // the hidden window ends as the visible one does without a resident instance, closing the
    // safes
    HWND window = tray.GetIPCStation()->FindMainWindowPeer(nullptr, false);
    ASSERT_NE(window, nullptr);
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(m_program->Ended());
    EXPECT_EQ(m_program->ExitCode(), 1u);
    EngineDriveInfo mounted = {};
    (void)GetMountedDrives(&mounted);
    EXPECT_EQ(mounted.mask, 0u);
}

// The New button of the window's empty slot runs the setup wizard in the window's process; a
// cancel, confirmed, leaves no safe behind.
TEST_F(TavrixSafeProcess, NewButtonRunsTheSetupWizard)
{
    TestWindows::CGdiplusSession gdiplus;
    HWND dialog = StartSafeWindow(0);
    ASSERT_NE(dialog, nullptr);
    ClickSlotButton(0, 0);
    HWND wizard = WaitForOtherDialog();
    ASSERT_NE(wizard, nullptr);
    EXPECT_NE(TestWindows::ControlTexts(wizard).find(L"Welcome to the safe setup"), std::wstring::npos)
        << std::string(TestWindows::ControlTexts(wizard).begin(), TestWindows::ControlTexts(wizard).end());
    TestWindows::SaveShot(TestWindows::CaptureWindow(wizard), L"SafeWindow_NewRunsTheSetupWizard");
    // Cancel asks; Yes ends the wizard, and the user hears the safe was not set up
    PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    HWND question = WaitForOtherDialog(wizard);
    ASSERT_NE(question, nullptr);
    PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);   // Yes
    ASSERT_TRUE(PumpUntil([&] { return !IsWindow(wizard); }, 20000));
    EXPECT_EQ(AnswerMessages(m_program->Id(), dialog), 1);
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
    ASSERT_TRUE(m_program->Ended());
}

} // namespace

// The Maintain button of a safe's slot opens the safe's settings in the configuration dialog of
// the safe process; a new name confirmed with OK is the safe's name, in the registry and in the
// window's list that the tray reads.
TEST_F(TavrixSafeProcess, TheMaintainButtonOpensTheSafesSettings)
{
    TestWindows::CGdiplusSession gdiplus;
    AddSafe(L"user-0001", L"Travel", NewContainer(L"travel.kbn", L"alpha"), L"X:");
    HWND dialog = StartSafeWindow(1);
    ASSERT_NE(dialog, nullptr);
    ClickSlotButton(0, 0);
    HWND settings = WaitForOtherDialog();
    ASSERT_NE(settings, nullptr);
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
    EXPECT_TRUE(m_program->Ended());
}

namespace {

// The program's files copied into a folder of their own, with one more archive (searched first,
// by its name) whose product description names a predecessor and its configuration path.
class CPredecessorProgram {
public:
    explicit CPredecessorProgram(const TStrW& predecessorPath)
    {
        const std::wstring built = TestPaths::Build(L"programs/Tavrix/");
        for (const wchar_t* file : {L"Tavrix.exe", L"Tavrix.res", L"ui.res", L"channel.res", L"kryvol.dll",
                                    L"kryvolapi.dll"})
            if (!CopyFileW((built + file).c_str(), Program(file), FALSE))
                return;
        const std::wstring shipped = TestPaths::Source(L"resources/Tavrix/res/XMLPRODUCT/PRODUCT_TAVRIX.qyp");
        std::string description = ReadText(shipped.c_str());
        const std::string name = "<Name value=\"Tavrix\"/>";
        const size_t at = description.find(name);
        if (at == std::string::npos)
            return;
        TStrA path(predecessorPath);
        description.insert(at + name.size(), "<PredecessorIDs><Predecessor value=\"Tavrix7\" configpath=\"" +
                                                 std::string(path.GetBuffer()) + "\"/></PredecessorIDs>");
        m_ready = WriteArchive(m_folder, L"zz_predecessor.res",
                               {DescriptionEntry("XMLPRODUCT", "PRODUCT_TAVRIX", "qyp", description)});
    }

    bool Ready() const { return m_ready; }
    TStrW Program(const wchar_t* file = L"Tavrix.exe") const
    {
        return TStrW(m_folder.Path()).Replace(L'/', L'\\') + file;
    }

private:
    static std::string ReadText(const wchar_t* path)
    {
        std::string text;
        if (FILE* file = _wfopen(path, L"rb")) {
            char chunk[4096];
            for (size_t n; (n = fread(chunk, 1, sizeof(chunk), file)) > 0;)
                text.append(chunk, n);
            fclose(file);
        }
        return text;
    }

    CTestFolder m_folder;
    bool m_ready = false;
};

void PutValue(const TStrW& path, const wchar_t* name, DWORD type, const void* data, DWORD size)
{
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExW(HKEY_CURRENT_USER, ToRegistryKeyPath(path), 0, nullptr, 0, KEY_SET_VALUE, nullptr,
                              &key, nullptr),
              ERROR_SUCCESS);
    EXPECT_EQ(RegSetValueExW(key, name, 0, type, static_cast<const BYTE*>(data), size), ERROR_SUCCESS);
    RegCloseKey(key);
}

} // namespace

// A predecessor's safes: before the window, the program asks whether to use them in this
// version; Yes moves every value of them, of any kind, leaves what this version had already set,
// and deletes the predecessor's list. The window then shows the moved safes.
TEST_F(TavrixSafeProcess, APredecessorsSafesAreTakenOverWhenTheUserAgrees)
{
    CTestRegistryKey key;
    const TStrW old = key.Sub(L"Tavrix7");
    const TStrW oldSafes = old + L"/Safe";
    const TStrW travel = NewContainer(L"travel.kbn", L"a"), tax = NewContainer(L"tax.kbn", L"b");
    for (const auto& safe : {std::make_pair(L"user-0001", L"Travel"), std::make_pair(L"user-0002", L"Tax")}) {
        const TStrW path = oldSafes + L"/Enum/" + safe.first;
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, path, L"ID", safe.second), RESULT_SUCCESS);
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, path, L"File", safe.first[8] == L'1' ? travel : tax),
                  RESULT_SUCCESS);
        ASSERT_EQ(RegistryWriteString(HKEY_CURRENT_USER, path, L"Device", L""), RESULT_SUCCESS);
    }
    // the kinds of value a plain string copy would leave behind
    const wchar_t expand[] = L"%USERPROFILE%\\Safes", several[] = L"one\0two\0";
    PutValue(oldSafes + L"/Enum/user-0002", L"Folder", REG_EXPAND_SZ, expand, sizeof(expand));
    PutValue(oldSafes + L"/Enum/user-0002", L"Notes", REG_MULTI_SZ, several, sizeof(several));
    PutValue(oldSafes + L"/Enum/user-0002", L"Empty", REG_BINARY, nullptr, 0);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, oldSafes, L"SortOrder", 2), RESULT_SUCCESS);
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, kSafeKey, L"SortOrder", 1), RESULT_SUCCESS);

    CPredecessorProgram program(old);
    ASSERT_TRUE(program.Ready());
    m_program = std::make_unique<CRunnerProcess>(program.Program(), L"-startfeature Safe");
    HWND question = m_program->WaitForDialog();
    ASSERT_NE(question, nullptr);
    const std::wstring asked = TestWindows::ControlTexts(question);
    EXPECT_NE(asked.find(L"earlier version"), std::wstring::npos) << std::string(asked.begin(), asked.end());
    EXPECT_NE(asked.find(L"use them in Tavrix"), std::wstring::npos) << std::string(asked.begin(), asked.end());
    EXPECT_EQ(asked.find(L"Cancel"), std::wstring::npos) << "a question of yes or no";
    Settle();   // painted
    TestWindows::SaveShot(TestWindows::CaptureWindow(question), L"SafeWindow_ImportQuestion");
    PostMessageW(question, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);

    HWND dialog = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (dialog = FindOtherDialog(m_program->Id(), question)) != nullptr &&
                                       GetDlgItem(dialog, kListId) != nullptr; }, 20000));
    m_dialog = dialog;
    EXPECT_TRUE(PumpUntil([&] { return ListCount(dialog) == 3; }, 20000)) << ListCount(dialog);

    TArray<TStrW> left;
    Safe::RegistryEnumSubKeys(HKEY_CURRENT_USER, oldSafes + L"/Enum", &left);
    EXPECT_EQ(left.GetCount(), 0) << "the predecessor's list stayed";
    TStrW name;
    EXPECT_EQ(RegistryReadString(HKEY_CURRENT_USER, TStrW(kSafeKey) + L"/Enum/user-0001", L"ID", name), RESULT_SUCCESS);
    EXPECT_EQ(name, L"Travel");
    DWORD order = 0;
    EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, kSafeKey, L"SortOrder", order), RESULT_SUCCESS);
    EXPECT_EQ(order, 1u) << "a value this version had set was overwritten";
    HKEY moved = nullptr;
    ASSERT_EQ(RegOpenKeyExW(HKEY_CURRENT_USER, ToRegistryKeyPath(TStrW(kSafeKey) + L"/Enum/user-0002"), 0,
                            KEY_QUERY_VALUE, &moved),
              ERROR_SUCCESS);
    const struct {
        const wchar_t* name;
        DWORD type;
        DWORD size;
    } kinds[] = {{L"Folder", REG_EXPAND_SZ, sizeof(expand)}, {L"Notes", REG_MULTI_SZ, sizeof(several)},
                 {L"Empty", REG_BINARY, 0}};
    for (const auto& kind : kinds) {
        DWORD type = 0, size = 0;
        EXPECT_EQ(RegQueryValueExW(moved, kind.name, nullptr, &type, nullptr, &size), ERROR_SUCCESS) << kind.name;
        EXPECT_EQ(type, kind.type) << kind.name;
        EXPECT_EQ(size, kind.size) << kind.name;
    }
    RegCloseKey(moved);

    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(m_program->Ended());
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
    HWND dialog = StartSafeWindow(1);
    ASSERT_NE(dialog, nullptr);

    // the resident instance comes after the start, which would otherwise hand the window over
    CIPCStation station;
    ASSERT_EQ(station.Create(L"Tavrix"), RESULT_SUCCESS);
    CResidentAnswer resident;
    station.AddHandler(&resident);
    Safe::CSafeRemote remote(&station);
    ASSERT_EQ(remote.GetSpecificDriveState(0), 1u);

    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    HWND message = WaitForOtherDialog();
    ASSERT_NE(message, nullptr);
    const std::wstring told = TestWindows::ControlTexts(message);
    EXPECT_NE(told.find(L"your open safes stay open"), std::wstring::npos) << std::string(told.begin(), told.end());
    TestWindows::SaveShot(TestWindows::CaptureWindow(message), L"SafeWindow_ClosedBesideTheResident");
    EXPECT_EQ(AnswerMessages(m_program->Id(), dialog), 1);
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
        (void)PumpUntil([&] { return (question = FindOtherDialog(m_program->Id(), dialog)) != nullptr; }, 20000);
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
    // no close of the safe starts: it would tell about itself
    EXPECT_EQ(AnswerMessages(m_program->Id(), dialog), 0) << "No started closing the safes";
    EXPECT_TRUE(IsWindow(dialog));
    EXPECT_EQ(remote.GetSpecificDriveState(0), 1u) << "No keeps the safe open";

    // Shift held and Yes: the window ends and closes its safes, with the resident instance
    message = closeWithShift();
    ASSERT_NE(message, nullptr);
    const std::wstring again = TestWindows::ControlTexts(message);
    EXPECT_NE(again.find(L"Do you really want to quit"), std::wstring::npos) << std::string(again.begin(), again.end());
    PostMessageW(message, WM_COMMAND, MAKEWPARAM(IDYES, BN_CLICKED), 0);
    (void)AnswerMessages(m_program->Id(), dialog);   // what the drive tells about its close
    ASSERT_TRUE(m_program->Ended());
    EngineDriveInfo mounted = {};
    (void)GetMountedDrives(&mounted);
    EXPECT_EQ(mounted.mask, 0u);
}

// The end of the session closes the open safes, quietly, once it is sure: the question alone,
// or an end that another program refused, leaves them open.
TEST_F(TavrixSafeProcess, TheEndOfTheSessionClosesTheOpenSafes)
{
    const TStrW travel = NewContainer(L"travel.kbn", L"alpha");
    AddSafe(L"user-0001", L"Travel documents", travel, L"Y:");
    ASSERT_EQ(m_engine.Mount(L"Y:", travel, TextPassword(L"alpha"), 0), RESULT_SUCCESS);
    HWND dialog = StartSafeWindow(1);
    ASSERT_NE(dialog, nullptr);
    const auto mountedMask = [] {
        EngineDriveInfo mounted = {};
        (void)GetMountedDrives(&mounted);
        return mounted.mask;
    };
    const auto send = [&](UINT message, WPARAM wParam) {
        DWORD_PTR answer = 0;
        EXPECT_NE(SendMessageTimeoutW(dialog, message, wParam, 0, SMTO_NORMAL, 60000, &answer), 0);
        return answer;
    };
    EXPECT_EQ(send(WM_QUERYENDSESSION, 0), 1u) << "the safe window does not hold the session up";
    EXPECT_EQ(mountedMask(), 1u << (L'Y' - L'A')) << "closed at the question alone";
    (void)send(WM_ENDSESSION, FALSE);
    EXPECT_EQ(mountedMask(), 1u << (L'Y' - L'A')) << "closed though the session goes on";
    (void)send(WM_ENDSESSION, TRUE);
    EXPECT_EQ(mountedMask(), 0u) << "the safe outlived the session";
    EXPECT_EQ(FindOtherDialog(m_program->Id(), dialog), nullptr) << "the close spoke to nobody";
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_TRUE(m_program->Ended());
}


namespace {

// Windows' mounted-device record of a USB stick: UTF-16 without terminator. Sticks often call
// themselves fixed drives, and this record is how the program tells them.
const wchar_t kUsbStickRecord[] = L"\\??\\STORAGE#RemovableMedia#7&2a1b3c4d&0&RM#{53f5630d-b6bf-11d0-94f2-00a0c91efb8b}";

// Tells every program that a volume came or went, as Windows does and Wine does not. Sent as a
// query, waiting for each window: Wine does not carry the plain form's record to other processes.
// A hung window (a parallel test's) is passed over, as Windows does.
void BroadcastVolumeChange(wchar_t letter, bool arrival)
{
    DEV_BROADCAST_VOLUME volume = {};
    volume.dbcv_size = sizeof(volume);
    volume.dbcv_devicetype = DBT_DEVTYP_VOLUME;
    volume.dbcv_unitmask = 1u << (letter - L'A');
    DWORD recipients = BSM_APPLICATIONS;
    (void)BroadcastSystemMessageW(BSF_QUERY | BSF_FORCEIFHUNG, &recipients, WM_DEVICECHANGE,
                                  arrival ? DBT_DEVICEARRIVAL : DBT_DEVICEREMOVECOMPLETE,
                                  reinterpret_cast<LPARAM>(&volume));
}

// A USB stick plugged in: a drive letter with the stick's record, holding a safe's password in
// its key file under the name the safe process looks for. Pulled out again at its end.
class CKeyStick {
public:
    CKeyStick(const wchar_t* passwordId, const wchar_t* password) : m_drive(new CTestDrive(DRIVE_FIXED))
    {
        if (!m_drive->IsMapped())
            return;
        m_letter = m_drive->Device()[0];
        m_record = TStrW(L"\\DosDevices\\") + m_drive->Device();
        if (RegistryWriteBinary(HKEY_LOCAL_MACHINE, MOUNTED_DEVICES_KEY, m_record, kUsbStickRecord,
                                DWORD(wcslen(kUsbStickRecord) * sizeof(wchar_t))) != RESULT_SUCCESS)
            return;
        CPassword stored;
        stored.SetID(MakeKeyDevicePasswordID(L"Tavrix", L"Safe", passwordId));
        stored.SetPassword(TStrW(password));
        m_ready = GetRemovableKeyDevice(m_drive->Device())->StorePassword(stored) == RESULT_SUCCESS;
        BroadcastVolumeChange(m_letter, true);
    }
    ~CKeyStick()
    {
        if (!m_letter)
            return;
        HKEY devices = nullptr;
        if (RegOpenKeyExW(HKEY_LOCAL_MACHINE, ToRegistryKeyPath(MOUNTED_DEVICES_KEY), 0, KEY_SET_VALUE, &devices) ==
            ERROR_SUCCESS) {
            RegDeleteValueW(devices, m_record);
            RegCloseKey(devices);
        }
        m_drive.reset();
        BroadcastVolumeChange(m_letter, false);
    }
    CKeyStick(const CKeyStick&) = delete;
    CKeyStick& operator=(const CKeyStick&) = delete;

    const char* Why() const { return m_drive->IsMapped() ? "the stick could not be written" : m_drive->Why(); }
    bool Ready() const { return m_ready; }

private:
    std::unique_ptr<CTestDrive> m_drive;
    wchar_t m_letter = 0;
    TStrW m_record;
    bool m_ready = false;
};

// The slots of the list's rows, as the list's item data: a slot keeps its value through sorts.
std::vector<LRESULT> RowSlots(HWND list)
{
    std::vector<LRESULT> slots;
    const int count = int(SendMessageW(list, LB_GETCOUNT, 0, 0));
    for (int row = 0; row < count; ++row)
        slots.push_back(SendMessageW(list, LB_GETITEMDATA, WPARAM(row), 0));
    return slots;
}

// Picks an entry of the list's sort menu with the keyboard, as the user would: the menu's one
// entry, its submenu, and the entry's place in it.
void PickSortEntry(DWORD process, HWND list, int entry)
{
    PostMessageW(list, WM_RBUTTONUP, 0, MAKELPARAM(30, 10));
    HWND menu = nullptr;
    ASSERT_TRUE(PumpUntil(
        [&] {
            return (menu = TestPopupMenu::FindVisible(process)) != nullptr;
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

// Key devices, with USB sticks plugged in: a stick present at the start opens its safe at the
// first look; a safe closed by hand stays closed while its stick stays in, also when another
// stick comes and opens its own safe; a safe closes when its stick goes, and a stick put back
// after it was seen gone opens its safe again. Then the list's sort menu on the same window:
// each entry stores its order and puts the rows in it (by colour: the safes of their own colour
// first, in the order of their hues).
TEST_F(TavrixSafeProcess, KeyDevicesOpenTheirSafesAndTheSortMenuOrdersThem)
{
    TestWindows::CGdiplusSession gdiplus;
    // created as plain, green, red: by name green, plain, red; by colour red, green, plain
    AddSafe(L"user-0001", L"Plain", NewContainer(L"plain.kbn", L"a"), L"");
    AddKeyDeviceSafe(L"user-0002", L"Green", L"green.kbn", L"g", L"green-key", RGB(0, 255, 0));
    AddKeyDeviceSafe(L"user-0003", L"Red", L"red.kbn", L"r", L"red-key", RGB(255, 0, 0));
    ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, kSafeKey, L"SortOrder", 1), RESULT_SUCCESS);
    auto greenStick = std::make_unique<CKeyStick>(L"green-key", L"g");
    if (!greenStick->Ready())
        GTEST_SKIP() << greenStick->Why();

    HWND dialog = StartSafeWindow(3);
    ASSERT_NE(dialog, nullptr);
    HWND list = GetDlgItem(dialog, kListId);
    // the rows by name as stored; what each row's slot shows, for the sorts below
    std::map<LRESULT, std::string> names;
    const std::vector<LRESULT> byName = RowSlots(list);
    ASSERT_EQ(byName.size(), 4u);
    names = {{byName[0], "Green"}, {byName[1], "Plain"}, {byName[2], "Red"}, {byName[3], "free"}};
    ASSERT_EQ(names.size(), 4u);

    CIPCStation station;
    ASSERT_EQ(station.Create(L"Tavrix"), RESULT_SUCCESS);
    Safe::CSafeRemote remote(&station);
    // the tray's indexes follow the collection, found by name each time
    const auto isOpen = [&](const wchar_t* name) {
        for (unsigned long index = 0; index < 3; ++index)
            if (remote.GetDriveName(index) == name)
                return remote.GetSpecificDriveState(index) == 1;
        return false;
    };
    const auto indexOf = [&](const wchar_t* name) {
        unsigned long index = 0;
        while (index < 3 && !(remote.GetDriveName(index) == name))
            ++index;
        return index;
    };

    // the first look at the devices comes two seconds after the list, and finds Green's stick
    EXPECT_TRUE(WaitAnswering([&] { return isOpen(L"Green"); })) << "the stick present at the start";
    EXPECT_FALSE(isOpen(L"Red"));
    // closed by hand while its stick stays in, once its opening has done all it does
    (void)AnswerMessages(m_program->Id(), dialog);
    remote.OpenCloseDrive(indexOf(L"Green"));
    EXPECT_TRUE(WaitAnswering([&] { return !isOpen(L"Green"); }));
    // Red's stick comes: Red opens, and the same look leaves Green closed
    auto redStick = std::make_unique<CKeyStick>(L"red-key", L"r");
    ASSERT_TRUE(redStick->Ready()) << redStick->Why();
    EXPECT_TRUE(WaitAnswering([&] { return isOpen(L"Red"); })) << "the stick plugged in";
    EXPECT_FALSE(isOpen(L"Green")) << "a safe closed by hand opened again while its stick stayed in";
    (void)AnswerMessages(m_program->Id(), dialog);   // what the drive tells after its open
    TestWindows::SaveShot(TestWindows::CaptureWindow(dialog), L"SafeWindow_OpenedByItsStick");
    // both sticks pulled out, Green's first: Red closes, and the look that closes it sees Green's
    // stick gone too, so Green opens when its stick is put back
    greenStick.reset();
    redStick.reset();
    EXPECT_TRUE(WaitAnswering([&] { return !isOpen(L"Red"); })) << "the stick pulled out";
    greenStick = std::make_unique<CKeyStick>(L"green-key", L"g");
    ASSERT_TRUE(greenStick->Ready()) << greenStick->Why();
    EXPECT_TRUE(WaitAnswering([&] { return isOpen(L"Green"); })) << "the stick put back";
    EXPECT_FALSE(isOpen(L"Red"));
    (void)AnswerMessages(m_program->Id(), dialog);   // what the drive tells, or the window would not close

    const auto rows = [&] {
        std::string shown;
        for (LRESULT slot : RowSlots(list))
            shown += (shown.empty() ? "" : " ") + (names.count(slot) ? names[slot] : std::string("?"));
        return shown;
    };
    const auto sortOrder = [] {
        DWORD order = 99;
        (void)RegistryReadDWORD(HKEY_CURRENT_USER, kSafeKey, L"SortOrder", order);
        return order;
    };
    const struct {
        int entry;
        DWORD order;
        const char* rows;
    } picks[] = {{0, 0, "Plain Green Red free"}, {2, 2, "Red Green Plain free"}, {1, 1, "Green Plain Red free"}};
    for (const auto& pick : picks) {
        SCOPED_TRACE(pick.rows);
        PickSortEntry(m_program->Id(), list, pick.entry);
        EXPECT_TRUE(PumpUntil([&] { return sortOrder() == pick.order; }, 20000)) << sortOrder();
        EXPECT_TRUE(PumpUntil([&] { return rows() == pick.rows; }, 10000)) << rows();
        if (pick.order == 2)
            TestWindows::SaveShot(TestWindows::CaptureWindow(dialog), L"SafeWindow_SortedByColour");
    }

    // the window's end closes the safe its stick opened, with the stick still in
    ASSERT_TRUE(isOpen(L"Green"));
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    // (what the drive told of its last open may still wait for its answer)
    EXPECT_TRUE(WaitAnswering([&] { return m_program->Ended(0); })) << "the process outlived its window";
    EngineDriveInfo mounted = {};
    (void)GetMountedDrives(&mounted);
    EXPECT_EQ(mounted.mask, 0u);
}

// The key-device sources that the safe list made go with the product's shutdown, while COM still
// runs: the handheld's connection manager is let go (Unadvise) with COM running, and the stick
// runtime is freed by the program instead of being left to the process's end.
class TavrixKeyDeviceShutdown : public TavrixSafeProcess {
protected:
    void TearDown() override
    {
        for (const wchar_t* name : {L"VELMORAK_DCCMAN_LOG", L"VELMORAK_CODEMETER_LOG", L"VELMORAK_CODEMETER_ROOT"})
            SetEnvironmentVariableW(name, nullptr);
        (void)UnregisterServerDll((TestKeyDevices::ProgramFolder() + L"dccman.dll").c_str());   // the prefix is shared
        TavrixSafeProcess::TearDown();
    }
};

TEST_F(TavrixKeyDeviceShutdown, TheSourcesGoBeforeComEnds)
{
    const std::wstring program = TestKeyDevices::ProgramFolder();
    ASSERT_EQ(RegisterServerDll((program + L"dccman.dll").c_str()), RESULT_SUCCESS);
    TestKeyDevices::CRegisteredRuntime runtime(program + L"keydevice-runtimes\\wibucm32.dll");
    CTestFolder scratch;
    std::wstring root = scratch.Path().GetBuffer();
    for (wchar_t& c : root)
        c = c == L'/' ? L'\\' : c;
    const std::wstring handheldLog = root + L"dccman.log", stickLog = root + L"codemeter.log";
    SetEnvironmentVariableW(L"VELMORAK_DCCMAN_LOG", handheldLog.c_str());
    SetEnvironmentVariableW(L"VELMORAK_CODEMETER_LOG", stickLog.c_str());
    SetEnvironmentVariableW(L"VELMORAK_CODEMETER_ROOT", root.c_str());
    HANDLE stick = CreateFileW((root + L"128-7.cmstick").c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    ASSERT_NE(stick, INVALID_HANDLE_VALUE);
    CloseHandle(stick);

    HWND dialog = StartSafeWindow(0);
    ASSERT_NE(dialog, nullptr);
    // the list asked for the key devices: the manager advised, the stick runtime loaded
    EXPECT_TRUE(PumpUntil(
        [&] {
            return TestKeyDevices::ReadFileBytes(handheldLog) == "advise\n" &&
                   TestKeyDevices::ReadFileBytes(stickLog) == "loaded\n";
        },
        30000))
        << TestKeyDevices::ReadFileBytes(handheldLog) << TestKeyDevices::ReadFileBytes(stickLog);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(m_program->Ended());
    EXPECT_EQ(TestKeyDevices::ReadFileBytes(handheldLog), "advise\nunadvise com=1\n");
    EXPECT_EQ(TestKeyDevices::ReadFileBytes(stickLog), "loaded\nfreed\n");
}
