// The trace destructor's main dialog over its shipped description, opened the way the feature
// opens it (the controller's ShowMainDialog) and driven by real messages to the open dialog and
// its trace list: the rows in catalogue order, clicks on groups and check boxes, Space, the
// details link, the presets and the preview. The common dialogs are scripted.
#include "features/tracedestructor/maindlg/TraceDestructorMainDlg.h"
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include "core/resources/StringTable.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracecatalogue/browsers/BrowserTraces.h"
#include "features/tracecatalogue/testing/CookiesDetailsDriver.h"
#include "features/tracecatalogue/testing/TempFilesDetailsDriver.h"
#include "features/tracecatalogue/windows/TraceWindows.h"
#include "features/tracedestructor/sitesdlg/SitesDlgTesting.h"
#include "features/tracedestructor/testing/ListRows.h"
#include "features/tracedestructor/testing/StepDriver.h"
#include "features/tracedestructor/testing/TestTraceDestructor.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "ui/testing/TestWindows.h"
#include <atomic>
#include <commctrl.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace Velmorak;

namespace {

using Dialog = CTraceDestructorMainDlg;
using Driver = TStepDriver<Dialog>;

std::wstring Text(const wchar_t* key)
{
    return LoadStringTableText(key).GetBuffer();
}

// The scripted controller whose main dialog is the real one; it counts the dialogs it runs.
class CDialogController : public CScriptedTraceDestructor {
public:
    using CScriptedTraceDestructor::CScriptedTraceDestructor;
    int m_runs = 0;

protected:
    int RunMainDialog(int detect) override
    {
        ++m_runs;
        return RunTraceDestructorMainDialog(*this, detect);
    }
};

// A browser's cookies and its homepage protector, installed, over the shared browser bases.
class CTestCookies : public CTraceCookiesImpl<CTrace> {
public:
    TStrW GetName() override { return TStrW(L"Cookies"); }
    BOOL IsInstalledOther() override { return TRUE; }
};

class CTestHomepage : public CTraceHomepageProtectorImpl<CTrace> {
public:
    TStrW GetName() override { return TStrW(L"HomepageProtector"); }
    BOOL IsInstalledOther() override { return TRUE; }
    TStrW GetBrowserHomepage() override { return TStrW(L"http://browser.example/"); }
};

// The browser cache the dialog's scans see: nothing, or one adult site with two pictures. The
// quick check stops at the first hit; a full scan fills the lists.
struct PlayedCache {
    static bool& Hits()
    {
        static bool hits = false;
        return hits;
    }
    static int& FullScans()
    {
        static int scans = 0;
        return scans;
    }
    // While set, a full scan waits for it to be signalled: the dialog is then behind the scan.
    static HANDLE& Hold()
    {
        static HANDLE hold = nullptr;
        return hold;
    }
    static std::atomic<int>& StartedScans()
    {
        static std::atomic<int> started{0};
        return started;
    }
    static void Scan(PornDetection::CDetectionArgs& args)
    {
        *args.result = Hits() ? 0 : RESULT_FILE_NOTFOUND;
        if (!Hits() || !args.sites)
            return;
        ++StartedScans();
        if (Hold())
            (void)WaitForSingleObject(Hold(), 20000);
        ++FullScans();
        (void)args.sites->Add(TStrW(L"adult.example"));
        for (const wchar_t* name : {L"maindlg_one", L"maindlg_two"}) {
            (void)args.pictures->Add(
                TStrW(PornDetection::Testing::WritePicture(name, 40, 30, RGB(200, 80, 40)).c_str()));
            (void)args.addresses->Add(TStrW((std::wstring(L"http://adult.example/") + name + L".jpg").c_str()));
        }
    }
};

// Groups "Windows" (the real temp-files trace, whose details are a dialog of their own),
// "Explorer" (A, B; A's erase removes a file), "Mozilla" (the browser bases' details) and
// "Opera" (X, not installed).
class MainDialog : public ::testing::Test {
protected:
    void SetUp() override
    {
        PlayedCache::Hits() = false;
        PlayedCache::FullScans() = 0;
        PlayedCache::StartedScans() = 0;
        m_controller = std::make_unique<CDialogController>([](CAllTraceApplicationGroups& groups) {
            groups.AddGroup(new CTestGroup(L"Windows", {[] { return new CTraceWindowsTempFiles(); }}));
            groups.AddGroup(new CTestGroup(L"Explorer", {[] {
                                                              return new CTestTrace(L"A", TRUE, [](CTestTrace& trace) {
                                                                  return trace.EraseFile(L"C:/nowhere/a.txt");
                                                              });
                                                          },
                                                          [] { return new CTestTrace(L"B", TRUE); }}));
            groups.AddGroup(new CTestGroup(L"Mozilla", {[] { return new CTestCookies(); },
                                                         [] { return new CTestHomepage(); }}));
            groups.AddGroup(new CTestGroup(L"Opera", {[] { return new CTestTrace(L"X", FALSE); }}));
        });
        ASSERT_EQ(m_controller->InitGroups(CConfig(m_key.Path())), RESULT_SUCCESS);
    }
    void TearDown() override { (void)Dialog::SetDetectionScan(m_previousScan); }
    ITrace* Trace(const wchar_t* id)
    {
        for (ITrace* trace : m_controller->GetAllTraces())
            if (trace->GetId().Compare(id) == 0)
                return trace;
        return nullptr;
    }
    ITraceGroup* Group(int index) { return m_controller->GetGroups()[index]; }
    // Opens the dialog and runs the steps in it; false when they did not all run.
    bool Run(std::vector<Driver::Step> steps)
    {
        Driver driver(std::move(steps));
        EXPECT_EQ(m_controller->ShowMainDialog(1), RESULT_SUCCESS);
        EXPECT_FALSE(driver.TimedOut()) << "steps done: " << driver.StepsDone();
        return driver.Done() && !driver.TimedOut();
    }
    static Driver::Step Close()
    {
        return [](Dialog& dialog) {
            PostMessageW(dialog.GetHandle(), WM_COMMAND, IDCANCEL, 0);
            return true;
        };
    }

    CLanguageScope m_language{L"EN"};
    TestWindows::CGdiplusSession m_gdiplus;
    CTestRegistryKey m_key;
    std::unique_ptr<CDialogController> m_controller;
    Dialog::DetectionScan m_previousScan = Dialog::SetDetectionScan(&PlayedCache::Scan);
};

HWND List(Dialog& dialog)
{
    return dialog.GetList().GetHandle();
}

std::vector<std::wstring> RootNames(Dialog& dialog)
{
    std::vector<std::wstring> names;
    Zuli::CTreeViewRef tree(List(dialog));
    for (HTREEITEM item = tree.GetNextItem(nullptr, TVGN_ROOT); item; item = tree.GetNextItem(item, TVGN_NEXT))
        if (auto* group = dynamic_cast<ITraceGroup*>(dialog.GetList().GetObjectOf(item)))
            names.push_back(group->GetName().GetBuffer());
    return names;
}

RECT RowRect(HWND list, HTREEITEM item, BOOL textOnly)
{
    RECT rect = {};
    memcpy(&rect, &item, sizeof(item));
    SendMessageW(list, TVM_GETITEMRECT, textOnly, reinterpret_cast<LPARAM>(&rect));
    return rect;
}

void Click(HWND list, POINT point)
{
    PostMessageW(list, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(point.x, point.y));
    PostMessageW(list, WM_LBUTTONUP, 0, MAKELPARAM(point.x, point.y));
}

// A point on the row's check box, found by asking the tree.
POINT CheckBoxPoint(HWND list, HTREEITEM item)
{
    const RECT text = RowRect(list, item, TRUE);
    const int y = (text.top + text.bottom) / 2;
    for (int x = text.left - 1; x >= 0; --x) {
        TVHITTESTINFO hit = {};
        hit.pt = {x, y};
        SendMessageW(list, TVM_HITTEST, 0, reinterpret_cast<LPARAM>(&hit));
        if (hit.hItem == item && (hit.flags & TVHT_ONITEMSTATEICON))
            return {x - 3, y};
    }
    return {-1, -1};
}

bool TreeExpanded(HWND list, HTREEITEM item)
{
    return (SendMessageW(list, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_EXPANDED) & TVIS_EXPANDED) != 0;
}

// The state image of the row's box: 1 empty, 2 ticked.
int BoxState(HWND list, HTREEITEM item)
{
    return int((SendMessageW(list, TVM_GETITEMSTATE, reinterpret_cast<WPARAM>(item), TVIS_STATEIMAGEMASK) &
                TVIS_STATEIMAGEMASK) >> 12);
}

void PressSpace(HWND list)
{
    PostMessageW(list, WM_KEYDOWN, VK_SPACE, 0x00390001);
    PostMessageW(list, WM_CHAR, L' ', 0x00390001);
    PostMessageW(list, WM_KEYUP, VK_SPACE, 0xC0390001);
}

DWORD StoredTick(const TStrW& stateKey)
{
    DWORD value = 99;
    (void)RegistryReadDWORD(HKEY_CURRENT_USER, stateKey, L"Checked", value); // missing: stays 99
    return value;
}

void Pick(Dialog& dialog, int position)
{
    HWND combo = dialog.GetControlWindow(Dialog::ID_PRESET);
    SendMessageW(combo, CB_SETCURSEL, WPARAM(position), 0);
    SendMessageW(dialog.GetHandle(), WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(combo), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(combo));
}

void Press(Dialog& dialog, int id)
{
    SendMessageW(dialog.GetControlWindow(id), BM_CLICK, 0, 0);
}

int Selected(Dialog& dialog)
{
    return int(SendMessageW(dialog.GetControlWindow(Dialog::ID_PRESET), CB_GETCURSEL, 0, 0));
}

bool RemoveShown(Dialog& dialog)
{
    return IsWindowVisible(dialog.GetControlWindow(Dialog::ID_REMOVE_PRESET)) != FALSE;
}

} // namespace

// Groups in catalogue order, the one without an installed trace too; a check-box click ticks
// the trace and stores it, a click anywhere on a group row opens or closes the group and never
// ticks it.
TEST_F(MainDialog, ListMirrorsTheCatalogueBothWays)
{
    m_controller->GetSettings().SetHideUnsupportedTraces(FALSE);
    ITrace* a = Trace(L"Explorer_A");
    ASSERT_NE(a, nullptr);
    Trace(L"Explorer_B")->SetChecked(TRUE);
    ITraceGroup* explorer = Group(1);
    EXPECT_TRUE(Run({
        [&](Dialog& dialog) {
            EXPECT_EQ(RootNames(dialog), (std::vector<std::wstring>{L"Windows", L"Explorer", L"Mozilla", L"Opera"}));
            EXPECT_NE(dialog.GetList().GetItemOf(Trace(L"Opera_X")), nullptr);
            HTREEITEM item = dialog.GetList().GetItemOf(a);
            if (!item || !TreeExpanded(List(dialog), dialog.GetList().GetItemOf(explorer)))
                return false;
            // the stored ticks reach the boxes
            EXPECT_EQ(BoxState(List(dialog), dialog.GetList().GetItemOf(Trace(L"Explorer_B"))), 2);
            EXPECT_EQ(BoxState(List(dialog), item), 1);
            const POINT box = CheckBoxPoint(List(dialog), item);
            EXPECT_GE(box.x, 0);
            Click(List(dialog), box);
            return true;
        },
        [&](Dialog& dialog) {
            if (!a->IsChecked())
                return false;
            EXPECT_EQ(StoredTick(static_cast<CTrace*>(a)->GetStateKeyPath()), 1u);
            EXPECT_TRUE(explorer->IsExpanded());
            HTREEITEM row = dialog.GetList().GetItemOf(explorer);
            const RECT text = RowRect(List(dialog), row, TRUE);
            Click(List(dialog), {text.left + 40, text.top + 4});
            return true;
        },
        [&](Dialog& dialog) {
            HTREEITEM row = dialog.GetList().GetItemOf(explorer);
            if (explorer->IsExpanded() || TreeExpanded(List(dialog), row))
                return false;
            EXPECT_FALSE(explorer->IsChecked());
            EXPECT_TRUE(a->IsChecked());
            EXPECT_TRUE(Trace(L"Explorer_B")->IsChecked());
            return true;
        },
        Close(),
    }));
}

TEST_F(MainDialog, HidingUnsupportedTracesLeavesOutGroupsWithoutInstalledOnes)
{
    m_controller->GetSettings().SetHideUnsupportedTraces(TRUE);
    EXPECT_TRUE(Run({
        [&](Dialog& dialog) {
            EXPECT_EQ(RootNames(dialog), (std::vector<std::wstring>{L"Windows", L"Explorer", L"Mozilla"}));
            EXPECT_EQ(dialog.GetList().GetItemOf(Trace(L"Opera_X")), nullptr);
            return true;
        },
        Close(),
    }));
}

// Space ticks the selected trace, wherever the mouse is: here over another trace's row.
TEST_F(MainDialog, SpaceTicksTheSelectedTraceNotTheOneUnderTheMouse)
{
    ITrace* a = Trace(L"Explorer_A");
    ITrace* b = Trace(L"Explorer_B");
    EXPECT_TRUE(Run({
        [&](Dialog& dialog) {
            HTREEITEM itemA = dialog.GetList().GetItemOf(a);
            HTREEITEM itemB = dialog.GetList().GetItemOf(b);
            if (!itemA || !itemB || !TreeExpanded(List(dialog), dialog.GetList().GetItemOf(Group(1))))
                return false;
            SetForegroundWindow(dialog.GetHandle());
            SendMessageW(List(dialog), TVM_SELECTITEM, TVGN_CARET, reinterpret_cast<LPARAM>(itemA));
            const RECT rowB = RowRect(List(dialog), itemB, TRUE);
            POINT over = {rowB.left + 20, (rowB.top + rowB.bottom) / 2};
            ClientToScreen(List(dialog), &over);
            SetCursorPos(over.x, over.y);
            PressSpace(List(dialog));
            return true;
        },
        [&](Dialog&) { return a->IsChecked() != FALSE; },
        [&](Dialog&) {
            EXPECT_FALSE(b->IsChecked());
            return true;
        },
        Close(),
    }));
    EXPECT_TRUE(a->IsChecked());
    EXPECT_FALSE(b->IsChecked());
}

TEST_F(MainDialog, DetailsLinkOpensTheTracesDetails)
{
    CTempFilesDetailsDriver details([](CDlgITDDetailsTempFiles&) {}, IDCANCEL);
    EXPECT_TRUE(Run({
        [&](Dialog& dialog) {
            HTREEITEM item = dialog.GetList().GetItemOf(Trace(L"Windows_TempFiles"));
            if (!item || !TreeExpanded(List(dialog), dialog.GetList().GetItemOf(Group(0))))
                return false;
            const RECT text = RowRect(List(dialog), item, TRUE);
            Click(List(dialog), {dialog.GetList().GetLinkColumn() + 10, text.top + 4});
            return true;
        },
        [&](Dialog&) { return details.Ran(); },
        Close(),
    }));
    EXPECT_TRUE(details.Ran());
}

// A click on a details link, the row's own way into its details.
void ClickDetails(Dialog& dialog, ITrace* trace)
{
    const RECT text = RowRect(List(dialog), dialog.GetList().GetItemOf(trace), TRUE);
    Click(List(dialog), {dialog.GetList().GetLinkColumn() + 10, text.top + 4});
}

// The homepage input proposes the stored homepage, else the browser's; a confirmed entry is
// stored as typed, a cancelled one changes nothing.
TEST_F(MainDialog, HomepageDetailsAskForTheHomepage)
{
    ITrace* homepage = Trace(L"Mozilla_HomepageProtector");
    CDialogController& ui = *m_controller;
    const std::wstring prompt = Text(L"IDS_DETAILS_MOZILLA_HOMEPAGEPROTECTOR");
    const std::wstring typed = L"http://mine.example/?q=\"a\\b\"";
    EXPECT_TRUE(Run({
        [&](Dialog& dialog) {
            if (!dialog.GetList().GetItemOf(homepage))
                return false;
            ui.m_entries = {typed};
            ClickDetails(dialog, homepage);
            return true;
        },
        [&](Dialog& dialog) {
            if (ui.m_inputs.size() < 1)
                return false;
            EXPECT_EQ(ui.m_inputs[0], prompt + L"|http://browser.example/");
            EXPECT_EQ(std::wstring(ReadProtectedHomepage(m_controller->GetConfig()).GetBuffer()), typed);
            ClickDetails(dialog, homepage); // no entry left: cancelled
            return true;
        },
        [&](Dialog&) {
            if (ui.m_inputs.size() < 2)
                return false;
            EXPECT_EQ(ui.m_inputs[1], prompt + L"|" + typed);
            EXPECT_EQ(std::wstring(ReadProtectedHomepage(m_controller->GetConfig()).GetBuffer()), typed);
            return true;
        },
        Close(),
    }));
}

// The cookies' details ask first; after a yes the whitelist dialog opens over the stored
// whitelist, and what OK hands back is stored.
TEST_F(MainDialog, CookieDetailsOpenTheWhitelistAfterTheWarning)
{
    ITrace* cookies = Trace(L"Mozilla_Cookies");
    CDialogController& ui = *m_controller;
    TArray<TStrW> kept;
    kept.Add(TStrW(L"kept.example"));
    kept.Add(TStrW(L"gone.example"));
    ASSERT_EQ(SaveCookieWhiteList(m_controller->GetConfig(), kept), 2);
    std::vector<std::wstring> shown;
    CCookiesDetailsDriver details([&](CDlgITDDetailsCookies& dialog) {
        HWND list = dialog.GetControlWindow(CDlgITDDetailsCookies::ID_LIST_WHITELIST);
        for (int i = 0; i < int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); ++i)
            shown.push_back(ListItemText(list, i, 0));
        LVITEMW state = {};
        state.stateMask = state.state = LVIS_SELECTED | LVIS_FOCUSED;
        SendMessageW(list, LVM_SETITEMSTATE, 0, reinterpret_cast<LPARAM>(&state)); // "gone.example"
        SendMessageW(CCookiesDetailsDriver::Button(dialog.GetHandle(), Text(L"IDS_DETAILS_COOKIES_REMOVE").c_str()),
                     BM_CLICK, 0, 0);
    }, IDOK);
    EXPECT_TRUE(Run({
        [&](Dialog& dialog) {
            if (!dialog.GetList().GetItemOf(cookies))
                return false;
            ui.m_answers = {FALSE};
            ClickDetails(dialog, cookies);
            return true;
        },
        [&](Dialog& dialog) {
            if (ui.m_questions.empty())
                return false;
            EXPECT_EQ(ui.m_questions, (std::vector<std::wstring>{Text(L"IDS_ASK_COOKIE_DIALOG_WARNING")}));
            EXPECT_FALSE(details.Ran());
            ui.m_answers = {TRUE};
            ClickDetails(dialog, cookies);
            return true;
        },
        [&](Dialog&) { return details.Ran(); },
        Close(),
    }));
    EXPECT_EQ(shown, (std::vector<std::wstring>{L"gone.example", L"kept.example"}));
    TArray<TStrW> stored;
    LoadCookieWhiteList(m_controller->GetConfig(), stored);
    ASSERT_EQ(stored.GetCount(), 1);
    EXPECT_STREQ(stored[0].GetBuffer(), L"kept.example");
}

// With hand-made ticks every pick asks first; the two fixed entries tick all or none of the
// installed traces; a stored preset keeps the values of traces that are not installed; a hand
// tick forgets the preset; removing leaves nothing selected.
TEST_F(MainDialog, PresetsPickStoreAndRemove)
{
    ITrace* a = Trace(L"Explorer_A");
    ITrace* b = Trace(L"Explorer_B");
    ITrace* temp = Trace(L"Windows_TempFiles");
    ITrace* x = Trace(L"Opera_X");
    a->SetChecked(TRUE);
    CDialogController& ui = *m_controller;
    const std::wstring mine = TStrW(m_key.Path() + L"/TraceDestructor/Presets/Mine").GetBuffer();
    auto stored = [&](const wchar_t* id) {
        DWORD value = 99;
        (void)RegistryReadDWORD(HKEY_CURRENT_USER, mine.c_str(), id, value); // missing: 99
        return value;
    };
    EXPECT_TRUE(Run({
        [&](Dialog& dialog) {
            EXPECT_EQ(Selected(dialog), -1);
            EXPECT_FALSE(RemoveShown(dialog));
            // No keeps the hand-made ticks
            ui.m_answers = {FALSE};
            Pick(dialog, 0);
            EXPECT_EQ(ui.m_questions, (std::vector<std::wstring>{Text(L"IDS_TRACE_PRESET_CHANGE_WARNING")}));
            EXPECT_TRUE(a->IsChecked());
            EXPECT_FALSE(b->IsChecked());
            EXPECT_EQ(Selected(dialog), -1);
            // Yes: every installed trace, the others as they were
            ui.m_answers = {TRUE};
            Pick(dialog, 0);
            EXPECT_EQ(ui.m_questions.size(), 2u);
            EXPECT_TRUE(a->IsChecked() && b->IsChecked() && temp->IsChecked());
            EXPECT_FALSE(x->IsChecked());
            EXPECT_EQ(std::wstring(dialog.GetTracePreset().GetBuffer()), Text(L"IDS_TRACE_PRESET_COMPLETE"));
            EXPECT_FALSE(RemoveShown(dialog));
            // from a preset to another: no question
            Pick(dialog, 1);
            EXPECT_EQ(ui.m_questions.size(), 2u);
            EXPECT_FALSE(a->IsChecked() || b->IsChecked() || temp->IsChecked());
            EXPECT_EQ(std::wstring(dialog.GetTracePreset().GetBuffer()), Text(L"IDS_TRACE_PRESET_NONE"));

            // storing: refused names are asked again with the entry kept
            Pick(dialog, 0);
            ui.m_entries = {L"a/b", L"100%", L"", L"Mine"};
            Press(dialog, dialog.GetControlId(L"CtrlAddTracePreset", true));
            const std::wstring prompt = Text(L"IDS_TRACE_PRESET_ADD_ENTER_NAME");
            EXPECT_EQ(ui.m_inputs, (std::vector<std::wstring>{prompt + L"|", prompt + L"|a/b", prompt + L"|100%",
                                                              prompt + L"|"}));
            EXPECT_EQ(ui.m_errors, (std::vector<std::wstring>(3, Text(L"IDS_TRACE_PRESET_ADD_ENTER_NAME_INVALID"))));
            EXPECT_EQ(stored(L"Explorer_A"), 1u);
            EXPECT_EQ(stored(L"Windows_TempFiles"), 1u);
            EXPECT_EQ(stored(L"Opera_X"), 99u);
            EXPECT_EQ(Selected(dialog), 0);
            EXPECT_EQ(std::wstring(dialog.GetTracePreset().GetBuffer()), L"Mine");
            EXPECT_TRUE(RemoveShown(dialog));

            // a duplicate asks; No asks for the name again, and Yes rewrites the installed ones
            EXPECT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, mine.c_str(), L"Opera_X", 1), RESULT_SUCCESS);
            Pick(dialog, 2); // none
            ui.m_questions.clear();
            ui.m_inputs.clear();
            ui.m_entries = {L"Mine", L"Mine"};
            ui.m_answers = {FALSE, TRUE};
            Press(dialog, dialog.GetControlId(L"CtrlAddTracePreset", true));
            EXPECT_EQ(ui.m_questions,
                      (std::vector<std::wstring>(2, Text(L"IDS_TRACE_PRESET_ADD_ENTER_NAME_DUPLICATE"))));
            EXPECT_EQ(ui.m_inputs.size(), 2u);
            EXPECT_EQ(stored(L"Explorer_A"), 0u);
            EXPECT_EQ(stored(L"Opera_X"), 1u);

            // a tick by hand: Space on the selected trace
            SendMessageW(List(dialog), TVM_SELECTITEM, TVGN_CARET,
                         reinterpret_cast<LPARAM>(dialog.GetList().GetItemOf(b)));
            PressSpace(List(dialog));
            return true;
        },
        [&](Dialog& dialog) {
            if (!b->IsChecked())
                return false;
            EXPECT_TRUE(dialog.GetTracePreset().IsEmpty());
            EXPECT_FALSE(RemoveShown(dialog));
            // picking the stored preset asks again and ticks by its values
            ui.m_questions.clear();
            ui.m_answers = {TRUE};
            Pick(dialog, 0);
            EXPECT_EQ(ui.m_questions.size(), 1u);
            EXPECT_FALSE(b->IsChecked());
            EXPECT_TRUE(RemoveShown(dialog));
            // removing names the preset and leaves nothing chosen
            ui.m_questions.clear();
            ui.m_answers = {TRUE};
            Press(dialog, Dialog::ID_REMOVE_PRESET);
            EXPECT_EQ(ui.m_questions, (std::vector<std::wstring>{L"Remove the preset \"Mine\"?"}));
            HKEY key = nullptr;
            EXPECT_NE(RegOpenKeyExW(HKEY_CURRENT_USER, TStrW(mine.c_str()).Replace(L'/', L'\\'), 0, KEY_READ, &key),
                      ERROR_SUCCESS);
            EXPECT_EQ(Selected(dialog), -1);
            EXPECT_EQ(int(SendMessageW(dialog.GetControlWindow(Dialog::ID_PRESET), CB_GETCOUNT, 0, 0)), 2);
            EXPECT_TRUE(dialog.GetTracePreset().IsEmpty());
            EXPECT_FALSE(RemoveShown(dialog));
            return true;
        },
        Close(),
    }));
}

// The preview lists the executor's calls of the ticked traces and changes nothing.
TEST_F(MainDialog, PreviewListsWhatAnEraseWouldDo)
{
    Trace(L"Explorer_A")->SetChecked(TRUE);
    EXPECT_TRUE(Run({
        [&](Dialog& dialog) {
            Press(dialog, dialog.GetControlId(L"CtrlDebugTraces", true));
            HWND list = dialog.GetControlWindow(Dialog::ID_DEBUG_LIST);
            std::wstring lines;
            for (int i = 0; i < int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)); ++i)
                lines += ListItemText(list, i, 0) + L"\n";
            EXPECT_NE(lines.find(L"C:/nowhere/a.txt"), std::wstring::npos) << lines;
            return true;
        },
        Close(),
    }));
}

TEST_F(MainDialog, SecondOpeningShowsTheOpenDialog)
{
    EXPECT_TRUE(Run({
        [&](Dialog&) {
            EXPECT_EQ(m_controller->ShowMainDialog(1), RESULT_SUCCESS);
            EXPECT_EQ(m_controller->m_runs, 1);
            EXPECT_EQ(Driver::Count(), 1);
            return true;
        },
        Close(),
    }));
}

namespace {

HWND ToolBar(Dialog& dialog)
{
    return dialog.GetToolbar().IsCreated() ? dialog.GetControlWindow(dialog.GetToolbar().GetToolBarId()) : nullptr;
}

int DetectionCommand(Dialog& dialog)
{
    return dialog.CommandFromControlId(Dialog::ID_PORN_DETECTION);
}

bool DetectionButtonShown(Dialog& dialog)
{
    HWND bar = ToolBar(dialog);
    const int command = DetectionCommand(dialog);
    return bar && SendMessageW(bar, TB_COMMANDTOINDEX, WPARAM(command), 0) >= 0 &&
           SendMessageW(bar, TB_ISBUTTONHIDDEN, WPARAM(command), 0) == 0;
}

using SitesDriver = PornDetection::Testing::CSitesDriver;

SitesDriver::Step EndSites(INT_PTR code)
{
    return [code](PornDetection::CDlgPornDetectionDisplay& sites) {
        PostMessageW(sites.GetHandle(), WM_COMMAND, code, 0);
        return true;
    };
}

} // namespace

// The scan at opening: without sites, or with the detection hidden, nothing is asked and the
// button stays hidden; with sites the question comes once, and a No leaves the button that
// offers the sites later.
TEST_F(MainDialog, DetectionAtOpeningAsksOnceAndOffersTheButtonOnNo)
{
    const struct {
        bool hits;
        BOOL hidden;
        size_t questions;
        bool button;
    } cases[] = {{false, FALSE, 0, false}, {true, TRUE, 0, false}, {true, FALSE, 1, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "hits " << c.hits << ", hidden " << c.hidden);
        PlayedCache::Hits() = c.hits;
        m_controller->GetSettings().SetHidePornDetection(c.hidden);
        m_controller->m_questions.clear();
        m_controller->m_answers = {FALSE};
        EXPECT_TRUE(Run({
            [&](Dialog& dialog) {
                if (m_controller->m_questions.size() < c.questions)
                    return false; // the scan at opening has not come yet
                EXPECT_TRUE(ToolBar(dialog) != nullptr);
                EXPECT_EQ(DetectionButtonShown(dialog), c.button);
                return true;
            },
            Close(),
        }));
        EXPECT_EQ(m_controller->m_questions,
                  std::vector<std::wstring>(c.questions, Text(L"IDS_ASK_SHOW_PORN")));
        EXPECT_EQ(PlayedCache::FullScans(), 0) << "a No scans no further";
    }
}

// Yes and OK in the detected-sites dialog: after the full scan the automatic erase takes the
// browser cache alone, without a question, though another trace is ticked.
TEST_F(MainDialog, ConfirmedSitesEraseTheBrowserCache)
{
    int cacheErased = 0;
    int tempErased = 0;
    m_controller = std::make_unique<CDialogController>([&](CAllTraceApplicationGroups& groups) {
        groups.AddGroup(new CTestGroup(L"Windows", {[&] {
                                           return new CTestTrace(L"Temp", TRUE, [&](CTestTrace&) {
                                               ++tempErased;
                                               return RESULT_SUCCESS;
                                           });
                                       }}));
        groups.AddGroup(new CTestGroup(L"IExplorer", {[&] {
                                           return new CTestTrace(L"Cache", TRUE, [&](CTestTrace&) {
                                               ++cacheErased;
                                               return RESULT_SUCCESS;
                                           });
                                       }}));
    });
    ASSERT_EQ(m_controller->InitGroups(CConfig(m_key.Path())), RESULT_SUCCESS);
    m_controller->GetAllTraces()[0]->SetChecked(TRUE);
    PlayedCache::Hits() = true;
    m_controller->m_answers = {TRUE};
    SitesDriver sites({EndSites(IDOK)});
    EXPECT_TRUE(Run({
        [&](Dialog&) { return cacheErased > 0 && !CEraseDialogDriver::FindDialog(); },
        Close(),
    }));
    EXPECT_TRUE(sites.Done());
    EXPECT_EQ(m_controller->m_questions, std::vector<std::wstring>{Text(L"IDS_ASK_SHOW_PORN")});
    EXPECT_EQ(PlayedCache::FullScans(), 1);
    EXPECT_GT(cacheErased, 0);
    EXPECT_EQ(tempErased, 0) << "the user's own ticks wait for an erase the user starts";
}

// The tool-bar button asks again; closing the sites without OK erases nothing and leaves the
// button while the cache still holds the sites.
TEST_F(MainDialog, DetectionButtonAsksAgainAndCancelKeepsIt)
{
    PlayedCache::Hits() = true;
    m_controller->m_answers = {FALSE};
    SitesDriver sites({EndSites(IDCANCEL)});
    EXPECT_TRUE(Run({
        [&](Dialog& dialog) {
            if (m_controller->m_questions.size() != 1 || !DetectionButtonShown(dialog))
                return false;
            m_controller->m_answers = {TRUE};
            PostMessageW(dialog.GetHandle(), WM_COMMAND, MAKEWPARAM(DetectionCommand(dialog), BN_CLICKED),
                         reinterpret_cast<LPARAM>(ToolBar(dialog)));
            return true;
        },
        [&](Dialog& dialog) { return sites.Done() && DetectionButtonShown(dialog); },
        Close(),
    }));
    EXPECT_EQ(m_controller->m_questions, std::vector<std::wstring>(2, Text(L"IDS_ASK_SHOW_PORN")));
    EXPECT_EQ(PlayedCache::FullScans(), 1);
    EXPECT_FALSE(CEraseDialogDriver::FindDialog());
}

// A click on the button while the scan runs behind the wait dialog neither asks again nor
// starts a second scan over the same lists.
TEST_F(MainDialog, DetectionButtonWaitsForTheRunningScan)
{
    PlayedCache::Hits() = true;
    PlayedCache::Hold() = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    m_controller->m_answers = {TRUE, TRUE};
    SitesDriver sites({EndSites(IDCANCEL)});
    EXPECT_TRUE(Run({
        [&](Dialog& dialog) {
            if (PlayedCache::StartedScans() != 1)
                return false;
            PostMessageW(dialog.GetHandle(), WM_COMMAND, MAKEWPARAM(DetectionCommand(dialog), BN_CLICKED),
                         reinterpret_cast<LPARAM>(ToolBar(dialog)));
            return true;
        },
        [&](Dialog&) {
            // the click above came before this tick
            SetEvent(PlayedCache::Hold());
            return true;
        },
        [&](Dialog&) { return sites.Done(); },
        Close(),
    }));
    CloseHandle(PlayedCache::Hold());
    PlayedCache::Hold() = nullptr;
    EXPECT_EQ(m_controller->m_questions, std::vector<std::wstring>{Text(L"IDS_ASK_SHOW_PORN")});
    EXPECT_EQ(PlayedCache::StartedScans(), 1);
}
