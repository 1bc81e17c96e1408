// The program's own start: the one-shot configuration run opens the configuration dialog on the
// packed description, and the program ends with exit code 1 (its code for a successful run) once
// the user closes the dialog.
#include "features/antitheft/testing/TheftServiceLeftover.h"
#include "product/config/ConfigDlg.h"
#include "programs/Tavrix/ProcessDialogs.h"
#include "ui/dialog/DialogEx.h"
#include "product/testing/RunnerFolder.h"
#include "programs/Tavrix/TavrixTestProgram.h"
#include <gtest/gtest.h>
#include <cwchar>
#include <string>
#include <vector>

using namespace Velmorak;

// The configuration run, the launcher and the anti-theft window initialise the anti-theft
// feature, which installs its service from the program's folder.
testing::Environment* const theftService = testing::AddGlobalTestEnvironment(new AntiTheftTesting::CNoTheftServiceAfterwards);

TEST(Tavrix, starts_and_exits)
{
    // Cancel: OK would write the General page's settings into the shared prefix
    CRunnerProcess program(TavrixProgram(), L"-noinit -config");
    ASSERT_TRUE(program.Started());
    HWND dialog = program.WaitForDialog();
    ASSERT_NE(dialog, nullptr);
    // the configuration dialog: the General page, the shredder's, the trace destructor's, the
    // password manager's, the anti-theft page, the e-mail encryption's and the three of secure
    // surfing
    HWND tree = GetDlgItem(dialog, CConfigDlg::TREE_ID);
    ASSERT_NE(tree, nullptr);
    EXPECT_EQ(SendMessageW(tree, TVM_GETCOUNT, 0, 0), 9);
    wchar_t caption[256] = {};
    GetWindowTextW(dialog, caption, 256);
    EXPECT_NE(std::wstring(caption).find(L" - "), std::wstring::npos);
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDCANCEL)));
    ASSERT_TRUE(program.Ended());
    EXPECT_EQ(program.ExitCode(), 1u);
}

// The launcher's system menu offers "About Tavrix": the command shows the about page, although
// the window that asks is a dialog and not the product's UI service.
TEST(Tavrix, TheLaunchersAboutCommandShowsTheAboutPage)
{
    CRunnerProcess program(TavrixProgram(), L"-startfeature Suite");
    ASSERT_TRUE(program.Started());
    HWND launcher = program.WaitForDialog();
    ASSERT_NE(launcher, nullptr);
    wchar_t title[256] = {};
    GetWindowTextW(launcher, title, 256);
    PostMessageW(launcher, WM_SYSCOMMAND, CDialogEx::ABOUT_COMMAND, 0);
    HWND about = nullptr;
    EXPECT_TRUE(TestWindows::PumpUntil([&] { return (about = TavrixTests::FindOtherDialog(program.Id(), launcher)) != nullptr; }, 30000))
        << "no about page above \"" << std::string(TStrA(title).GetBuffer()) << "\"";
    if (about)
        PostMessageW(about, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    EXPECT_TRUE(TestWindows::PumpUntil([&] { return !IsWindow(about); }, 30000));
    PostMessageW(launcher, WM_CLOSE, 0, 0);
    EXPECT_TRUE(program.Ended());
}

namespace {

// The visible windows of the process with a title bar, top-most first: a feature's main window
// (owned by no other) and the messages over it (owned by it).
std::vector<HWND> TitledWindows(DWORD process)
{
    struct CSearch {
        DWORD process;
        std::vector<HWND> found;
    } search = {process, {}};
    EnumWindows(
        [](HWND candidate, LPARAM data) WINAPI -> BOOL {
            auto* s = reinterpret_cast<CSearch*>(data);
            DWORD owner = 0;
            GetWindowThreadProcessId(candidate, &owner);
            if (owner == s->process && IsWindowVisible(candidate) &&
                (GetWindowLongW(candidate, GWL_STYLE) & WS_CAPTION) == WS_CAPTION)
                s->found.push_back(candidate);
            return TRUE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

HWND FindTitledWindow(DWORD process)
{
    const std::vector<HWND> windows = TitledWindows(process);
    return windows.empty() ? nullptr : windows.front();
}

std::vector<HWND> Messages(DWORD process)
{
    std::vector<HWND> messages;
    for (HWND window : TitledWindows(process))
        if (GetWindow(window, GW_OWNER))
            messages.push_back(window);
    return messages;
}

HWND MainWindow(DWORD process)
{
    for (HWND window : TitledWindows(process))
        if (!GetWindow(window, GW_OWNER))
            return window;
    return nullptr;
}

std::string Titles(DWORD process)
{
    std::string titles;
    for (HWND window : TitledWindows(process)) {
        wchar_t title[256] = {};
        GetWindowTextW(window, title, 256);
        titles += std::string("\"") + TStrA(title).GetBuffer() + "\" ";
    }
    return titles;
}

// Closes the feature's window as a user does and waits for its process to end: the questions
// and notices it shows while it opens are declined or read, then its close box, then what the
// close asks (the quit question) confirmed.
bool CloseAsAUser(CRunnerProcess& program)
{
    const DWORD id = program.Id();
    // open: a main window with no message over it for two seconds
    bool open = TestWindows::PumpUntil(
        [&] {
            for (HWND message : Messages(id)) {
                PostMessageW(message, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
                PostMessageW(message, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);   // a notice takes only OK
            }
            return MainWindow(id) && Messages(id).empty() &&
                   !TestWindows::PumpUntil([&] { return !Messages(id).empty(); }, 2000);
        },
        60000);
    if (!open)
        return false;
    PostMessageW(MainWindow(id), WM_CLOSE, 0, 0);
    for (int round = 0; round < 30 && !program.Ended(1000); ++round)
        for (HWND message : Messages(id))
            PostMessageW(message, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    return program.Ended(30000);
}

} // namespace

// A feature started with "-language" after its name, as the launcher and the tray start one,
// titles its window (and the messages and wizards over it) in that language: the feature takes
// its title when it starts, so the language must apply before.
TEST(Tavrix, FeatureWindowsAreTitledInTheLanguageShown)
{
    const struct {
        const wchar_t* feature;
        const wchar_t* title;   // IDS_<feature>_NAME of DE_<feature>.txt
    } rows[] = {
        {L"FileManager", L"Tavrix Dateimanager"},
        {L"EmailEncryption", L"Verschl\u00fcsselte E-Mail schreiben"},   // IDS_QIW_DLG_CAPTION
        // without an agent the message over the window comes first, titled with the feature's name
        {L"SecureSurfing", L"Sicheres Surfen"},                           // IDS_SECURESURFING_NAME
        {L"AntiTheft", L"Tavrix Diebstahlschutz"},                       // IDS_ANTITHEFT_NAME
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(std::string(TStrA(row.feature).GetBuffer()));
        CRunnerProcess program(TavrixProgram(), (std::wstring(L"-startfeature ") + row.feature + L" -language DE").c_str());
        ASSERT_TRUE(program.Started());
        HWND window = nullptr;
        ASSERT_TRUE(TestWindows::PumpUntil([&] { return (window = FindTitledWindow(program.Id())) != nullptr; }, 60000));
        wchar_t title[256] = {};
        GetWindowTextW(window, title, 256);
        EXPECT_EQ(std::wstring(title).compare(0, wcslen(row.title), row.title), 0)
            << std::string(TStrA(title).GetBuffer());
        // the process ends with its window: nothing of the start in another language keeps it
        EXPECT_TRUE(CloseAsAUser(program)) << "still open: " << Titles(program.Id());
    }
}
