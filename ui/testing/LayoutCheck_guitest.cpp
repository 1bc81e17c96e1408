// Tests of the layout check over a shown window with hand-placed controls: each fault the check
// knows is found on the control that has it, and the layouts that are meant (a group box round
// its controls, texts that fit, a picture behind a text) pass. A label drawn with GDI+ is
// measured as it is drawn.
#include "ui/controls/GdiplusImageButtonCtrl.h"
#include "ui/controls/GdiplusLabelCtrl.h"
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
        // a window of the product has its own icon
        SendMessageW(m_window, WM_SETICON, ICON_SMALL, LPARAM(LoadIconW(nullptr, IDI_INFORMATION)));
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

CLayoutAllowance Extended()
{
    CLayoutAllowance allowance;
    allowance.m_extended = true;
    return allowance;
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
    // cut, and scrolled sideways to be read
    faults = CheckLayout(window.Get(), Extended());
    ASSERT_EQ(faults.size(), 2u) << Narrow(JoinLayoutFaults(faults));
    EXPECT_NE(faults[0].find(L"Password manager settings"), std::wstring::npos);
    EXPECT_NE(faults[1].find(L"horizontal scroll bar"), std::wstring::npos);
}

namespace {

HFONT GuiFont()
{
    return static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT));
}

int WidthOf(HWND window, const wchar_t* text)
{
    HDC dc = GetDC(window);
    HGDIOBJ old = SelectObject(dc, GuiFont());
    SIZE size = {};
    GetTextExtentPoint32W(dc, text, int(wcslen(text)), &size);
    SelectObject(dc, old);
    ReleaseDC(window, dc);
    return size.cx;
}

void InitCommonClasses()
{
    INITCOMMONCONTROLSEX classes = {sizeof(classes), ICC_TREEVIEW_CLASSES | ICC_LISTVIEW_CLASSES | ICC_BAR_CLASSES};
    InitCommonControlsEx(&classes);
}

bool AnyFaultSays(const std::vector<std::wstring>& faults, const wchar_t* words)
{
    for (const std::wstring& fault : faults)
        if (fault.find(words) != std::wstring::npos)
            return true;
    return false;
}

} // namespace

// A push button whose text fits inside its frame but runs up to its edge ("Verschluesselt
// senden" on a button just wide enough) touches it; with a few pixels either side it fits.
TEST(LayoutCheck, ButtonTextTouchingTheEdge)
{
    const wchar_t text[] = L"Verschluesselt senden";
    CLayoutWindow window({{L"BUTTON", text, BS_PUSHBUTTON, {10, 10, 200, 35}}});
    HWND button = GetDlgItem(window.Get(), 1);
    const int textWidth = WidthOf(button, text);
    for (const auto& row : {std::make_pair(textWidth + 2 * 3 + 2, true), std::make_pair(textWidth + 2 * 8, false)}) {
        SetWindowPos(button, nullptr, 0, 0, row.first, 25, SWP_NOMOVE | SWP_NOZORDER);
        std::vector<std::wstring> faults = CheckLayout(window.Get(), Extended());
        EXPECT_EQ(FaultyIds(faults), row.second ? std::vector<int>{1} : std::vector<int>{})
            << row.first << " " << Narrow(JoinLayoutFaults(faults));
    }
}

// A list's column title cut by its column ("Total s..."), and a list or tree that needs a
// horizontal scroll bar for its own labels.
TEST(LayoutCheck, ListHeadersAndSidewaysScrolling)
{
    InitCommonClasses();
    CLayoutWindow window({{WC_LISTVIEWW, L"", WS_BORDER | LVS_REPORT, {10, 10, 290, 90}},
                          {WC_TREEVIEWW, L"", WS_BORDER, {10, 100, 290, 190}}});
    HWND list = GetDlgItem(window.Get(), 1), tree = GetDlgItem(window.Get(), 2);
    SendMessageW(list, WM_SETFONT, WPARAM(GuiFont()), TRUE);
    SendMessageW(tree, WM_SETFONT, WPARAM(GuiFont()), TRUE);
    const wchar_t* const titles[] = {L"Drive", L"Total size", L"Free space"};
    for (int i = 0; i < 3; ++i) {
        LVCOLUMNW column = {};
        column.mask = LVCF_TEXT | LVCF_WIDTH;
        column.pszText = const_cast<wchar_t*>(titles[i]);
        column.cx = 80;
        SendMessageW(list, LVM_INSERTCOLUMNW, WPARAM(i), LPARAM(&column));
    }
    TVINSERTSTRUCTW insert = {};
    insert.hInsertAfter = TVI_LAST;
    insert.item.mask = TVIF_TEXT;
    insert.item.pszText = const_cast<wchar_t*>(L"Settings");
    SendMessageW(tree, TVM_INSERTITEMW, 0, LPARAM(&insert));
    PumpPending();
    std::vector<std::wstring> faults = CheckLayout(window.Get(), Extended());
    EXPECT_TRUE(faults.empty()) << Narrow(JoinLayoutFaults(faults));

    // the columns narrowed until the titles are cut
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, 40);
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, 40);
    faults = CheckLayout(window.Get(), Extended());
    EXPECT_EQ(FaultyIds(faults), (std::vector<int>{1, 1})) << Narrow(JoinLayoutFaults(faults));
    EXPECT_TRUE(AnyFaultSays(faults, L"\"Total size\"")) << Narrow(JoinLayoutFaults(faults));
    EXPECT_TRUE(AnyFaultSays(faults, L"\"Free space\"")) << Narrow(JoinLayoutFaults(faults));

    // columns wider than the list, a tree label wider than the tree: each scrolls sideways
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 1, 200);
    SendMessageW(list, LVM_SETCOLUMNWIDTH, 2, 200);
    insert.item.pszText = const_cast<wchar_t*>(L"E-Mail-Verschluesselung und Ueberschreibverfahren der Dateien");
    SendMessageW(tree, TVM_INSERTITEMW, 0, LPARAM(&insert));
    PumpPending();
    faults = CheckLayout(window.Get(), Extended());
    EXPECT_TRUE(AnyFaultSays(faults, L"syslistview32 1 \"\": needs a horizontal scroll bar"))
        << Narrow(JoinLayoutFaults(faults));
    EXPECT_TRUE(AnyFaultSays(faults, L"systreeview32 2 \"\": needs a horizontal scroll bar"))
        << Narrow(JoinLayoutFaults(faults));
}

// A window with a title bar and no icon of its own (Wine draws its default one), and a tool bar
// button whose picture is missing.
TEST(LayoutCheck, MissingIconsAndPictures)
{
    InitCommonClasses();
    CLayoutWindow window({{TOOLBARCLASSNAMEW, L"", CCS_NORESIZE | CCS_NOPARENTALIGN, {10, 10, 290, 50}}});
    HWND toolbar = GetDlgItem(window.Get(), 1);
    SendMessageW(toolbar, TB_BUTTONSTRUCTSIZE, sizeof(TBBUTTON), 0);
    TBBUTTON buttons[2] = {};
    buttons[0].iBitmap = 0;
    buttons[0].idCommand = 100;
    buttons[0].fsState = TBSTATE_ENABLED;
    buttons[1].iBitmap = 1;
    buttons[1].idCommand = 101;
    buttons[1].fsState = TBSTATE_ENABLED;
    SendMessageW(toolbar, TB_ADDBUTTONSW, 2, LPARAM(buttons));
    HIMAGELIST images = ImageList_Create(16, 16, ILC_COLOR32 | ILC_MASK, 1, 1);
    ImageList_AddIcon(images, LoadIconW(nullptr, IDI_WARNING));
    SendMessageW(toolbar, TB_SETIMAGELIST, 0, LPARAM(images));
    // one picture for two buttons: the second has none
    std::vector<std::wstring> faults = CheckLayout(window.Get(), Extended());
    EXPECT_EQ(FaultyIds(faults), std::vector<int>{1}) << Narrow(JoinLayoutFaults(faults));
    EXPECT_TRUE(AnyFaultSays(faults, L"command 101")) << Narrow(JoinLayoutFaults(faults));
    ImageList_AddIcon(images, LoadIconW(nullptr, IDI_ERROR));
    faults = CheckLayout(window.Get(), Extended());
    EXPECT_TRUE(faults.empty()) << Narrow(JoinLayoutFaults(faults));
    // the window's icon taken away
    SendMessageW(window.Get(), WM_SETICON, ICON_SMALL, 0);
    faults = CheckLayout(window.Get(), Extended());
    ASSERT_EQ(faults.size(), 1u) << Narrow(JoinLayoutFaults(faults));
    EXPECT_TRUE(AnyFaultSays(faults, L"without an icon")) << Narrow(JoinLayoutFaults(faults));
    SendMessageW(toolbar, TB_SETIMAGELIST, 0, 0);
    ImageList_Destroy(images);
}

// In a German window, a text of the English table where the German one has its own: the title
// built from an English name, a button's text; a text both tables share is no fault.
TEST(LayoutCheck, UntranslatedTexts)
{
    const std::vector<CTranslation> translations = {
        {L"Secure Surfing", L"Sicheres Surfen"}, {L"Close", L"Schlie\u00dfen"}, {L"OK", L"OK"}};
    CLayoutWindow window({{L"BUTTON", L"Close", BS_PUSHBUTTON, {10, 10, 100, 35}},
                          {L"BUTTON", L"OK", BS_PUSHBUTTON, {110, 10, 200, 35}},
                          {L"STATIC", L"Sicheres Surfen", SS_LEFT, {10, 50, 200, 70}}});
    SetWindowTextW(window.Get(), L"Tavrix Secure Surfing");
    std::vector<std::wstring> faults = CheckTranslated(window.Get(), translations);
    EXPECT_EQ(FaultyIds(faults), (std::vector<int>{0, 1})) << Narrow(JoinLayoutFaults(faults));
    SetWindowTextW(window.Get(), L"Tavrix Sicheres Surfen");
    SetWindowTextW(GetDlgItem(window.Get(), 1), L"Schlie\u00dfen");
    faults = CheckTranslated(window.Get(), translations);
    EXPECT_TRUE(faults.empty()) << Narrow(JoinLayoutFaults(faults));
}

// A label the product draws itself with GDI+ is no static to the system: the check measures it
// as it is drawn, at the size its picture is rendered at, so that a wrapped last line that falls
// below the label ("... installs it for you." losing "for you.") or a word wider than the label
// is found; a label as high as its lines passes.
TEST(LayoutCheck, DrawnLabelCutByItsRectangle)
{
    CGdiplusSession gdiplus;
    const wchar_t text[] = L"When there is a newer version, the wizard downloads and installs it for you.";
    CLayoutWindow window({});
    HFONT font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    Velmorak::Zuli::CGdiplusLabelCtrl label;
    RECT r = {10, 10, 210, 110};
    ASSERT_TRUE(label.CreateAndTag(window.Get(), &r, text));
    SendMessageW(label, WM_SETFONT, WPARAM(font), 0);
    HDC dc = GetDC(label);
    const SIZE needed = Velmorak::Zuli::MeasureLabelText(dc, font, text, 200, label.GetSupersampling(),
                                                         Velmorak::Zuli::LABEL_PLAIN);
    ReleaseDC(label, dc);
    ASSERT_GT(needed.cy, 20) << "the text wraps into several lines";
    const struct {
        const char* name;
        int width, height;
        bool cut;
    } rows[] = {
        {"as high as its lines", 200, int(needed.cy), false},
        {"the last line below the label", 200, int(needed.cy) - 8, true},
        {"a single line's height", 200, 16, true},
        {"narrower than its longest word", 30, 180, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        SetWindowPos(label, nullptr, 0, 0, row.width, row.height, SWP_NOMOVE | SWP_NOZORDER);
        std::vector<std::wstring> faults = CheckLayout(window.Get());
        EXPECT_EQ(faults.size(), row.cut ? 1u : 0u) << Narrow(JoinLayoutFaults(faults));
        if (row.cut && !faults.empty())
            EXPECT_NE(faults[0].find(L"the text needs"), std::wstring::npos) << Narrow(faults[0]);
    }
    DestroyWindow(label);
    DeleteObject(font);
}

// An image button draws its text within its margins (the secure surfing switch keeps room for
// its light at the left): a text that fits the button but not the room its margins leave runs
// into the picture's edge, and is found.
TEST(LayoutCheck, ImageButtonTextWithinItsMargins)
{
    CGdiplusSession gdiplus;
    const wchar_t text[] = L"Start anonymous surfing";
    CLayoutWindow window({});
    HFONT font = CreateFontW(-13, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    Velmorak::Zuli::TGdiplusImageButtonCtrl<> button;
    RECT r = {10, 10, 10, 10};
    ASSERT_TRUE(button.CreateAndTag(window.Get(), &r, text));
    SendMessageW(button, WM_SETFONT, WPARAM(font), 0);
    HDC dc = GetDC(button);
    const SIZE needed = Velmorak::Zuli::MeasureLabelText(dc, font, text, 1000, button.GetSupersampling(),
                                                         Velmorak::Zuli::LABEL_PLAIN);
    ReleaseDC(button, dc);
    ASSERT_GT(needed.cx, 40);
    const int width = int(needed.cx) + 10, height = int(needed.cy) + 20;
    SetWindowPos(button, nullptr, 0, 0, width, height, SWP_NOMOVE | SWP_NOZORDER);
    const struct {
        const char* name;
        RECT margins;
        bool cut;
    } rows[] = {
        {"no margins", {0, 0, 0, 0}, false},
        {"margins the text still fits in", {4, 8, 4, 8}, false},
        {"a left margin for the light", {34, 8, 0, 8}, true},
        {"top and bottom margins higher than the room", {0, 12, 0, 12}, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        button.SetTextMargins(row.margins);
        std::vector<std::wstring> faults = CheckLayout(window.Get());
        EXPECT_EQ(faults.size(), row.cut ? 1u : 0u) << Narrow(JoinLayoutFaults(faults));
    }
    DestroyWindow(button);
    DeleteObject(font);
}
