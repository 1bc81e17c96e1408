// Tests of forms with real windows: the layout of the builders, ids and their re-creation,
// event routing to handler maps, and the operations on controls. Layout units are pixels here
// (a dialog base unit of 8), so rectangles compare in plain numbers.
#include "ui/form/FormBase.h"
#include "core/placeholders/TagMap.h"
#include "core/testing/TestFolder.h"
#include "core/system/WindowsVersion.h"
#include "ui/controls/BarCtrls.h"
#include "ui/form/ControlHandler.h"
#include "ui/units/DialogUnits.h"
#include "ui/form/FormHatch.h"
#include "ui/controls/ListCtrls.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestForm.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

class CTestForm : public CControlHandlerImpl<CTestForm, TFormBase<IForm, TestWindows::CFormWindow>> {
public:
    std::vector<std::string> m_events;

    void OnFirstClick()
    {
        m_events.push_back("first " + std::to_string(GetCurrentControlId()) + "/" + std::to_string(GetCurrentCommandCode()));
        // a click inside a handler: the inner event runs with its own id and code
        SendMessageW(GetControlWindow(2), BM_CLICK, 0, 0);
        m_events.push_back("first again " + std::to_string(GetCurrentControlId()));
    }
    void OnSecondClick() { m_events.push_back("second " + std::to_string(GetCurrentControlId())); }
    void OnFake() { m_events.push_back("fake " + std::to_string(GetCurrentControlId()) + "/" + std::to_string(GetCurrentCommandCode())); }
};

class FormTest : public TestWindows::TFormFixture<CTestForm> {
};

class CEntry : public IListEntry {
public:
    CEntry(int data, const wchar_t* icon, std::vector<const wchar_t*> columns) : m_data(data), m_icon(icon), m_columns(columns) {}
    int GetData() override { return m_data; }
    TStrW GetIconSource() override { return TStrW(m_icon); }
    TStrW GetColumnText(int column) override
    {
        size_t index = column < 0 ? 0 : size_t(column);
        return index < m_columns.size() ? TStrW(m_columns[index]) : TStrW();
    }

private:
    int m_data;
    const wchar_t* m_icon;
    std::vector<const wchar_t*> m_columns;
};

TStrW ListText(HWND list, int item, int column)
{
    wchar_t buffer[64] = {};
    LVITEMW lv = {};
    lv.iSubItem = column;
    lv.pszText = buffer;
    lv.cchTextMax = 64;
    SendMessageW(list, LVM_GETITEMTEXTW, WPARAM(item), reinterpret_cast<LPARAM>(&lv));
    return TStrW(buffer);
}

} // namespace

TEST_F(FormTest, LabelsStackWithTheSpacing)
{
    m_form.AddLabel(1, L"first line");
    m_form.AddLabel(2, L"second line");
    RECT first = Rect(1), second = Rect(2);
    EXPECT_EQ(0, first.left);
    EXPECT_EQ(300, first.right) << "as wide as the cursor";
    EXPECT_EQ(first.bottom + 5, second.top);
    // without automatic layout nothing advances: both at the same place
    m_form.SetAutoLayout(FALSE);
    m_form.AddLabel(3, L"third");
    m_form.AddLabel(4, L"fourth");
    // a placed control moves when the next one is bound
    m_form.AddLabel(5, L"fifth");
    EXPECT_EQ(Rect(3).top, Rect(4).top);
    EXPECT_EQ(second.bottom + 5, Rect(4).top);
}

TEST_F(FormTest, TitledSeparatorIndentsWhatFollows)
{
    m_form.AddSeparator(1, L"Options");
    m_form.AddLabel(2, L"indented");
    RECT title = Rect(1), label = Rect(2);
    EXPECT_EQ(0, title.left);
    EXPECT_EQ(47, label.left);
    EXPECT_EQ(title.bottom + 5, label.top);
    EXPECT_EQ(47, m_form.GetLeftIndent());
    // an untitled separator: a 2-unit line across the cursor, the indent unchanged
    m_form.AddSeparator(3, nullptr);
    RECT line = Rect(3);
    EXPECT_EQ(2, line.bottom - line.top);
    EXPECT_EQ(47, line.left);
    EXPECT_EQ(300, line.right);
    EXPECT_EQ(47, m_form.GetLeftIndent());
}

TEST_F(FormTest, RowSizes)
{
    m_form.SetLayoutRect(0, 0, 200, 999);
    m_form.AddEdit(1, L"text", 1);
    EXPECT_EQ("0,0,124,23", Text(Rect(1))) << "62 percent of a 200-unit cursor";
    m_form.AddEdit(2, L"", 7);
    EXPECT_EQ(23, Rect(2).bottom - Rect(2).top) << "multi-line until the caller sizes it";
    m_form.AddPasswordBox(3, L"secret");
    HWND password = m_form.GetControlWindow(3);
    EXPECT_TRUE(GetWindowLongPtrW(password, GWL_STYLE) & ES_PASSWORD);
    EXPECT_EQ(255, int(SendMessageW(password, EM_GETLIMITTEXT, 0, 0)));
    struct {
        int kind;
        int height;
    } bars[] = {{2, 16}, {1, 23}, {0, 23}};
    int id = 10;
    for (const auto& bar : bars) {
        SCOPED_TRACE(bar.kind);
        m_form.AddProgressBarEx(id, 0, 100, bar.kind);
        m_form.AdvanceLayout(0);
        EXPECT_EQ(bar.height, Rect(id).bottom - Rect(id).top);
        // after the first advance the cursor spans the layout area again
        EXPECT_EQ(300, Rect(id).right);
        ++id;
    }
    m_form.AddProgressBar(id, 0, 10);
    m_form.AdvanceLayout(0);
    EXPECT_EQ(10, Rect(id).bottom - Rect(id).top);
}

TEST_F(FormTest, ComboBoxSelectsTheLastEqualItem)
{
    TArray<TStrW> items;
    items.Add(TStrW(L"same"));
    items.Add(TStrW(L"other"));
    items.Add(TStrW(L"same"));
    m_form.AddComboBox(1, L"same", &items, CBS_DROPDOWNLIST);
    HWND combo = m_form.GetControlWindow(1);
    EXPECT_EQ(2, int(SendMessageW(combo, CB_GETCURSEL, 0, 0)));
    EXPECT_EQ(3, int(SendMessageW(combo, CB_GETCOUNT, 0, 0)));
    m_form.AddComboBox(2, L"none", nullptr, CBS_DROPDOWNLIST);
    EXPECT_EQ(-1, int(SendMessageW(m_form.GetControlWindow(2), CB_GETCURSEL, 0, 0)));
}

TEST_F(FormTest, OkAndCancelSitInTheCornerAndLeaveTheCursor)
{
    CTagMap texts;
    texts.SetTag(L"IDS_DLG_OK", L"OK");
    texts.SetTag(L"IDS_DLG_CANCEL", L"Cancel");
    m_form.AddLabel(1, L"before");
    m_form.AddOkCancelButtons(texts);
    m_form.AddLabel(2, L"after");
    RECT cancel = {}, ok = {};
    CDlgRect::FromWindow(GetDlgItem(m_form.GetHandle(), IDCANCEL), cancel);
    CDlgRect::FromWindow(GetDlgItem(m_form.GetHandle(), IDOK), ok);
    EXPECT_EQ("215,167,290,190", Text(cancel));
    EXPECT_EQ("130,167,205,190", Text(ok));
    EXPECT_EQ(Rect(1).bottom + 5, Rect(2).top);
    EXPECT_FALSE(GetPropW(GetDlgItem(m_form.GetHandle(), IDOK), PROP_CTRLID)) << "no control id";
}

TEST_F(FormTest, TrackBarPositionsArePercentOf16384)
{
    m_form.AddTrackBar(1, 50.0f, 2, L"low", 3, L"high", 4, L"middle");
    HWND bar = m_form.GetControlWindow(1);
    EXPECT_EQ(8191, int(SendMessageW(bar, TBM_GETPOS, 0, 0)));
    EXPECT_EQ(16384, int(SendMessageW(bar, TBM_GETRANGEMAX, 0, 0)));
    m_form.SetProgress(1, 50.0);
    EXPECT_DOUBLE_EQ(49.993896484375, m_form.GetProgress(1));
    m_form.SetProgress(1, 100.0);
    EXPECT_EQ(16383, int(SendMessageW(bar, TBM_GETPOS, 0, 0)));
    // the bar runs between the labels and they are centred on it
    RECT left = Rect(2), right = Rect(3), track = Rect(1);
    EXPECT_EQ(left.right + 5, track.left);
    EXPECT_EQ(right.left - 5, track.right);
    EXPECT_EQ(300, right.right);
    EXPECT_EQ((track.top + track.bottom) / 2 - (left.bottom - left.top) / 2, left.top);
    EXPECT_GT(Rect(4).top, track.bottom);
}

// Where a layout unit is not a whole number of pixels, the ways from pixels to units and back
// round down: the track bar's labels, centred on the bar, still hold their texts, and a one-line
// field a line of its font, also of a font larger than the rows were chosen for (the product's
// dialog font of 11 points).
TEST_F(FormTest, TrackBarLabelsAndFieldsHoldTheirTextsAtUnevenBaseUnits)
{
    HFONT large = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    for (HFONT font : {static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)), large})
        for (int baseUnit : {6, 7, 8, 9, 10}) {
            SCOPED_TRACE(std::to_string(baseUnit) + (font == large ? " large" : ""));
            DestroyWindow(m_form.GetHandle());
            CLayoutBaseUnitScope units(baseUnit);
            Create();
            m_form.BeginForm(font);
            m_form.AddTrackBar(1, 50.0f, 2, L"2 MiB", 3, L"31.000 MiB", 4, L"Gr\x00f6\x00dfe: 50 %");
            m_form.AddPasswordBox(5, L"secret");
            const std::vector<std::wstring> faults = TestWindows::CheckLayout(m_form.GetHandle());
            std::string text;
            for (wchar_t c : TestWindows::JoinLayoutFaults(faults))
                text += c < 128 ? char(c) : '?';
            EXPECT_TRUE(faults.empty()) << text;
        }
    DestroyWindow(m_form.GetHandle());
    DeleteObject(large);
}

// A label in another font than the dialog's is drawn with GDI+, its picture rendered at four
// times its size: fitted at every width of a page, each such label holds all its lines as the
// layout check measures them drawn (the welcome texts of the update and portable safe wizards).
TEST_F(FormTest, DrawnLabelsHoldTheirLastLineAtEveryWidth)
{
    HFONT large = CreateFontW(-15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    const wchar_t* const texts[] = {
        L"This wizard looks on the Internet for a newer version of Tavrix 8.1.9. When there is one, it "
        L"downloads and installs it for you.",
        L"Ein portabler Safe reist mit Ihnen: auf CD, DVD oder einem Wechsellaufwerk, zusammen mit einem kleinen "
        L"Programm, das ihn auf jedem Computer \u00f6ffnet. Dieser Assistent erstellt den Safe, l\u00e4sst Sie ihn "
        L"f\u00fcllen und bereitet das Medium vor.",
    };
    std::string text;
    for (const wchar_t* shown : texts)
        for (int width = 200; width <= 300; width += 2) {
            DestroyWindow(m_form.GetHandle());
            Create();
            m_form.SetLayoutRect(0, 0, width, 999);
            m_form.SetCurrentFont(large);
            m_form.AddLabel(1, shown);
            for (wchar_t c : TestWindows::JoinLayoutFaults(TestWindows::CheckLayout(m_form.GetHandle())))
                text += c < 128 ? char(c) : '?';
        }
    EXPECT_EQ(text, "");
    DestroyWindow(m_form.GetHandle());
    DeleteObject(large);
}

TEST_F(FormTest, OneToolTipIdGivesOneControlWithTwoTools)
{
    m_form.AddLabel(1, L"one");
    m_form.AddLabel(2, L"two");
    int before = m_form.GetControlCount();
    m_form.SetToolTip(1, 50, L"first tip");
    m_form.SetToolTip(2, 50, L"second tip");
    EXPECT_EQ(before + 1, m_form.GetControlCount());
    HWND tip = m_form.GetControlWindow(50);
    ASSERT_NE(nullptr, tip);
    EXPECT_EQ(2, int(SendMessageW(tip, TTM_GETTOOLCOUNT, 0, 0)));
    EXPECT_EQ(tip, GetPropW(m_form.GetControlWindow(2), PROP_TOOLTIPCTRL));
    m_form.SetControlToolTip(2, L"changed");
    wchar_t text[64] = {};
    TOOLINFOW tool = {};
    tool.cbSize = TTTOOLINFOW_V2_SIZE;
    tool.hwnd = m_form.GetControlWindow(2);
    tool.uId = reinterpret_cast<UINT_PTR>(tool.hwnd);
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 64, reinterpret_cast<LPARAM>(&tool));
    EXPECT_STREQ(L"changed", text);
    // without a target nothing is created
    m_form.SetToolTip(99, 51, L"none");
    EXPECT_FALSE(m_form.HasControl(51));
}

TEST_F(FormTest, IdsStartAgainAfterRecreation)
{
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(0x8000, m_form.AllocateControlId());
        m_form.AddLabel(7, L"label");
        HWND label = m_form.GetControlWindow(7);
        EXPECT_EQ(0x8100, GetDlgCtrlID(label));
        EXPECT_EQ(8, int(reinterpret_cast<INT_PTR>(GetPropW(label, PROP_CTRLID))));
        EXPECT_EQ(m_form.GetHandle(), m_form.GetControlWindow(-1));
        DestroyWindow(m_form.GetHandle());
        EXPECT_EQ(0, m_form.GetControlCount());
        Create();
    }
}

TEST_F(FormTest, AttachedWindowsOutsideTheRangeGetNewIds)
{
    struct {
        int windowId;
        int expected;
    } rows[] = {{0x8100, 0x8100}, {0x82FF, 0x8100}, {0x0042, 0x8101}};
    int id = 1;
    for (const auto& row : rows) {
        SCOPED_TRACE(row.windowId);
        HWND child = CreateWindowExW(0, L"STATIC", L"x", WS_CHILD | WS_VISIBLE, 0, 0, 20, 20, m_form.GetHandle(),
                                     reinterpret_cast<HMENU>(INT_PTR(row.windowId)), nullptr, nullptr);
        m_form.AttachControl(id, child);
        EXPECT_EQ(row.expected, GetDlgCtrlID(child));
        EXPECT_EQ(child, m_form.GetControlWindow(id));
        ++id;
    }
}

TEST_F(FormTest, DuplicateIdsFindTheFirstAndRemoveOnlyIt)
{
    m_form.AddLabel(5, L"first");
    m_form.AddLabel(5, L"second");
    HWND first = m_form.GetControlWindow(5);
    m_form.RemoveControl(5);
    EXPECT_FALSE(IsWindow(first));
    ASSERT_TRUE(m_form.HasControl(5));
    EXPECT_NE(first, m_form.GetControlWindow(5));
    m_form.AddWindowlessControl(9);
    m_form.RemoveControl(9);
    m_form.RemoveControl(77);  // no control: nothing happens
    EXPECT_TRUE(m_form.HasControl(5));
}

TEST_F(FormTest, EventsReachTheHandlers)
{
    m_form.AddCheckBox(1, L"one", FALSE);
    m_form.AddCheckBox(2, L"two", FALSE);
    m_form.AddHandler(1, &CTestForm::OnFirstClick, BN_CLICKED);
    m_form.AddHandler(2, &CTestForm::OnSecondClick, BN_CLICKED);
    m_form.AddHandler(2, &CTestForm::OnSecondClick, BN_CLICKED);
    SendMessageW(m_form.GetControlWindow(1), BM_CLICK, 0, 0);
    std::vector<std::string> expected = {"first 1/0", "second 2", "first again 1"};
    EXPECT_EQ(expected, m_form.m_events);
    EXPECT_EQ(1, m_form.GetCheck(1));
    EXPECT_EQ(1, m_form.GetCheck(2));

    // a window-less control's event comes back through "UWM_FAKECOMMAND"
    m_form.m_events.clear();
    m_form.AddWindowlessControl(40);
    m_form.AddHandler(40, &CTestForm::OnFake);
    m_form.PostControlCommand(40, 0x12345);
    MSG msg;
    ASSERT_TRUE(PeekMessageW(&msg, m_form.GetHandle(), 0, 0, PM_NOREMOVE));
    EXPECT_EQ(RegisterWindowMessageW(L"UWM_FAKECOMMAND"), msg.message);
    TestWindows::PumpPending();
    expected = {"fake 40/9029"};
    EXPECT_EQ(expected, m_form.m_events);
}

TEST_F(FormTest, ControlsInsideAPanelReachTheFormsHandlers)
{
    m_form.AddPanel(30);
    m_form.SetActivePanel(30);
    m_form.AddCheckBox(1, L"inside", FALSE);
    m_form.SetActivePanel(-1);
    m_form.AddHandler(1, &CTestForm::OnSecondClick, BN_CLICKED);
    HWND box = m_form.GetControlWindow(1);
    ASSERT_NE(nullptr, box);
    ASSERT_EQ(m_form.GetControlWindow(30), GetParent(box));
    SendMessageW(box, BM_CLICK, 0, 0);
    EXPECT_EQ(std::vector<std::string>{"second 1"}, m_form.m_events);
    EXPECT_EQ(1, m_form.GetCheck(1));
}

TEST_F(FormTest, PasswordCharacterFollowsTheWindowsVersion)
{
    struct {
        int code;
        wchar_t mask;
    } rows[] = {{WINVER_CODE_2000, L'*'}, {WINVER_CODE_XP_HOME, 0x25CF}, {WINVER_CODE_XP_PRO, 0x25CF},
                {WINVER_CODE_2003, 0x25CF}, {WINVER_CODE_VISTA, L'*'}, {WINVER_CODE_98, L'*'}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.code);
        EXPECT_EQ(row.mask, PasswordCharForVersion(row.code));
    }
    m_form.AddPasswordBox(1, L"secret");
    EXPECT_FALSE(m_form.IsPasswordVisible(1));
    m_form.SetPasswordVisible(1, TRUE);
    EXPECT_TRUE(m_form.IsPasswordVisible(1));
    m_form.SetPasswordVisible(1, FALSE);
    EXPECT_EQ(PasswordCharForVersion(GetWindowsVersion()),
              wchar_t(SendMessageW(m_form.GetControlWindow(1), EM_GETPASSWORDCHAR, 0, 0)));
}

TEST_F(FormTest, FillListViewStopsAtTheFirstEmptyColumn)
{
    CTestFolder folder;
    ASSERT_TRUE(folder.MakeFolder(L"sub"));
    ASSERT_TRUE(folder.WriteFile(L"a.txt", "a", 1));
    m_form.AddListControl(1, 0);
    TArray<TStrW> titles;
    titles.Add(TStrW(L"A"));
    titles.Add(TStrW(L"B"));
    titles.Add(TStrW(L"C"));
    CDataValues widths;
    widths.Add(50);
    widths.Add(-1);
    m_form.SetListColumns(1, titles, widths);
    HWND list = m_form.GetControlWindow(1);
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    EXPECT_EQ(2, int(SendMessageW(header, HDM_GETITEMCOUNT, 0, 0))) << "three titles, two widths";

    TStrW sub = folder / L"sub", file = folder / L"a.txt";
    CEntry first(11, sub, {L"one", L"b", L"", L"d"});
    CEntry second(22, file, {L"two"});
    CEntry third(33, L"", {L"three"});
    CListEntries entries;
    entries.Add(&first);
    entries.Add(&second);
    entries.Add(&third);
    (void)m_form.FillListView(1, &entries, FALSE);  // the rows are counted below
    ASSERT_EQ(3, int(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0)));
    EXPECT_STREQ(L"b", ListText(list, 0, 1));
    EXPECT_STREQ(L"", ListText(list, 0, 3)) << "column 3 after the empty column 2";
    const TArray<TStrW>& keys = m_form.GetSmallIcons().GetKeys();
    ASSERT_EQ(2, keys.GetCount());
    EXPECT_STREQ(L"FOLDER|", keys[0]);
    EXPECT_STREQ(L"EXT|.txt", keys[1]);
    EXPECT_EQ(2, m_form.GetLargeIcons().GetKeys().GetCount());

    // the first matching item in item order is selected; its data value is the "index"
    CDataValues wanted;
    wanted.SetCompareFunction(CompareIntElements);
    wanted.Add(33);
    wanted.Add(22);
    m_form.SelectListItems(1, wanted);
    CDataValues selected;
    m_form.GetSelectedItems(1, selected);
    ASSERT_EQ(1, selected.GetCount());
    EXPECT_EQ(22, selected[0]);
    EXPECT_EQ(22, m_form.GetSelectedIndex(1));
}

TEST_F(FormTest, LabelFontsBelongToTheForm)
{
    m_form.AddLabel(1, L"label");
    HFONT font = CreateFontW(-20, 0, 0, 0, FW_BOLD, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, L"Tahoma");
    m_form.SetLabelFont(1, font);
    m_form.SetLabelFont(1, font);
    EXPECT_EQ(1, m_form.GetCreatedFontCount());
    EXPECT_EQ(font, m_form.GetControlFont(1));
    DestroyWindow(m_form.GetHandle());
    EXPECT_EQ(0, m_form.GetCreatedFontCount());
    LOGFONTW info;
    EXPECT_EQ(0, GetObjectW(font, sizeof(info), &info)) << "deleted with the form's controls";
}

TEST_F(FormTest, HatchBuildsIntoItsForm)
{
    CFormHatchImpl<IForm, IForm> hatch(&m_form);
    IForm& through = hatch;
    through.AddLabel(3, L"through the hatch");
    EXPECT_TRUE(m_form.HasControl(3));
    through.SetControlText(3, L"changed");
    EXPECT_STREQ(L"changed", m_form.GetControlText(3));
    EXPECT_EQ(m_form.GetHandle(), through.GetFormWindow());
}
