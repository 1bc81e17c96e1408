// The erase on browser exit in the throw-away prefix: the browsers are windows of the watched
// classes made by the test, and programs named "mozilla.exe" and "opera.exe" are copies of this
// test program started in a helper mode; the countdown is scripted, the erase runs fake traces.
#include "core/base/Result.h"
#include "core/resources/StringTable.h"
#include "core/system/MemoryMapping.h"
#include "core/testing/LanguageScope.h"
#include "features/tracedestructor/controller/BrowserWatch.h"
#include "features/tracedestructor/erase/EraseTracesDlg.h"
#include "features/tracedestructor/testing/TestTraceDestructor.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "tests/ground/Ground.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

const wchar_t kWatchConfig[] = L"Software/GroundTraceController/BrowserWatch";
const wchar_t kReadyEvent[] = L"GroundBrowserStandinReady";
const wchar_t kModeVariable[] = L"GROUND_BROWSER_STANDIN";

std::wstring WatchText(const wchar_t* key)
{
    return LoadStringTableText(key).GetBuffer();
}

LRESULT CALLBACK StandinProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    wchar_t mode[16] = {};
    GetEnvironmentVariableW(kModeVariable, mode, 16);
    if (message == WM_CLOSE && !wcscmp(mode, L"stubborn"))
        return 0; // a browser busy with a dialog of its own
    if (message == WM_DESTROY)
        PostQuitMessage(0);
    return DefWindowProcW(window, message, wParam, lParam);
}

// A top-level window of a class, made on the test's thread.
class CBrowserWindow {
public:
    CBrowserWindow(const wchar_t* className, bool visible)
    {
        WNDCLASSW type = {};
        type.lpfnWndProc = DefWindowProcW;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = className;
        RegisterClassW(&type); // already registered by an earlier case: the same class
        m_window = CreateWindowExW(0, className, L"browser", WS_OVERLAPPEDWINDOW | (visible ? WS_VISIBLE : 0), 0, 0,
                                   200, 100, nullptr, nullptr, type.hInstance, nullptr);
    }
    ~CBrowserWindow() { Close(); }
    void Close()
    {
        if (m_window)
            DestroyWindow(m_window);
        m_window = nullptr;
    }
    HWND Handle() const { return m_window; }

private:
    HWND m_window = nullptr;
};

// A copy of this program under a browser's program file name, running the helper case below.
class CStandin {
public:
    CStandin(const wchar_t* fileName, const wchar_t* mode)
    {
        wchar_t module[MAX_PATH] = {};
        GetModuleFileNameW(nullptr, module, MAX_PATH);
        std::wstring self(module);
        // without a drive for the build folder Wine names the module "unix\..." below its "\\?\"
        if (self.size() > 1 && self[1] != L':' && self.rfind(L"\\\\", 0) != 0)
            self = L"\\\\?\\" + self;
        const std::string program = Ground::ReadFile(self);
        const std::wstring copy = Ground::Backslash(Ground::Root() + fileName);
        if (program.size() < 1000 || !Ground::WriteFile(copy, program)) {
            m_why = "no copy of the program";
            return;
        }
        HANDLE ready = CreateEventW(nullptr, TRUE, FALSE, kReadyEvent);
        ResetEvent(ready);
        SetEnvironmentVariableW(kModeVariable, mode);
        std::wstring line = L"\"" + copy + L"\" --gtest_also_run_disabled_tests --gtest_filter=GroundBrowserStandin.*";
        STARTUPINFOW start = {};
        start.cb = sizeof(start);
        PROCESS_INFORMATION info = {};
        if (CreateProcessW(copy.c_str(), &line[0], nullptr, nullptr, FALSE, 0, nullptr, nullptr, &start, &info)) {
            CloseHandle(info.hThread);
            m_process = info.hProcess;
            HANDLE both[2] = {ready, m_process};
            const DWORD waited = WaitForMultipleObjects(2, both, FALSE, 60000);
            m_ready = waited == WAIT_OBJECT_0;
            m_why = "wait " + std::to_string(waited) + ", exit code " + std::to_string(ExitCode());
        } else {
            m_why = "start failed: " + std::to_string(GetLastError());
        }
        SetEnvironmentVariableW(kModeVariable, nullptr);
        CloseHandle(ready);
    }
    ~CStandin()
    {
        if (m_process) {
            TerminateProcess(m_process, 0);
            WaitForSingleObject(m_process, 5000);
            CloseHandle(m_process);
        }
    }
    bool Ready() const { return m_ready; }
    // Why a helper is not ready, for the failure message.
    const std::string& Why() const { return m_why; }
    bool Ended() const { return m_process && WaitForSingleObject(m_process, 0) == WAIT_OBJECT_0; }
    DWORD ExitCode() const
    {
        DWORD code = STILL_ACTIVE;
        GetExitCodeProcess(m_process, &code);
        return code;
    }

private:
    HANDLE m_process = nullptr;
    bool m_ready = false;
    std::string m_why;
};

// The scripted controller with the real watch; the countdown is recorded and answered.
class CWatchingController : public CScriptedTraceDestructor {
public:
    using CScriptedTraceDestructor::CScriptedTraceDestructor;
    void AutoDestroyOnBrowserExit() override { CTraceDestructor::AutoDestroyOnBrowserExit(); }
    int ShowCountdown(const wchar_t* text, int seconds, int yesIsDefault, const wchar_t* key, int) override
    {
        m_countdowns.push_back(std::wstring(text ? text : L"") + L"|" + std::to_wstring(seconds) + L"|" +
                               std::to_wstring(yesIsDefault) + L"|" + (key ? key : L""));
        return m_countdownAnswer;
    }
    std::vector<std::wstring> m_countdowns;
    int m_countdownAnswer = 1; // the time ran out: yes is the default
};

class GroundBrowserWatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        GROUND_REQUIRE_PRIVATE_PREFIX();
        ASSERT_EQ(m_cancelFlag.Create(kCancelTraceDestructionMapping, sizeof(uint32_t)), RESULT_SUCCESS);
        SetCancelFlag(0);
    }
    void TearDown() override
    {
        if (m_cancelFlag.Data())
            SetCancelFlag(0);
    }
    // One ticked fake trace that notes whether the mozilla.exe helper was gone when it ran.
    CWatchingController& Make(bool onExit, bool onlyIfAdult = false)
    {
        m_controller = std::make_unique<CWatchingController>([this](CAllTraceApplicationGroups& groups) {
            std::vector<CTestGroup::Factory> factories{[this] {
                return new CTestTrace(L"A", TRUE, [this](CTestTrace& trace) {
                    if (!trace.IsSimulation()) {
                        ++m_erases;
                        m_helperGoneAtErase = m_helper && m_helper->Ended();
                    }
                    trace.Step(1);
                    return 0;
                });
            }};
            groups.AddGroup(new CTestGroup(L"Windows", factories));
        });
        EXPECT_EQ(m_controller->InitGroups(CConfig(kWatchConfig)), RESULT_SUCCESS);
        m_controller->GetSettings().SetAutoDestroyOnBrowserExit(onExit ? TRUE : FALSE);
        m_controller->GetSettings().SetAutoDestroyOnBrowserExitIfPornDetected(onlyIfAdult ? TRUE : FALSE);
        m_controller->GetAllTraces()[0]->SetChecked(TRUE);
        return *m_controller;
    }
    uint32_t CancelFlag() const { return *static_cast<volatile uint32_t*>(m_cancelFlag.Data()); }
    void SetCancelFlag(uint32_t value) { *static_cast<volatile uint32_t*>(m_cancelFlag.Data()) = value; }
    std::wstring ExpectedCountdown() const
    {
        return WatchText(L"IDS_ASK_AUTODESTROY_BROWSER_EXIT") + L"|10|1|ITD_AutoDestroyOnBrowserExit";
    }

    CLanguageScope m_language{L"EN"};
    TestWindows::CGdiplusSession m_gdiplus;
    CMemoryMapping m_cancelFlag;
    std::unique_ptr<CWatchingController> m_controller;
    CStandin* m_helper = nullptr;
    int m_erases = 0;
    bool m_helperGoneAtErase = false;
};

} // namespace

// Not a test: the body of the "mozilla.exe" and "opera.exe" copies that the cases start.
TEST(GroundBrowserStandin, DISABLED_Run)
{
    wchar_t mode[16] = {};
    GetEnvironmentVariableW(kModeVariable, mode, 16);
    HWND window = nullptr;
    if (wcscmp(mode, L"none") != 0) {
        WNDCLASSW type = {};
        type.lpfnWndProc = StandinProc;
        type.hInstance = GetModuleHandleW(nullptr);
        type.lpszClassName = L"GroundBrowserHelper";
        RegisterClassW(&type);
        window = CreateWindowExW(0, type.lpszClassName, L"helper", WS_OVERLAPPEDWINDOW, 0, 0, 100, 100, nullptr,
                                 nullptr, type.hInstance, nullptr);
        ASSERT_NE(window, nullptr);
    }
    HANDLE ready = OpenEventW(EVENT_MODIFY_STATE, FALSE, kReadyEvent);
    ASSERT_NE(ready, nullptr);
    SetEvent(ready);
    CloseHandle(ready);
    MSG message;
    while (GetMessageW(&message, nullptr, 0, 0) > 0)
        DispatchMessageW(&message);
    ExitProcess(7); // a closed window: the test tells this from a termination (exit code 0)
}

TEST_F(GroundBrowserWatch, BrowserTestCountsVisibleWatchedWindowsAndOpera)
{
    EXPECT_FALSE(IsBrowserRunning()) << "the prefix starts without a browser";
    const struct {
        const char* name;
        const wchar_t* windowClass;
        bool visible;
        BOOL running;
    } rows[] = {
        {"invisible IEFrame", L"IEFrame", false, FALSE},
        {"IEFrame", L"IEFrame", true, TRUE},
        {"MozillaWindowClass", L"MozillaWindowClass", true, TRUE},
        {"MozillaUIWindowClass", L"MozillaUIWindowClass", true, TRUE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CBrowserWindow window(row.windowClass, row.visible);
        ASSERT_NE(window.Handle(), nullptr);
        EXPECT_EQ(IsBrowserRunning(), row.running);
        EXPECT_EQ(FindTopLevelWindow(row.windowClass, FALSE), window.Handle());
    }
    CStandin opera(L"opera.exe", L"none");
    ASSERT_TRUE(opera.Ready()) << opera.Why();
    EXPECT_TRUE(IsBrowserRunning()) << "opera counts without a window";
    EXPECT_TRUE(IsProgramRunning(L"OPERA.EXE"));
}

// The whole cycle: a browser appears (the cancel flag stops a running automatic erase), a
// second one stays while the first closes, the last one closes: the countdown, then the
// mozilla.exe processes end before the erase runs. A helper that ignores WM_CLOSE is ended too.
TEST_F(GroundBrowserWatch, LastBrowserClosingOffersTheErase)
{
    for (const wchar_t* mode : {L"polite", L"stubborn"}) {
        SCOPED_TRACE(testing::PrintToString(std::wstring(mode)));
        m_erases = 0;
        CWatchingController& controller = Make(true);
        CStandin helper(L"mozilla.exe", mode);
        ASSERT_TRUE(helper.Ready()) << helper.Why();
        m_helper = &helper;
        CBrowserWindow ie(L"IEFrame", true), mozilla(L"MozillaWindowClass", true);
        controller.AutoDestroyOnBrowserExit();
        EXPECT_EQ(CancelFlag(), 1u) << "a browser appeared";
        SetCancelFlag(0);
        controller.AutoDestroyOnBrowserExit();
        EXPECT_EQ(CancelFlag(), 0u) << "the same state twice is no news";
        ie.Close();
        controller.AutoDestroyOnBrowserExit();
        EXPECT_TRUE(controller.m_countdowns.empty()) << "a watched browser is still open";
        SetCancelFlag(1);
        mozilla.Close();
        controller.AutoDestroyOnBrowserExit();
        EXPECT_EQ(controller.m_countdowns, std::vector<std::wstring>{ExpectedCountdown()});
        EXPECT_EQ(m_erases, 1);
        EXPECT_TRUE(m_helperGoneAtErase) << "mozilla.exe ended before the erase";
        EXPECT_EQ(helper.ExitCode(), std::wstring(mode) == L"polite" ? 7u : 0u);
        EXPECT_EQ(CancelFlag(), 0u);
        EXPECT_TRUE(controller.m_questions.empty()) << "the automatic run asks nothing";
        m_helper = nullptr;
        m_controller.reset();
    }
}

// Every way the offer stays away: the setting off, the countdown declined, another instance
// holding the guard, or "only with adult sites" and a cache without them. Nothing is erased.
TEST_F(GroundBrowserWatch, NoEraseWithoutSettingConsentGuardOrAdultSites)
{
    const struct {
        const char* name;
        bool onExit, onlyIfAdult, guardHeld;
        int answer;
        size_t countdowns;
    } rows[] = {
        {"setting off", false, false, false, 1, 0},
        {"declined", true, false, false, 0, 1},
        {"guard held elsewhere", true, false, true, 1, 0},
        {"no adult sites", true, true, false, 1, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        m_erases = 0;
        CWatchingController& controller = Make(row.onExit, row.onlyIfAdult);
        controller.m_countdownAnswer = row.answer;
        CBrowserExitGuard other;
        if (row.guardHeld) {
            ASSERT_TRUE(other.Take(L"ITD_IsActive"));
        }
        {
            CBrowserWindow ie(L"IEFrame", true);
            controller.AutoDestroyOnBrowserExit();
            EXPECT_EQ(CancelFlag(), row.onExit ? 1u : 0u);
        }
        controller.AutoDestroyOnBrowserExit();
        EXPECT_EQ(controller.m_countdowns.size(), row.countdowns);
        EXPECT_EQ(m_erases, 0);
        EXPECT_EQ(CancelFlag(), 0u) << "a closing browser always lowers the flag";
        if (row.guardHeld) {
            other.Release();
            CBrowserWindow again(L"IEFrame", true);
            controller.AutoDestroyOnBrowserExit();
            again.Close();
            controller.AutoDestroyOnBrowserExit();
            EXPECT_EQ(controller.m_countdowns.size(), 1u) << "the released guard lets the next offer through";
            EXPECT_EQ(m_erases, 1);
        }
        m_controller.reset();
    }
}

// Taking the guard is one interlocked step: of two holders of the same name one wins, and the
// word is free again after the winner lets go.
TEST_F(GroundBrowserWatch, GuardHasOneHolderAtATime)
{
    CBrowserExitGuard first, second;
    ASSERT_TRUE(first.Take(L"GroundGuardITD_IsActive"));
    EXPECT_FALSE(second.Take(L"GroundGuardITD_IsActive"));
    first.Release();
    EXPECT_TRUE(second.Take(L"GroundGuardITD_IsActive"));
    EXPECT_FALSE(first.Take(L"GroundGuardITD_IsActive"));
}

// A browser already open when the program starts is no news; its closing still offers the erase.
TEST_F(GroundBrowserWatch, BrowserOpenAtStartRaisesNoFlagButItsClosingCounts)
{
    CBrowserWindow ie(L"IEFrame", true);
    CWatchingController& controller = Make(true);
    controller.AutoDestroyOnBrowserExit();
    EXPECT_EQ(CancelFlag(), 0u);
    ie.Close();
    controller.AutoDestroyOnBrowserExit();
    EXPECT_EQ(controller.m_countdowns, std::vector<std::wstring>{ExpectedCountdown()});
    EXPECT_EQ(m_erases, 1);
}
