// Tests of the layout check over a shown window with hand-placed controls: each fault the check
// knows is found on the control that has it, and the layouts that are meant (a group box round
// its controls, texts that fit, a picture behind a text) pass.
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak::TestWindows;

namespace {

struct CControl {
    const wchar_t* className;
    const wchar_t* text;
    DWORD style;
    RECT rect;   // left, top, right, bottom in the parent's client area
};

struct CLayoutCase {
    const char* name;
    std::vector<CControl> controls;
    // the control numbers (1 + index) the faults name, in the order found; none: it passes
    std::vector<int> faulty;
};

const DWORD CHILD = WS_CHILD | WS_VISIBLE;

// A top-level window of 300 x 200 client pixels with the controls, numbered from 1.
class CLayoutWindow {
public:
    explicit CLayoutWindow(const std::vector<CControl>& controls)
    {
        RECT r = {100, 100, 400, 300};
        AdjustWindowRect(&r, WS_OVERLAPPEDWINDOW, FALSE);
        m_window = CreateWindowExW(0, L"STATIC", L"layout", WS_OVERLAPPEDWINDOW | WS_VISIBLE, r.left, r.top,
                                   r.right - r.left, r.bottom - r.top, nullptr, nullptr, nullptr, nullptr);
        HFONT font = static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
        int id = 1;
        for (const CControl& c : controls) {
            HWND child = CreateWindowExW(0, c.className, c.text, CHILD | c.style, c.rect.left, c.rect.top,
                                         c.rect.right - c.rect.left, c.rect.bottom - c.rect.top, m_window,
                                         reinterpret_cast<HMENU>(INT_PTR(id++)), nullptr, nullptr);
            SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(font), FALSE);
        }
        PumpPending();
    }
    ~CLayoutWindow() { DestroyWindow(m_window); }
    HWND Get() const { return m_window; }

private:
    HWND m_window = nullptr;
};

std::string Narrow(const std::wstring& text)
{
    return std::string(text.begin(), text.end());
}

// The control numbers at the start of each fault ("<class> <id> ...").
std::vector<int> FaultyIds(const std::vector<std::wstring>& faults)
{
    std::vector<int> ids;
    for (const std::wstring& fault : faults) {
        size_t blank = fault.find(L' ');
        ids.push_back(blank == std::wstring::npos ? -1 : _wtoi(fault.c_str() + blank + 1));
    }
    return ids;
}

} // namespace

TEST(LayoutCheck, FindsEachFaultOnItsControl)
{
    const CLayoutCase cases[] = {
        {"texts that fit, side by side",
         {{L"STATIC", L"Name:", SS_LEFT, {10, 10, 80, 30}},
          {L"EDIT", L"text", WS_BORDER, {90, 10, 290, 32}},
          {L"BUTTON", L"OK", BS_PUSHBUTTON, {200, 160, 290, 185}},
          {L"BUTTON", L"Remember me", BS_AUTOCHECKBOX, {10, 50, 200, 70}}},
         {}},
        {"a group box round its controls, a frame behind a text",
         {{L"BUTTON", L"Options", BS_GROUPBOX, {10, 10, 290, 100}},
          {L"BUTTON", L"First", BS_AUTORADIOBUTTON, {20, 30, 150, 50}},
          {L"STATIC", L"", SS_ETCHEDFRAME, {10, 110, 290, 190}},
          {L"STATIC", L"Inside", SS_LEFT, {20, 120, 120, 140}}},
         {}},
        {"a label cut by its width: one word longer than the line",
         {{L"STATIC", L"Passwordmanagerwindow", SS_LEFT, {10, 10, 60, 60}}}, {1}},
        {"a label whose lines run below it",
         {{L"STATIC", L"One long sentence that needs several lines in this narrow label", SS_LEFT, {10, 10, 110, 30}}},
         {1}},
        {"a check box whose text runs under its right edge",
         {{L"BUTTON", L"Delete the files after encrypting them", BS_AUTOCHECKBOX, {10, 10, 120, 30}}}, {1}},
        {"a push button too narrow for its text",
         {{L"BUTTON", L"Generate password", BS_PUSHBUTTON, {10, 10, 60, 35}}}, {1}},
        {"a one-line field lower than its font",
         {{L"EDIT", L"User name", 0, {10, 10, 200, 16}}}, {1}},
        {"a control beyond the window's edge",
         {{L"BUTTON", L">", BS_PUSHBUTTON, {280, 10, 310, 35}}}, {1}},
        {"a size grip in the corner, over a button's edge and past the client area",
         {{L"BUTTON", L"Cancel", BS_PUSHBUTTON, {200, 160, 290, 185}},
          {L"SCROLLBAR", L"", SBS_SIZEGRIP, {284, 184, 302, 202}}},
         {}},
        {"a picture over part of a text",
         {{L"STATIC", L"Warning text", SS_LEFT, {30, 10, 200, 30}},
          {L"STATIC", L"", SS_GRAYRECT, {20, 5, 52, 37}}},
         {1}},
    };
    for (const CLayoutCase& row : cases) {
        SCOPED_TRACE(row.name);
        CLayoutWindow window(row.controls);
        ASSERT_NE(window.Get(), nullptr);
        std::vector<std::wstring> faults = CheckLayout(window.Get());
        EXPECT_EQ(FaultyIds(faults), row.faulty) << Narrow(JoinLayoutFaults(faults));
    }
}

TEST(LayoutCheck, AllowancesAndHiddenControlsPass)
{
    // an overlap the layout means, a text meant to be cut, a hidden control out of place
    CLayoutWindow window({{L"STATIC", L"A text that is far too long for this label", SS_LEFTNOWORDWRAP, {10, 10, 60, 30}},
                          {L"BUTTON", L"Back", BS_PUSHBUTTON, {100, 100, 180, 125}},
                          {L"BUTTON", L"Band", BS_PUSHBUTTON, {90, 90, 200, 130}},
                          {L"BUTTON", L"Away", BS_PUSHBUTTON, {400, 10, 480, 35}}});
    ShowWindow(GetDlgItem(window.Get(), 4), SW_HIDE);
    CLayoutAllowance allowance;
    allowance.m_cutText = {1};
    allowance.m_overlapping = {3};
    std::vector<std::wstring> faults = CheckLayout(window.Get(), allowance);
    EXPECT_TRUE(faults.empty()) << Narrow(JoinLayoutFaults(faults));
    // without them, the cut text and the overlap are faults
    EXPECT_EQ(FaultyIds(CheckLayout(window.Get())), (std::vector<int>{1, 2}));
}

TEST(LayoutCheck, TreeItemCutByTheTreesEdge)
{
    // a settings tree whose entry reads "Password manag"
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_TREEVIEW_CLASSES};
    InitCommonControlsEx(&classes);
    CLayoutWindow window({{WC_TREEVIEWW, L"", WS_BORDER, {10, 10, 90, 190}}});
    HWND tree = GetDlgItem(window.Get(), 1);
    SendMessageW(tree, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), TRUE);
    TVINSERTSTRUCTW insert = {};
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(L"General");
    SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
    std::vector<std::wstring> faults = CheckLayout(window.Get());
    EXPECT_TRUE(faults.empty()) << Narrow(JoinLayoutFaults(faults));
    insert.item.pszText = const_cast<wchar_t*>(L"Password manager settings");
    SendMessageW(tree, TVM_INSERTITEMW, 0, reinterpret_cast<LPARAM>(&insert));
    faults = CheckLayout(window.Get());
    ASSERT_EQ(faults.size(), 1u) << Narrow(JoinLayoutFaults(faults));
    EXPECT_NE(faults[0].find(L"Password manager settings"), std::wstring::npos);
}
