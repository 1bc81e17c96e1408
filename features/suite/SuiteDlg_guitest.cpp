// Tests of the suite's start window over its shipped description: the pointer on a button swaps
// the general panel for the program's, leaving swaps back, a click opens the program, and the
// window ends as the launcher's main operation expects. Every step is a real mouse message to
// a button, sent from a timer inside the window's own modal loop.
#include "features/suite/FeatureSuite.h"
#include "features/suite/SuiteDlg.h"
#include "core/resources/Language.h"
#include "ui/host/FeatureHost.h"
#include "ui/host/ProductHost.h"
#include "ui/host/UIHost.h"
#include "ui/testing/TestWindows.h"
#include "ui/units/DialogUnits.h"
#include <gtest/gtest.h>
#include <functional>
#include <map>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

class COpenedFeature : public IFeatureHost {
public:
    explicit COpenedFeature(std::vector<std::wstring>& log, const wchar_t* id) : m_log(log), m_id(id) {}
    IIPCStation* GetIPCStation() override { return nullptr; }
    int ShowHelpTopic(CUIHost*, const wchar_t*) override { return 0; }
    int ExecuteCommand(const wchar_t* entry) override
    {
        m_log.push_back(m_id + L"(" + entry + L")");
        return 0;
    }
    std::vector<std::wstring>& m_log;
    std::wstring m_id;
};

class CLauncherProduct : public IProductHost {
public:
    CLauncherProduct()
    {
        // "AntiTheft" is not part of this product: its button opens nothing
        for (const wchar_t* id : SUITE_FEATURE_IDS) {
            if (std::wstring(id) != L"AntiTheft")
                m_features.emplace(id, COpenedFeature(m_opened, id));
        }
    }
    IIPCStation* GetUIFramework() override { return nullptr; }
    TStrW GetName(int) override { return L"Tavrix"; }
    bool IsBeta() override { return false; }
    int ShowAbout(CUIHost*) override { return 0; }
    int ShowHelp(CUIHost*, const wchar_t* topic) override
    {
        m_help.push_back(topic);
        return 0;
    }
    IFeatureHost* FindFeature(const wchar_t* id) override
    {
        auto found = m_features.find(id);
        return found == m_features.end() ? nullptr : &found->second;
    }
    TStrW GetVerboseName(int level) override { return level == 1 ? L"Tavrix 2006" : L"?"; }

    std::map<std::wstring, COpenedFeature> m_features;
    std::vector<std::wstring> m_opened;
    std::vector<std::wstring> m_help;
};

// Runs the steps once the window is up, inside its modal loop, then closes it.
std::function<void(CSuiteDlg&)> g_steps;
CSuiteDlg* g_dialog = nullptr;
bool g_ran = false;

void CALLBACK RunSteps(HWND, UINT, UINT_PTR timer, DWORD)
{
    if (!g_dialog || !g_dialog->GetHandle() || !IsWindowVisible(g_dialog->GetHandle()))
        return;
    KillTimer(nullptr, timer);
    g_ran = true;
    g_steps(*g_dialog);
    PostMessageW(g_dialog->GetHandle(), WM_COMMAND, IDCANCEL, 0);
}

INT_PTR RunDialog(CSuiteDlg& dialog, std::function<void(CSuiteDlg&)> steps)
{
    g_dialog = &dialog;
    g_steps = std::move(steps);
    g_ran = false;
    UINT_PTR timer = SetTimer(nullptr, 0, 100, &RunSteps);
    INT_PTR result = dialog.DoModal();
    KillTimer(nullptr, timer);
    g_dialog = nullptr;
    return result;
}

HWND Button(CSuiteDlg& dialog, int n)
{
    return dialog.GetControlWindow(n);
}

// The pointer comes onto the button (the button tracks it and tells the dialog).
void Enter(CSuiteDlg& dialog, int n)
{
    SendMessageW(Button(dialog, n), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
}

void Leave(CSuiteDlg& dialog, int n)
{
    SendMessageW(Button(dialog, n), WM_MOUSELEAVE, 0, 0);
}

void Click(CSuiteDlg& dialog, int n)
{
    SendMessageW(Button(dialog, n), WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    SendMessageW(Button(dialog, n), WM_LBUTTONUP, 0, MAKELPARAM(5, 5));
}

// The numbers of the visible panels, general panel included.
std::vector<int> VisiblePanels(CSuiteDlg& dialog)
{
    std::vector<int> visible;
    for (int id = SUITE_GENERAL_PANEL; id < SUITE_FIRST_PANEL + SUITE_BUTTON_COUNT; ++id) {
        HWND panel = dialog.GetControlWindow(id);
        if (panel && IsWindowVisible(panel))
            visible.push_back(id);
    }
    return visible;
}

// The window the operation makes itself: the active window of this thread is cancelled.
void CALLBACK CancelActiveWindow(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND window = GetActiveWindow();
    if (!window || !IsWindowVisible(window))
        return;
    KillTimer(nullptr, timer);
    g_ran = true;
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
}

// The texts of the message box the window shows, which is then closed.
std::wstring g_message;

BOOL CALLBACK TakeMessageBox(HWND window, LPARAM found)
{
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (wcscmp(name, L"#32770") || !IsWindowVisible(window) || (g_dialog && window == g_dialog->GetHandle()))
        return TRUE;
    *reinterpret_cast<HWND*>(found) = window;
    return FALSE;
}

void CALLBACK AnswerMessage(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND box = nullptr;
    EnumThreadWindows(GetCurrentThreadId(), TakeMessageBox, reinterpret_cast<LPARAM>(&box));
    if (!box)
        return;
    KillTimer(nullptr, timer);
    g_message = TestWindows::ControlTexts(box);
    PostMessageW(box, WM_COMMAND, IDOK, 0);
}

class SuiteLauncher : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_EQ(SetCurrentLanguage(L"EN"), RESULT_SUCCESS);
        m_host.SetProduct(&m_product);
        // the panels follow the real pointer: a test before may have left it over a button
        SetCursorPos(0, 0);
    }
    CLayoutBaseUnitScope m_units{8};
    TestWindows::CGdiplusSession m_gdiplus;
    CLauncherProduct m_product;
    CUIHost m_host;
};

} // namespace

TEST_F(SuiteLauncher, DescriptionGivesEveryButtonAndPanelItsNumber)
{
    CSuiteDlg dialog;
    dialog.CopyFrom(&m_host);
    std::vector<int> visible;
    bool all = true;
    std::wstring title;
    RunDialog(dialog, [&](CSuiteDlg& d) {
        for (int id = 0; id < SUITE_FIRST_PANEL + SUITE_BUTTON_COUNT; ++id)
            all = all && d.HasControl(id);
        visible = VisiblePanels(d);
        title = std::wstring(d.GetWindowText());
    });
    ASSERT_TRUE(g_ran);
    EXPECT_TRUE(all);
    EXPECT_EQ(visible, std::vector<int>{SUITE_GENERAL_PANEL});   // only the general panel at first
    EXPECT_EQ(title, L"Tavrix 2006");    // "PRODUCT" in the title
}

TEST_F(SuiteLauncher, PointingAtAButtonShowsItsPanel)
{
    CSuiteDlg dialog;
    dialog.CopyFrom(&m_host);
    std::vector<std::vector<int>> seen;
    RunDialog(dialog, [&](CSuiteDlg& d) {
        Enter(d, 0);                                   // the safe button
        seen.push_back(VisiblePanels(d));
        // straight from the safe button onto the shredder button
        Leave(d, 0);
        seen.push_back(VisiblePanels(d));
        Enter(d, 6);
        seen.push_back(VisiblePanels(d));
        Leave(d, 6);
        seen.push_back(VisiblePanels(d));
    });
    ASSERT_TRUE(g_ran);
    std::vector<std::vector<int>> expected = {
        {SUITE_FIRST_PANEL + 0}, {SUITE_GENERAL_PANEL}, {SUITE_FIRST_PANEL + 6}, {SUITE_GENERAL_PANEL}};
    EXPECT_EQ(seen, expected);
}

TEST_F(SuiteLauncher, ClickOpensTheButtonsFeature)
{
    CSuiteDlg dialog;
    dialog.CopyFrom(&m_host);
    std::wstring message;
    RunDialog(dialog, [&](CSuiteDlg& d) {
        Click(d, 6);    // Shredder
        // AntiTheft is not a feature of this product: the click says so (a button that did
        // nothing read as a broken program) and opens nothing
        g_message.clear();
        UINT_PTR timer = SetTimer(nullptr, 0, 100, &AnswerMessage);
        Click(d, 8);
        KillTimer(nullptr, timer);
        message = g_message;
        Click(d, 9);    // AntiSpyware opens also when its program is not installed
    });
    ASSERT_TRUE(g_ran);
    EXPECT_EQ(m_product.m_opened, (std::vector<std::wstring>{L"Shredder()", L"AntiSpyware()"}));
    EXPECT_NE(message.find(L"\"Anti-Theft\" is not part of this build"), std::wstring::npos)
        << TStrA(TStrW(message.c_str())).GetBuffer();
}

TEST_F(SuiteLauncher, HelpShowsTheIndex)
{
    CSuiteDlg dialog;
    dialog.CopyFrom(&m_host);
    RunDialog(dialog, [&](CSuiteDlg& d) { SendMessageW(d.GetHandle(), WM_COMMAND, IDHELP, 0); });
    ASSERT_TRUE(g_ran);
    EXPECT_EQ(m_product.m_help, std::vector<std::wstring>{L"IDH_INDEX"});
}

// The launcher's main operation ends with 0 also when the window was cancelled.
TEST_F(SuiteLauncher, MainOperationAnswersZeroWhenCancelled)
{
    CFeatureSuite* feature = static_cast<CFeatureSuite*>(CFeatureSuite::Create());
    g_ran = false;
    g_steps = [](CSuiteDlg&) {};
    UINT_PTR timer = SetTimer(nullptr, 0, 100, &CancelActiveWindow);
    EXPECT_EQ(feature->ShowMainUI(), RESULT_SUCCESS);
    KillTimer(nullptr, timer);
    EXPECT_TRUE(g_ran);
    // the tray entry and its command
    EXPECT_EQ(feature->ExecuteTrayCommand(7), RESULT_SUCCESS);
    EXPECT_EQ(feature->StayResident(), 1);
    EXPECT_EQ(feature->GetFeatureNumber(), 11);
    feature->Release();
}
