// Tests of the control elements: the control each one creates with its own attributes, the
// shared attributes, list columns, label fitting and the events each element binds.
#include "ui/form/ControlHandler.h"
#include "ui/controls/GdiplusImageButtonCtrl.h"
#include "ui/xmldialog/XmlControlsPicture.h"
#include "ui/testing/XmlTestHost.h"
#include <commctrl.h>
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::TestXml;

namespace {

class XmlControls : public testing::Test {
protected:
    CXmlTestEnvironment m_environment;
};

std::wstring SystemClass(HWND window)
{
    const auto* name = static_cast<const wchar_t*>(GetPropW(window, Zuli::PROP_WNDCLASS));
    return name ? name : L"";
}

LONG_PTR Style(HWND window)
{
    return GetWindowLongPtrW(window, GWL_STYLE);
}

struct CControlCase {
    const char* what;
    const wchar_t* element;  // named "X"
    const wchar_t* systemClass;
    bool (*check)(HWND window);
};

const CControlCase kControls[] = {
    {"a plain label", L"<label name=\"X\">Text</label>", L"STATIC", nullptr},
    {"a label that is not antialiased", L"<label name=\"X\" antialiased=\"false\">Text</label>", L"STATIC", nullptr},
    {"a checked check box", L"<checkbox name=\"X\" checked=\"1\">c</checkbox>", L"BUTTON",
     [](HWND w) { return SendMessageW(w, BM_GETCHECK, 0, 0) == BST_CHECKED; }},
    {"an unchecked radio button", L"<radiobutton name=\"X\" checked=\"false\">r</radiobutton>", L"BUTTON",
     [](HWND w) { return SendMessageW(w, BM_GETCHECK, 0, 0) == BST_UNCHECKED && (Style(w) & BS_TYPEMASK) == BS_AUTORADIOBUTTON; }},
    {"a push button", L"<button name=\"X\" hoverimage=\"BMP_NONE\">b</button>", L"BUTTON",
     [](HWND w) { return (Style(w) & BS_TYPEMASK) == BS_PUSHBUTTON || (Style(w) & BS_TYPEMASK) == BS_DEFPUSHBUTTON; }},
    {"a multi-line edit", L"<edit name=\"X\" style=\"multiline\">e</edit>", L"EDIT",
     [](HWND w) { return (Style(w) & ES_MULTILINE) != 0; }},
    {"an unknown edit style is a plain edit", L"<editbox name=\"X\" style=\"fancy\">e</editbox>", L"EDIT",
     [](HWND w) { return (Style(w) & (ES_MULTILINE | ES_READONLY | ES_PASSWORD)) == 0; }},
    {"a read-only edit", L"<edit name=\"X\" style=\"readonly\"/>", L"EDIT",
     [](HWND w) { return (Style(w) & ES_READONLY) != 0; }},
    {"a password box", L"<passwordbox name=\"X\"/>", L"EDIT", [](HWND w) { return SendMessageW(w, EM_GETPASSWORDCHAR, 0, 0) != 0; }},
    {"an editable combo box with its first option selected",
     L"<combobox name=\"X\" style=\"editable\"><option value=\"a\"/><option value=\"b\"/><x value=\"no\"/><option value=\"c\"/></combobox>",
     L"COMBOBOX",
     [](HWND w) {
         return (Style(w) & 3) == CBS_DROPDOWN && SendMessageW(w, CB_GETCOUNT, 0, 0) == 3 && SendMessageW(w, CB_GETCURSEL, 0, 0) == 0;
     }},
    {"a combo box without options selects nothing", L"<combobox name=\"X\"/>", L"COMBOBOX",
     [](HWND w) { return (Style(w) & 3) == CBS_DROPDOWNLIST && SendMessageW(w, CB_GETCURSEL, 0, 0) == CB_ERR; }},
    {"a progress bar from 0 to 100 without max", L"<progressbar name=\"X\" min=\"0\"/>", PROGRESS_CLASSW,
     [](HWND w) {
         PBRANGE range = {};
         SendMessageW(w, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
         return range.iLow == 0 && range.iHigh == 100;
     }},
    {"a progress bar with its range", L"<progressbar name=\"X\" min=\"5\" max=\"7\"/>", PROGRESS_CLASSW,
     [](HWND w) {
         PBRANGE range = {};
         SendMessageW(w, PBM_GETRANGE, FALSE, reinterpret_cast<LPARAM>(&range));
         return range.iLow == 5 && range.iHigh == 7;
     }},
    {"a report list", L"<list name=\"X\" style=\"plain\"/>", WC_LISTVIEWW, nullptr},
    {"a separator", L"<separator name=\"X\">More</separator>", L"STATIC", nullptr},
};

} // namespace

TEST_F(XmlControls, EachElementCreatesItsControl)
{
    for (const CControlCase& c : kControls) {
        SCOPED_TRACE(c.what);
        CTestHost host(InDialogBody(c.element).c_str());
        ASSERT_TRUE(host.Open());
        host.LoadAndBuild(host);
        HWND window = host.WindowOf(L"X");
        ASSERT_NE(nullptr, window);
        EXPECT_EQ(c.systemClass, SystemClass(window));
        if (c.check) {
            EXPECT_TRUE(c.check(window));
        }
    }
}

// The drawn controls, by the form operations and arguments the elements ask for.
TEST_F(XmlControls, DrawnControlsAndTheirAttributes)
{
    struct Case {
        const char* what;
        const wchar_t* element;
        std::vector<std::wstring> operations;
    } cases[] = {
        {"an antialiased label with its alignment", L"<label name=\"X\" antialiased=\"Yes\" textalign=\"center\">Text</label>",
         {L"AddGdiplusLabel 'Text' 1 2"}},
        {"an antialiased label aligned left by default", L"<label name=\"X\" antialiased=\"t\" textalign=\"middle\">T</label>",
         {L"AddGdiplusLabel 'T' 1 1"}},
        {"a transparent button", L"<button name=\"X\" style=\"transparent\">b</button>", {L"AddButton 'b' 0 0"}},
        {"a multi-line button", L"<button name=\"X\" style=\"multiline\">b</button>", {L"AddButton 'b' 0 9216"}},
        {"a suite button", L"<button name=\"X\" style=\"suite\">b</button>", {L"AddButton 'b' 3 0"}},
        {"colours as COLORREF, the hover colour first",
         L"<hyperlink name=\"X\" color=\"#FF0000\" hovercolor=\"#00ff80\">x</hyperlink>",
         {L"AddHyperlink 'x'", L"SetButtonHoverColor 80ff00", L"SetLabelColor 0000ff", L"SetButtonTextColor 0000ff"}},
        {"colours without '#' are ignored", L"<label name=\"X\" antialiased=\"1\" color=\"FF0000\">x</label>",
         {L"AddGdiplusLabel 'x' 1 1"}},
        {"a wait bar", L"<waitbar name=\"X\"/>", {L"AddWaitBar"}},
        {"an image with an unknown picture", L"<image name=\"X\" source=\"PNG_X\"/>", {L"AddImageFromObject 0"}},
        {"an image button with the defaults", L"<button name=\"X\" image=\"BMP_MISSING\" clickimage=\"BMP_MISSING\"/>",
         {L"AddImageButton 000", L"SetImageButtonMargins 0,0,0,0", L"SetImageButtonTextAlign 1", L"SetImageButtonImageAlign 2 2"}},
        {"an image button with every attribute",
         L"<button name=\"X\" image=\"IDI_MISSING\" hoverimage=\"BMP_MISSING\" overlayimage=\"IDI_MISSING\" overlaywidth=\"16\" "
         L"overlayheight=\"16\" leftmargin=\"4\" topmargin=\"2\" rightmargin=\"5\" bottommargin=\"3\" textalign=\"right\" "
         L"imagewidth=\"24\" imageheight=\"20\" imagealign=\"left\" imagevalign=\"bottom\">Pic</button>",
         {L"AddImageButton 000", L"SetImage 3", L"SetImageButtonMargins 4,2,5,3", L"SetImageButtonOverlaySize 0,0,16,16",
          L"SetImageButtonTextAlign 3", L"SetImageButtonRect 0,0,24,20", L"SetImageButtonImageAlign 1 3"}},
        {"an image button needs both overlay sides", L"<button name=\"X\" image=\"BMP_MISSING\" overlaywidth=\"16\" imagewidth=\"3\"/>",
         {L"AddImageButton 000", L"SetImageButtonMargins 0,0,0,0", L"SetImageButtonTextAlign 1", L"SetImageButtonImageAlign 2 2"}},
        {"a tooltip expanded with the tags", L"<checkbox name=\"X\" tooltip=\"Tip <N/>\">c</checkbox>", {L"SetToolTip -1 'Tip 7'"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CTestHost host(InDialogBody(c.element).c_str());
        host.m_tags.push_back({L"N", L"7"});
        ASSERT_TRUE(host.Open());
        host.LoadAndBuild(host);
        EXPECT_TRUE(c.operations == host.m_operations);
        host.Relayout(host);
        EXPECT_EQ(c.operations.size(), host.m_operations.size()) << "relayout creates and styles nothing";
    }
}

// On an image button 'color' is the text colour and 'hovercolor' the colour of the text while
// the pointer is over it, each its own.
TEST_F(XmlControls, ImageButtonsTakeTextAndHoverColoursApart)
{
    CTestHost host(InDialogBody(L"<button name=\"P\" image=\"BMP_MISSING\" color=\"#102030\" "
                                L"hovercolor=\"#405060\">Pic</button>").c_str());
    ASSERT_TRUE(host.Open());
    host.LoadAndBuild(host);
    auto* button = dynamic_cast<Zuli::TGdiplusImageButtonCtrl<>*>(host.GetControl(host.GetControlId(L"P", true)));
    ASSERT_NE(nullptr, button);
    EXPECT_EQ(RGB(0x10, 0x20, 0x30), button->GetTextColor()) << "the pointer is not over it";
    EXPECT_TRUE(button->HasHoverTextColor());
    EXPECT_EQ(RGB(0x40, 0x50, 0x60), button->GetHoverTextColor());
}

TEST_F(XmlControls, UpDownButtonsTakeTheirFirstChildAsBuddy)
{
    CTestHost host(L"<dialog><body><updownbuttons name=\"U\" min=\"1\" max=\"9\"><edit name=\"E\" width=\"40\">1</edit>"
                   L"<edit name=\"F\"/></updownbuttons><updownbuttons name=\"Empty\"/></body></dialog>");
    ASSERT_TRUE(host.Open());
    host.LoadAndBuild(host);
    HWND spin = host.WindowOf(L"U");
    ASSERT_NE(nullptr, spin);
    EXPECT_EQ(host.WindowOf(L"E"), reinterpret_cast<HWND>(SendMessageW(spin, UDM_GETBUDDY, 0, 0)));
    EXPECT_EQ(MAKELONG(9, 1), SendMessageW(spin, UDM_GETRANGE, 0, 0));
    EXPECT_EQ(nullptr, host.WindowOf(L"Empty")) << "no buddy, no up-down control";
    EXPECT_NE(-1, host.GetControlId(L"Empty", true));
    // the buttons sit beside their buddy, also after a relayout gave the buddy its width again
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass == 0 ? "build" : "relayout");
        if (pass == 1)
            host.Relayout(host);
        RECT buttons, buddy;
        GetWindowRect(spin, &buttons);
        GetWindowRect(host.WindowOf(L"E"), &buddy);
        EXPECT_EQ(buddy.right, buttons.left);
        EXPECT_GT(buttons.right, buttons.left);
    }
}

TEST_F(XmlControls, ListColumnsShareTheClientWidth)
{
    // The first build measures the list's border, the second makes its client area 200 wide.
    int border = 0;
    for (int round = 0; round < 2; ++round) {
        std::wstring width = std::to_wstring(round == 0 ? 300 : 200 + border);
        std::wstring xml = L"<dialog><body><list name=\"L\" width=\"" + width + L"\" height=\"100\">"
                           L"<header value=\"Name\" width=\"30%\"/><header value=\"Path\"/><header value=\"Size\" width=\"50\"/>"
                           L"<item name=\"A\" value=\"first\"/><item name=\"B\" value=\"second\"/></list></body></dialog>";
        CTestHost host(xml.c_str());
        ASSERT_TRUE(host.Open(400, 200));
        host.LoadAndBuild(host);
        HWND list = host.WindowOf(L"L");
        ASSERT_NE(nullptr, list);
        RECT client = {};
        GetClientRect(list, &client);
        if (round == 0) {
            border = 300 - client.right;
            continue;
        }
        ASSERT_EQ(200, client.right);
        int expected[] = {60, 140, 50};
        for (int column = 0; column < 3; ++column)
            EXPECT_EQ(expected[column], SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0)) << column;
        ASSERT_EQ(2, SendMessageW(list, LVM_GETITEMCOUNT, 0, 0));
        wchar_t text[32] = {};
        LVITEMW item = {};
        item.iSubItem = 0;
        item.pszText = text;
        item.cchTextMax = 32;
        SendMessageW(list, LVM_GETITEMTEXTW, 1, reinterpret_cast<LPARAM>(&item));
        EXPECT_STREQ(L"second", text);
        item.mask = LVIF_PARAM;
        item.iItem = 1;
        SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        EXPECT_EQ(host.GetControlId(L"B", true), static_cast<int>(item.lParam)) << "items carry the id of their name";
    }
}

TEST_F(XmlControls, StatesAndToolTipsOfTheBuildPass)
{
    CTestHost host(L"<dialog><body><button name=\"A\" enabled=\"false\" visible=\"0\">a</button>"
                   L"<button name=\"B\" enabled=\"true\" focused=\"yes\" default=\"true\">b</button>"
                   L"<label name=\"C\" visible=\"true\" tooltip=\"Tip <N/>\">c</label></body></dialog>");
    host.m_tags.push_back({L"N", L"7"});
    ASSERT_TRUE(host.Open());
    host.LoadAndBuild(host);
    EXPECT_FALSE(IsWindowEnabled(host.WindowOf(L"A")));
    EXPECT_FALSE(IsWindowVisible(host.WindowOf(L"A")));
    EXPECT_TRUE(IsWindowEnabled(host.WindowOf(L"B")));
    EXPECT_EQ(host.WindowOf(L"B"), GetFocus());
    EXPECT_TRUE(IsWindowVisible(host.WindowOf(L"C")));
    // A relayout leaves states that code changed in the meantime alone.
    ShowWindow(host.WindowOf(L"A"), SW_SHOW);
    host.Relayout(host);
    EXPECT_TRUE(IsWindowVisible(host.WindowOf(L"A")));
}

TEST_F(XmlControls, FontsOfTheirOwnForTheControlsThatAskForThem)
{
    CTestHost host(L"<dialog><body><label name=\"A\" fontface=\"Arial\" fontsize=\"20\" bold=\"yes\">a</label>"
                   L"<label name=\"B\" fontsize=\"large\">b</label><label name=\"C\">c</label></body></dialog>");
    ASSERT_TRUE(host.Open());
    host.LoadAndBuild(host);
    LOGFONTW a = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(host.WindowOf(L"A"), WM_GETFONT, 0, 0)), sizeof(a), &a);
    EXPECT_STREQ(L"Arial", a.lfFaceName);
    EXPECT_EQ(FW_BOLD, a.lfWeight);
    HDC screen = GetDC(nullptr);
    int dpi = GetDeviceCaps(screen, LOGPIXELSY);
    ReleaseDC(nullptr, screen);
    EXPECT_EQ(-MulDiv(20, dpi, 72), a.lfHeight);
    LOGFONTW b = {};
    GetObjectW(reinterpret_cast<HFONT>(SendMessageW(host.WindowOf(L"B"), WM_GETFONT, 0, 0)), sizeof(b), &b);
    EXPECT_EQ(-MulDiv(11, dpi, 72), b.lfHeight);
    EXPECT_EQ(FW_NORMAL, b.lfWeight);
    EXPECT_EQ(GetStockObject(DEFAULT_GUI_FONT), reinterpret_cast<HGDIOBJ>(SendMessageW(host.WindowOf(L"C"), WM_GETFONT, 0, 0)));
    EXPECT_EQ(2, host.GetCreatedFontCount());
}

// Without a width a label is one line as wide as its text; with one it wraps at that width.
TEST_F(XmlControls, LabelsFitTheirText)
{
    CTestHost host(L"<dialog><body><label name=\"A\">Short</label><br/>"
                   L"<label name=\"B\" width=\"100\">A long text that does not fit into one hundred units</label>"
                   L"</body></dialog>");
    ASSERT_TRUE(host.Open(400, 300));
    host.LoadAndBuild(host);
    RECT a = host.RectOf(L"A");
    RECT b = host.RectOf(L"B");
    EXPECT_LT(a.right - a.left, 100);
    EXPECT_GT(a.right - a.left, 10);
    EXPECT_EQ(100, b.right - b.left);
    EXPECT_GT(b.bottom - b.top, 2 * (a.bottom - a.top) - 2) << "several lines";
    EXPECT_EQ(a.bottom, b.top);
}

// A fitted label shows all of its text whatever a layout unit is in pixels.
TEST_F(XmlControls, FittedLabelsHoldTheirTextAtEveryBaseUnit)
{
    const wchar_t text[] = L"Shown for English and German.";
    struct Case {
        int baseUnit;
        bool antialiased;
    } cases[] = {{7, false}, {8, false}, {10, false}, {13, false}, {7, true}, {8, true}, {10, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "base unit " << c.baseUnit << (c.antialiased ? " antialiased" : ""));
        CLayoutBaseUnitScope units(c.baseUnit);
        std::wstring xml = std::wstring(L"<dialog><body><label name=\"A\" fontsize=\"large\" antialiased=\"") +
                           (c.antialiased ? L"yes" : L"no") + L"\">" + text + L"</label></body></dialog>";
        CTestHost host(xml.c_str());
        ASSERT_TRUE(host.Open(600, 300));
        host.LoadAndBuild(host);
        HWND label = host.WindowOf(L"A");
        ASSERT_NE(nullptr, label);
        RECT client = {};
        GetClientRect(label, &client);
        // The text in the label's font, on one line.
        HFONT own = reinterpret_cast<HFONT>(SendMessageW(label, WM_GETFONT, 0, 0));
        HDC dc = GetDC(label);
        HGDIOBJ old = SelectObject(dc, own ? static_cast<HGDIOBJ>(own) : GetStockObject(DEFAULT_GUI_FONT));
        RECT measured = {};
        DrawTextW(dc, text, -1, &measured, DT_CALCRECT);
        SelectObject(dc, old);
        ReleaseDC(label, dc);
        if (!c.antialiased) {
            EXPECT_GE(client.right, measured.right);
            EXPECT_GE(client.bottom, measured.bottom);
        } else {
            EXPECT_GT(client.right, 150) << "one line";
            EXPECT_LT(client.bottom, 2 * measured.bottom) << "one line";
        }
    }
}

struct CEventCase {
    const char* what;
    const wchar_t* element;  // named "X"
    std::vector<CBoundAction> expected;  // id 0 stands for X's id
};

TEST_F(XmlControls, EventAttributesBindTheirActions)
{
    const int any = CONTROL_EVENT_ANY;
    const CEventCase cases[] = {
        {"actions of one attribute in the written order", L"<button name=\"X\" onclick=\"SyncConfigItemsTo;OnOK\"/>",
         {{0, L"SyncConfigItemsTo", BN_CLICKED, false}, {0, L"OnOK", BN_CLICKED, false}}},
        {"onany before the own events", L"<checkbox name=\"X\" onclick=\"A\" onany=\"B\"/>",
         {{0, L"B", any, false}, {0, L"B", any, true}, {0, L"A", BN_CLICKED, false}}},
        {"an element binds its own events first", L"<element name=\"X\" onany=\"B\" onselect=\"S\" onclick=\"A\"/>",
         {{0, L"A", BN_CLICKED, false}, {0, L"S", int(LVN_ITEMCHANGED), true}, {0, L"S", int(TVN_SELCHANGEDW), true},
          {0, L"B", any, false}, {0, L"B", any, true}}},
        {"edit boxes", L"<passwordbox name=\"X\" onedit=\"E\" onfocus=\"F\" onclick=\"no\"/>",
         {{0, L"E", EN_CHANGE, false}, {0, L"F", EN_SETFOCUS, false}}},
        {"combo box selection", L"<combobox name=\"X\" onselect=\"S\"/>", {{0, L"S", CBN_SELCHANGE, false}}},
        {"list events and the common ones in their order",
         L"<list name=\"X\" onselect=\"S\" oncolumnclick=\"C\" ondoubleclick=\"D\" oncontextmenu=\"M\" onkeydown=\"K\"/>",
         {{0, L"K", int(NM_KEYDOWN), true}, {0, L"K", int(LVN_KEYDOWN), true}, {0, L"M", 0x1000, true},
          {0, L"D", int(NM_DBLCLK), true}, {0, L"D", BN_DOUBLECLICKED, false}, {0, L"S", int(LVN_ITEMCHANGED), true},
          {0, L"S", int(TVN_SELCHANGEDW), true}, {0, L"C", int(LVN_COLUMNCLICK), true}}},
        {"labels read only the common events", L"<label name=\"X\" onclick=\"A\" onkeydown=\"K\">x</label>",
         {{0, L"K", int(NM_KEYDOWN), true}, {0, L"K", int(LVN_KEYDOWN), true}}},
        {"empty pieces bind nothing", L"<hyperlink name=\"X\" onclick=\";;A;\">x</hyperlink>", {{0, L"A", BN_CLICKED, false}}},
    };
    for (const CEventCase& c : cases) {
        SCOPED_TRACE(c.what);
        CTestHost host(InDialogBody(c.element).c_str());
        ASSERT_TRUE(host.Open());
        host.LoadAndBuild(host);
        int id = host.GetControlId(L"X", true);
        std::vector<CBoundAction> expected = c.expected;
        for (CBoundAction& action : expected)
            action.id = id;
        EXPECT_TRUE(expected == host.m_bound);
        host.Relayout(host);
        EXPECT_EQ(expected.size(), host.m_bound.size()) << "relayout binds nothing";
    }
}

TEST_F(XmlControls, ElementsAreCreatedByTheHostInTheActivePanel)
{
    CTestHost host(L"<dialog><body><element name=\"E\" width=\"40\" height=\"12\"/>"
                   L"<panel name=\"P\" width=\"100\" height=\"40\"><element name=\"F\"/></panel></body></dialog>");
    ASSERT_TRUE(host.Open());
    host.LoadAndBuild(host);
    EXPECT_EQ("0,0,40,12", RectText(host.RectOf(L"E")));
    EXPECT_EQ(host.GetHandle(), GetParent(host.WindowOf(L"E")));
    EXPECT_EQ(host.WindowOf(L"P"), host.m_elementParent);
    EXPECT_EQ(host.WindowOf(L"P"), GetParent(host.WindowOf(L"F")));
}

TEST_F(XmlControls, PicturesAreNamedByTheirPrefix)
{
    const wchar_t* names[] = {L"PNG_SOMETHING", L"BMP_NOT_THERE", L"IDI_NOT_THERE", L"", nullptr};
    for (const wchar_t* name : names)
        EXPECT_EQ(nullptr, LoadXmlPicture(name)) << (name ? name : L"null");
}
