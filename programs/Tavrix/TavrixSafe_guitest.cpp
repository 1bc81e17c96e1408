// The safe feature's own process: "Tavrix -startfeature Safe" over two safes of the stand-in
// engine, one of them mounted before the start. The window shows both and the empty slot, and
// a second process on the product's station reaches the safes through the remote methods for as
// long as the window exists.
#include "core/ipc/IPCStation.h"
#include "core/registry/Registry.h"
#include "features/safe/feature/SafeRemote.h"
#include "features/safe/testing/SafeEngineTest.h"
#include "product/testing/RunnerFolder.h"
#include "product/testing/Screenshots.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::SafeTesting;

namespace {

// The program's configuration path, from its packed description.
const wchar_t kSafeKey[] = L"Software/Velmorak/Tavrix/8/Safe";
constexpr int kListId = 10;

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
    // A visible dialogue of the process other than the window: a message the safes show.
    static HWND FindOtherDialog(DWORD process, HWND window)
    {
        struct CSearch {
            DWORD process;
            HWND window;
            HWND found;
        } search = {process, window, nullptr};
        EnumWindows(
            [](HWND candidate, LPARAM data) WINAPI -> BOOL {
                auto* s = reinterpret_cast<CSearch*>(data);
                wchar_t name[16] = {};
                GetClassNameW(candidate, name, 16);
                DWORD owner = 0;
                GetWindowThreadProcessId(candidate, &owner);
                if (owner == s->process && candidate != s->window && lstrcmpW(name, L"#32770") == 0 &&
                    IsWindowVisible(candidate)) {
                    s->found = candidate;
                    return FALSE;
                }
                return TRUE;
            },
            reinterpret_cast<LPARAM>(&search));
        return search.found;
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

    // the open safe closes through the remote call; the drive tells the user, who confirms,
    // and its slot shows it closed
    remote.OpenCloseDrive(0);
    HWND message = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (message = FindOtherDialog(program.Id(), dialog)) != nullptr; }, 20000));
    Settle();
    TestWindows::SaveShot(TestWindows::CaptureWindow(dialog), L"SafeWindow_ClosedMessage");
    PostMessageW(message, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(PumpUntil([&] { return remote.GetSpecificDriveState(0) == 0; }, 20000));
    EXPECT_EQ(remote.GetDriveState(), 0u);
    Settle();
    TestWindows::SaveShot(TestWindows::CaptureWindow(dialog), L"SafeWindow_BothClosed");

    // without a resident instance the window really closes, and the methods go with it
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    ASSERT_TRUE(program.Ended());
    EXPECT_EQ(remote.GetDriveCount(), 0u);
    EXPECT_EQ(remote.GetDriveName(0), L"");
}

} // namespace
