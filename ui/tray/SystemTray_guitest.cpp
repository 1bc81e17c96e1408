// Tests of the notification-area icon: what the shell is handed, the paced and bounded re-adds
// while it refuses, and how mouse messages become tray events.
#include "ui/tray/SystemTray.h"
#include "ui/testing/ShellNotifyRecorder.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;
using namespace Velmorak::TestWindows;

namespace {

const UINT CALLBACK_MESSAGE = WM_APP + 7;

class CEventLog : public ITrayEventHandler {
public:
    void OnTrayEvent(int code) override { m_codes.push_back(code); }
    std::vector<int> m_codes;
};

// Fires once after the period, so a test can wait for "nothing more happened" by a message.
class CMarker {
public:
    explicit CMarker(UINT milliseconds) { m_timer = SetTimer(nullptr, 0, milliseconds, &Fired); s_fired = false; }
    ~CMarker() { KillTimer(nullptr, m_timer); }
    static bool Fired() { return s_fired; }

private:
    static void CALLBACK Fired(HWND, UINT, UINT_PTR, DWORD) { s_fired = true; }
    UINT_PTR m_timer;
    static inline bool s_fired = false;
};

} // namespace

TEST(SystemTray, AddsTheIconAsTheShellExpectsAndRemovesIt)
{
    CShellNotifyRecorder recorder;
    HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
    const wchar_t* longTip = L"0123456789012345678901234567890123456789012345678901234567890123456789";
    {
        CSystemTray tray;
        ASSERT_TRUE(tray.Create(nullptr, CALLBACK_MESSAGE, longTip, icon, 0, nullptr));
        ASSERT_EQ(CShellNotifyRecorder::Calls().size(), 1u);
        const CShellNotifyCall& add = CShellNotifyRecorder::Calls()[0];
        EXPECT_EQ(add.m_message, DWORD(NIM_ADD));
        // the shell's first record layout: 152 bytes in the 32-bit program
        EXPECT_EQ(add.m_data.cbSize, DWORD(NOTIFYICONDATAW_V1_SIZE));
        if (sizeof(void*) == 4) {
            EXPECT_EQ(add.m_data.cbSize, 152u);
        }
        EXPECT_EQ(add.m_data.uID, 1u);   // first id 0, accepted at once
        EXPECT_EQ(add.m_data.uFlags, UINT(NIF_MESSAGE | NIF_ICON | NIF_TIP));
        EXPECT_EQ(add.m_data.uCallbackMessage, CALLBACK_MESSAGE);
        EXPECT_EQ(add.m_data.hIcon, icon);
        EXPECT_EQ(add.m_data.hWnd, tray.GetHandle());   // without owner the tray's own window
        EXPECT_EQ(std::wstring(add.m_data.szTip), std::wstring(longTip).substr(0, 63));
        EXPECT_TRUE(tray.IsIconAdded());
        EXPECT_FALSE(IsWindowVisible(tray.GetHandle()));
    }
    ASSERT_EQ(CShellNotifyRecorder::Of(NIM_DELETE).size(), 1u);
    EXPECT_EQ(CShellNotifyRecorder::Of(NIM_DELETE)[0].m_data.uID, 1u);
}

// The shell refused for a while: every later attempt comes on the watch timer with the next id,
// so the thread goes on serving its windows, and the attempts end at the bound.
TEST(SystemTray, RefusedAddsAreRetriedOnTheTimerUpToTheBound)
{
    const struct {
        const char* name;
        int refused;
        size_t adds;         // NIM_ADD calls in all
        bool added;
    } rows[] = {
        {"accepted on the third attempt", 2, 3, true},
        // more refusals than the bound: the shell is not asked again
        {"refused for good", 1000, size_t(TRAY_ADD_ATTEMPTS), false},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CShellNotifyRecorder recorder(row.refused);
        CSystemTray tray;
        tray.SetWatchPeriod(20);
        ASSERT_TRUE(tray.Create(nullptr, CALLBACK_MESSAGE, L"tip", LoadIconW(nullptr, IDI_APPLICATION), 0, nullptr));
        // Create itself asks once and returns
        EXPECT_EQ(CShellNotifyRecorder::Of(NIM_ADD).size(), 1u);
        ASSERT_TRUE(PumpUntil([&] { return CShellNotifyRecorder::Of(NIM_ADD).size() >= row.adds; }));
        {
            CMarker marker(400);   // twenty more watch periods
            ASSERT_TRUE(PumpUntil([] { return CMarker::Fired(); }));
        }
        std::vector<CShellNotifyCall> adds = CShellNotifyRecorder::Of(NIM_ADD);
        ASSERT_EQ(adds.size(), row.adds);
        for (size_t i = 0; i < adds.size(); ++i)
            EXPECT_EQ(adds[i].m_data.uID, UINT(i + 1));
        EXPECT_EQ(tray.IsIconAdded(), row.added);
    }
}

TEST(SystemTray, MouseMessagesBecomeEvents)
{
    UINT shortTime = GetDoubleClickTime();
    const struct {
        const char* name;
        bool leftDouble;
        bool rightDouble;
        std::vector<UINT> mouse;       // what the shell sends, in order
        std::vector<int> codes;        // once everything settled
    } rows[] = {
        {"left click without detection", false, false, {WM_LBUTTONUP}, {TRAY_LEFT_CLICK}},
        {"left click with detection, after the double-click time", true, false, {WM_LBUTTONUP}, {TRAY_LEFT_CLICK}},
        // the second press of a double click comes as WM_LBUTTONDBLCLK: no single click
        {"left double click", true, false, {WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_LBUTTONUP}, {TRAY_LEFT_DOUBLECLICK}},
        {"right click without detection", true, false, {WM_RBUTTONUP}, {TRAY_RIGHT_CLICK}},
        {"right double click with detection", false, true, {WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_RBUTTONUP},
         {TRAY_RIGHT_DOUBLECLICK}},
        {"other messages", true, true, {WM_MOUSEMOVE, WM_LBUTTONDOWN}, {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CShellNotifyRecorder recorder;
        CEventLog log;
        CSystemTray tray(row.leftDouble, row.rightDouble);
        ASSERT_TRUE(tray.Create(nullptr, CALLBACK_MESSAGE, L"tip", LoadIconW(nullptr, IDI_APPLICATION), 0, &log));
        for (UINT mouse : row.mouse)
            PostMessageW(tray.GetHandle(), CALLBACK_MESSAGE, tray.GetNotifyData().uID, mouse);
        // another icon's id is not ours
        PostMessageW(tray.GetHandle(), CALLBACK_MESSAGE, tray.GetNotifyData().uID + 1, WM_LBUTTONUP);
        CMarker marker(shortTime * 2 + 200);
        ASSERT_TRUE(PumpUntil([] { return CMarker::Fired(); }));
        EXPECT_EQ(log.m_codes, row.codes);
    }
}

// With detection, a single left click is reported only once the double-click time has passed.
TEST(SystemTray, SingleClickWaitsForTheDoubleClickTime)
{
    CShellNotifyRecorder recorder;
    CEventLog log;
    CSystemTray tray(true, false);
    ASSERT_TRUE(tray.Create(nullptr, CALLBACK_MESSAGE, L"tip", LoadIconW(nullptr, IDI_APPLICATION), 0, &log));
    SendMessageW(tray.GetHandle(), CALLBACK_MESSAGE, tray.GetNotifyData().uID, WM_LBUTTONUP);
    EXPECT_TRUE(log.m_codes.empty());
    ASSERT_TRUE(PumpUntil([&] { return !log.m_codes.empty(); }));
    EXPECT_EQ(log.m_codes, std::vector<int>{TRAY_LEFT_CLICK});
}
