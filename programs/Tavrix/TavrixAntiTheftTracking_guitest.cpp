// The anti-theft feature of the program as built, end to end: TheftSrv installed by "-install"
// under the service manager, reporting switched on in the settings' page, the anti-theft window
// with its setup wizard registering the computer with a tracking service on 127.0.0.1
// (theftsrv/testing/tracker.py, which runs this program), and a signal sent from the window.
#include "core/base/Result.h"
#include "core/registry/Config.h"
#include "core/registry/Registry.h"
#include "core/testing/TestPatience.h"
#include "features/antitheft/engine/AntiTheftEngine.h"
#include "features/antitheft/testing/UrlRecorder.h"
#include "product/config/ConfigDlg.h"
#include "product/ui/Wizard.h"
#include "programs/Tavrix/AntiTheftRuns.h"
#include "theftsrv/testing/TrackerClient.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <string>
#include <vector>

using namespace Velmorak;
using Velmorak::AntiTheftEngine::CAntiTheftEngine;
using TestWindows::PumpUntil;

TEST(AntiTheftUrlRecorder, DISABLED_Record)
{
    AntiTheftTesting::RecordUrl();
}

namespace {

const wchar_t kTrackedServiceKey[] = L"SOFTWARE/Velmorak/AntiTheft/8/Configuration";
// The program's configuration path, from its packed description.
const wchar_t kProgramKey[] = L"Software/Velmorak/Tavrix/8";
const char kGuid[] = "6F9619FF-8B86-D011-B42D-00C04FC964FF";

std::wstring Wide(const std::string& text)
{
    return std::wstring(text.begin(), text.end());
}

std::wstring Str(const TStrW& text)
{
    return text.GetBuffer() ? text.GetBuffer() : L"";
}

// The visible descendant of the window with the text; null when there is none.
HWND FindShownText(HWND window, const std::wstring& text)
{
    struct CSearch {
        const std::wstring* text;
        HWND found;
    } search = {&text, nullptr};
    EnumChildWindows(
        window,
        [](HWND child, LPARAM data) WINAPI -> BOOL {
            auto* s = reinterpret_cast<CSearch*>(data);
            wchar_t shown[512] = {};
            GetWindowTextW(child, shown, 512);
            if (*s->text != shown || !IsWindowVisible(child))
                return TRUE;
            s->found = child;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// The process's visible dialog that satisfies the test, once there is one; null after the wait.
template <class Test>
HWND WaitForDialogOf(const CRunnerProcess& program, Test test, DWORD waitMs = 60000)
{
    HWND found = nullptr;
    PumpUntil(
        [&] {
            for (HWND dialog : TavrixTests::OtherDialogs(program.Id(), nullptr))
                if (test(dialog))
                    return (found = dialog) != nullptr;
            return false;
        },
        TestPatience(waitMs));
    return found;
}

class TavrixAntiTheftTracking : public testing::Test {
protected:
    void SetUp() override
    {
        WSADATA data;
        ASSERT_EQ(WSAStartup(MAKEWORD(2, 2), &data), 0);
        m_winsock = true;
        ASSERT_NE(TrackerClient::TrackerPort(), 0) << "run by theftsrv/testing/tracker.py";
        Clean();
    }
    // Also when an assertion ended the test: no service, no settings, no registrations left.
    void TearDown() override
    {
        Clean();
        (void)TavrixTests::RunTavrix(L"-uninstall");  // its failures show in the next run's checks
        if (m_winsock)
            WSACleanup();
    }
    static void Clean()
    {
        CAntiTheftEngine engine;
        EXPECT_EQ(engine.UninstallService(), RESULT_SUCCESS);
        (void)DeleteConfigKeyTree(HKEY_LOCAL_MACHINE, kTrackedServiceKey);
        CConfig program(kProgramKey);
        program.DeleteValue(HKEY_CURRENT_USER, L"AntiTheft", L"EnableService");
        program.DeleteValue(HKEY_CURRENT_USER, L"DontShowDialogs", L"AntiTheft_OnCloseUI");
    }
    bool m_winsock = false;
};

// The settings' anti-theft page, found by its switch, shows the service's state; the switch is
// turned on and confirmed with OK.
void SwitchReportingOn()
{
    CRunnerProcess program(TavrixProgram(), L"-noinit -config -language EN");
    HWND dialog = program.WaitForDialog(TestPatience(60000));
    ASSERT_NE(dialog, nullptr);
    HWND tree = GetDlgItem(dialog, CConfigDlg::TREE_ID);
    ASSERT_NE(tree, nullptr);
    HWND box = nullptr;
    for (HTREEITEM item = HTREEITEM(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0)); item && !box;
         item = HTREEITEM(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_NEXT, LPARAM(item)))) {
        // the selection shows the page before the message returns
        SendMessageW(tree, TVM_SELECTITEM, TVGN_CARET, LPARAM(item));
        box = FindShownText(dialog, L"Report this computer's whereabouts to the tracking service");
    }
    ASSERT_NE(box, nullptr) << "no anti-theft page";
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_UNCHECKED) << "the service reports nothing";
    ASSERT_TRUE(IsWindowEnabled(box));
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_EQ(SendMessageW(box, BM_GETCHECK, 0, 0), BST_CHECKED);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
    ASSERT_TRUE(program.Ended(TestPatience(60000)));
}

// "-install" puts the service in place and switches it on; switched off meanwhile, it is switched
// on again in the settings. The anti-theft window then opens the setup wizard by itself; told to
// report to the test's tracking service, the service registers the computer there, the finish page
// shows the identifier the tracking service gave and Finish opens the registration page for it;
// the window shows the computer protected, and Send signal makes the service report once more,
// now with the identifier.
TEST_F(TavrixAntiTheftTracking, RegistersAndSignalsThroughTheWindow)
{
    const std::wstring guid = Wide(kGuid);
    ASSERT_TRUE(TrackerClient::SetReply(std::string("HTTP/1.0 200 OK\r\n\r\n[AntiTheft]\r\nstatus=ok\r\nguid=") + kGuid +
                                        "\r\nlogdays=30\r\n"));
    ASSERT_EQ(TavrixTests::RunTavrix(L"-install"), 1u);
    CAntiTheftEngine engine;
    ASSERT_TRUE(engine.IsServiceRunning());
    ASSERT_TRUE(engine.IsActive());
    ASSERT_EQ(Str(engine.Disable()), L"OK");

    SwitchReportingOn();
    EXPECT_TRUE(engine.IsActive());

    AntiTheftTesting::CUrlRecorder browser;  // the registration page is recorded, not browsed
    ASSERT_TRUE(browser.Ready());
    CRunnerProcess program(TavrixProgram(), L"-startfeature AntiTheft -language EN");
    ASSERT_TRUE(program.Started());
    HWND wizard = WaitForDialogOf(program, [](HWND dialog) { return GetDlgItem(dialog, WIZARD_NEXT) != nullptr; });
    ASSERT_NE(wizard, nullptr) << "reporting on and no identifier: the setup wizard";
    // the window told the service the product's address; the test's tracking service stands in
    TStrW target;
    ASSERT_EQ(RegistryReadString(HKEY_LOCAL_MACHINE, kTrackedServiceKey, L"AntiTheftServer", target), RESULT_SUCCESS);
    EXPECT_EQ(Str(target).rfind(L"http://www.velmorak.com/?area=antitheft-sossignal&product=Tavrix&language=EN", 0), 0u)
        << Str(target);
    const std::wstring tracker = L"http://127.0.0.1:" + std::to_wstring(TrackerClient::TrackerPort()) +
                                 L"/?area=antitheft-sossignal&product=Tavrix&language=EN";
    ASSERT_EQ(engine.SetTarget(tracker.c_str()), RESULT_SUCCESS);

    PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(WIZARD_NEXT, BN_CLICKED), 0);
    HWND registerNow = nullptr;
    ASSERT_TRUE(PumpUntil([&] { return (registerNow = FindShownText(wizard, L"Register now")) != nullptr; },
                          TestPatience(30000)));
    PostMessageW(registerNow, BM_CLICK, 0, 0);
    ASSERT_TRUE(PumpUntil([&] { return FindShownText(wizard, guid) != nullptr; }, TestPatience(90000)))
        << "the finish page shows the identifier";
    EXPECT_NE(FindShownText(wizard, L"The computer is registered"), nullptr);
    std::vector<std::string> reports = TrackerClient::Logged(1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].rfind("GET /?area=antitheft-sossignal&product=Tavrix&language=EN&guid=&version=8.0 ", 0), 0u)
        << reports[0];
    PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(WIZARD_NEXT, BN_CLICKED), 0);
    const std::vector<std::wstring> opened = browser.Urls(1);
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(opened[0].find(L"guid=" + guid), std::wstring::npos) << opened[0];

    HWND window = WaitForDialogOf(program, [](HWND dialog) {
        return GetDlgItem(dialog, WIZARD_NEXT) == nullptr && FindShownText(dialog, L"This computer is protected");
    });
    ASSERT_NE(window, nullptr) << "registered and reporting: the active panel";
    HWND send = FindShownText(window, L"Send signal");
    ASSERT_NE(send, nullptr);
    ASSERT_TRUE(IsWindowEnabled(send));
    PostMessageW(send, BM_CLICK, 0, 0);
    reports = TrackerClient::Logged(2);
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[1].rfind("GET /?area=antitheft-sossignal&product=Tavrix&language=EN&guid=" + std::string(kGuid) +
                                   "&version=8.0 ",
                               0),
              0u)
        << reports[1];
    ASSERT_TRUE(PumpUntil([&] { return IsWindowEnabled(window) != FALSE; }, TestPatience(60000)));

    // closing: the notice that the protection goes on, answered; the program ends
    PostMessageW(window, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
    EXPECT_EQ(TavrixTests::AnswerMessages(program.Id(), window), 1);
    EXPECT_TRUE(program.Ended(TestPatience(60000)));
}

} // namespace
