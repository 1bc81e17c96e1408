// The configuration dialog through the UI service's entry, driven with real messages while it
// runs modally: its frame, the tree and its markers, OK with a veto, Cancel, the restart message,
// and the product's entry.
#include "product/config/ConfigDlg.h"
#include "core/testing/TestRegistryKey.h"
#include "product/testing/TestProductUI.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestForm.h"
#include "ui/units/DialogUnits.h"
#include <gtest/gtest.h>
#include <list>
#include <string>
#include <vector>

using namespace Velmorak;
using TestWindows::CModalDriver;

namespace {

class CTestPanel : public TConfigPanel<CTestPanel> {
public:
    explicit CTestPanel(const wchar_t* name, HICON icon = nullptr) : m_name(name), m_icon(icon) {}
    void GetName(TStrW& name) override { name = m_name.c_str(); }
    HICON GetIcon() override { return m_icon; }
    void CreateControls() override
    {
        ++m_created;
        for (int id = 0; id < m_boxes; ++id)
            AddCheckBox(id, m_name.c_str(), TRUE);
    }
    void Apply() override
    {
        ++m_applied;
        if (m_restart)
            SetNeedRestart(1);
        TConfigPanel<CTestPanel>::Apply();
    }
    int OnClose() override { return ++m_closed, 0; }
    int VetoOK() override { return m_veto; }

    std::wstring m_name;
    HICON m_icon;
    int m_boxes = 1;
    int m_veto = 0;
    int m_restart = 0;
    int m_created = 0;
    int m_applied = 0;
    int m_closed = 0;
};

std::vector<std::wstring> TreeTexts(HWND dialog)
{
    std::vector<std::wstring> texts;
    HWND tree = GetDlgItem(dialog, CConfigDlg::TREE_ID);
    for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item)) {
        wchar_t text[64] = {};
        TVITEMW data = {};
        data.mask = TVIF_TEXT;
        data.hItem = item;
        data.pszText = text;
        data.cchTextMax = 64;
        TreeView_GetItem(tree, &data);
        texts.push_back(text);
    }
    return texts;
}

int ItemImage(HWND dialog, int index)
{
    HWND tree = GetDlgItem(dialog, CConfigDlg::TREE_ID);
    HTREEITEM item = TreeView_GetRoot(tree);
    while (item && index-- > 0)
        item = TreeView_GetNextSibling(tree, item);
    TVITEMW data = {};
    data.mask = TVIF_IMAGE;
    data.hItem = item;
    TreeView_GetItem(tree, &data);
    return data.iImage;
}

void Press(HWND dialog, int id)
{
    PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(dialog, id)));
}

RECT DialogUnits(HWND dialog, int left, int top, int right, int bottom)
{
    RECT r = {left, top, right, bottom};
    ScaleRectByDialogBaseUnits(dialog, r);
    return r;
}

RECT ClientRectOf(HWND dialog, int id)
{
    RECT r;
    HWND control = GetDlgItem(dialog, id);
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// The standard markers come first in the image list: the arrow at 2, the empty one at 3.
constexpr int IMAGE_ARROW = 2;
constexpr int IMAGE_EMPTY = 3;
// Ticks in which the dialog finishes its start-up step before a step looks at it.
const CModalDriver::Step kSettle = [](HWND) {};

class ConfigDlg : public ::testing::Test {
protected:
    ConfigDlg() : m_env("<Name value=\"Tavrix\"/><ConfigurationPath value=\"" + Narrow(m_key.Path()) + "\"/>") {}

    static std::string Narrow(const TStrW& text)
    {
        std::string out;
        for (const wchar_t* p = text; *p; ++p)
            out += char(*p);
        return out;
    }
    int Run(CConfigPanels& panels, std::vector<CModalDriver::Step> steps, int developer = 0, int general = 0)
    {
        CModalDriver driver(std::move(steps));
        int result = m_env.m_ui.ShowConfiguration(&panels, developer, general, L"");
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_FALSE(driver.EndedByDriver());
        return result;
    }

    CTestRegistryKey m_key;
    CTestProductUI m_env;
};

} // namespace

TEST_F(ConfigDlg, FrameTreeAndMarkersThenCancelClosesEveryPanelWithoutApply)
{
    HICON own = TestWindows::MakeIcon(32, 0xFF2060C0);
    CTestPanel first(L"First"), second(L"Second"), third(L"Third", own);
    CConfigPanels panels;
    panels.Add(&first);
    panels.Add(&second);
    panels.Add(&third);
    std::wstring caption;
    int result = Run(panels, {kSettle, kSettle, kSettle, [&](HWND dialog) {
                                  wchar_t text[128] = {};
                                  GetWindowTextW(dialog, text, 128);
                                  caption = text;
                                  RECT client;
                                  GetClientRect(dialog, &client);
                                  RECT size = DialogUnits(dialog, 0, 0, CConfigDlg::CLIENT_WIDTH, CConfigDlg::CLIENT_HEIGHT);
                                  EXPECT_EQ(client.right, size.right);
                                  EXPECT_EQ(client.bottom, size.bottom);
                                  const int w = CConfigDlg::CLIENT_WIDTH, h = CConfigDlg::CLIENT_HEIGHT;
                                  RECT cancel = DialogUnits(dialog, w - 85, h - 33, w - 10, h - 10);
                                  RECT ok = DialogUnits(dialog, w - 165, h - 33, w - 90, h - 10);
                                  EXPECT_EQ(ClientRectOf(dialog, IDCANCEL).left, cancel.left);
                                  EXPECT_EQ(ClientRectOf(dialog, IDCANCEL).right, cancel.right);
                                  EXPECT_EQ(ClientRectOf(dialog, IDOK).left, ok.left);
                                  EXPECT_EQ(ClientRectOf(dialog, IDOK).right, ok.right);
                                  EXPECT_NE(nullptr, GetDlgItem(dialog, CConfigDlg::HELP_ID));
                                  HWND tree = GetDlgItem(dialog, CConfigDlg::TREE_ID);
                                  EXPECT_EQ(36, TreeView_GetItemHeight(tree));
                                  // the focus is the tree's while the dialog is active; a window
                                  // of a program started beside the tests may have taken it
                                  if (GetForegroundWindow() == dialog)
                                      EXPECT_EQ(tree, GetFocus());
                                  EXPECT_EQ(IDOK, LOWORD(SendMessageW(dialog, DM_GETDEFID, 0, 0)));
                                  EXPECT_EQ(TreeView_GetRoot(tree), TreeView_GetSelection(tree));
                                  EXPECT_EQ(TreeTexts(dialog), (std::vector<std::wstring>{L"First", L"Second", L"Third"}));
                                  EXPECT_EQ(IMAGE_ARROW, ItemImage(dialog, 0));
                                  EXPECT_EQ(IMAGE_EMPTY, ItemImage(dialog, 1));
                                  EXPECT_EQ(4, ItemImage(dialog, 2));
                                  // selecting the second moves the arrow; the own icon stays
                                  TreeView_SelectItem(tree, TreeView_GetNextSibling(tree, TreeView_GetRoot(tree)));
                              },
                              [&](HWND dialog) {
                                  EXPECT_EQ(IMAGE_EMPTY, ItemImage(dialog, 0));
                                  EXPECT_EQ(IMAGE_ARROW, ItemImage(dialog, 1));
                                  EXPECT_EQ(4, ItemImage(dialog, 2));
                                  EXPECT_TRUE(IsWindowVisible(second.GetConfigForm()->GetFormWindow()));
                                  EXPECT_FALSE(IsWindowVisible(first.GetConfigForm()->GetFormWindow()));
                                  Press(dialog, IDCANCEL);
                              }});
    EXPECT_EQ(RESULT_USER_CANCELED, result);
    std::wstring title = m_env.m_ui.LoadString(L"IDS_CONFIG_TITLE").GetBuffer();
    EXPECT_EQ(L"Tavrix - " + title, caption);
    for (CTestPanel* panel : {&first, &second, &third}) {
        EXPECT_EQ(1, panel->m_created);
        EXPECT_EQ(0, panel->m_applied);
        EXPECT_EQ(1, panel->m_closed);
    }
    DestroyIcon(own);
}

TEST_F(ConfigDlg, ATreeOfManyPanelsGrowsTheDialogSoThatEveryRowShows)
{
    // ten rows of 36 pixels do not fit the tree of the usual height: the dialog grows, the
    // tree keeps its place (bottom-45) and needs no scroll bar that would narrow the names
    std::list<CTestPanel> owned; // panels stay where they are made
    for (const wchar_t* name : {L"A", L"B", L"C", L"D", L"E", L"F", L"G", L"H", L"I", L"J"})
        owned.emplace_back(name);
    CConfigPanels panels;
    for (CTestPanel& panel : owned)
        panels.Add(&panel);
    Run(panels, {kSettle, kSettle, kSettle, [&](HWND dialog) {
                     RECT client;
                     GetClientRect(dialog, &client);
                     EXPECT_GT(client.bottom, DialogUnits(dialog, 0, 0, 0, CConfigDlg::CLIENT_HEIGHT).bottom);
                     HWND tree = GetDlgItem(dialog, CConfigDlg::TREE_ID);
                     EXPECT_FALSE(GetWindowLongW(tree, GWL_STYLE) & WS_VSCROLL);
                     EXPECT_GE(int(TreeView_GetVisibleCount(tree)), 10);
                     RECT treeRect = ClientRectOf(dialog, CConfigDlg::TREE_ID);
                     RECT bottom = DialogUnits(dialog, 0, 0, 0, 45);
                     EXPECT_NEAR(client.bottom - bottom.bottom, treeRect.bottom, 1);
                     RECT cancel = ClientRectOf(dialog, IDCANCEL);
                     EXPECT_NEAR(client.bottom - DialogUnits(dialog, 0, 0, 0, 10).bottom, cancel.bottom, 1);
                     Press(dialog, IDCANCEL);
                 }});
}

TEST_F(ConfigDlg, ANameWiderThanTheTreeWidensItAlsoBesideItsScrollBar)
{
    // more rows than any screen holds: the tree keeps its scroll bar, and the long names must
    // still end before it; a short list with the same names needs no bar and as little room
    struct Row {
        const char* name;
        int panels;
    };
    for (const Row& row : {Row{"scrolls", 40}, Row{"fits", 3}}) {
        SCOPED_TRACE(row.name);
        std::list<CTestPanel> owned;
        owned.emplace_back(L"Einstellungen der E-Mail-Verschl\u00fcsselung");
        owned.emplace_back(L"\u00dcberschreibverfahren f\u00fcr gel\u00f6schte Dateien");
        for (int i = 2; i < row.panels; ++i)
            owned.emplace_back(L"Spurenvernichter");
        CConfigPanels panels;
        for (CTestPanel& panel : owned)
            panels.Add(&panel);
        Run(panels, {kSettle, kSettle, kSettle, [&](HWND dialog) {
                         HWND tree = GetDlgItem(dialog, CConfigDlg::TREE_ID);
                         RECT inside;
                         GetClientRect(tree, &inside);
                         for (HTREEITEM item = TreeView_GetRoot(tree); item; item = TreeView_GetNextSibling(tree, item)) {
                             RECT text = {};
                             *reinterpret_cast<HTREEITEM*>(&text) = item;
                             SendMessageW(tree, TVM_GETITEMRECT, TRUE, LPARAM(&text));
                             EXPECT_LE(text.right, inside.right);
                         }
                         // the page area still lies beside the tree, and the dialog holds both
                         RECT treeRect = ClientRectOf(dialog, CConfigDlg::TREE_ID), client;
                         GetClientRect(dialog, &client);
                         EXPECT_LT(treeRect.right, ClientRectOf(dialog, IDCANCEL).right);
                         EXPECT_LE(ClientRectOf(dialog, IDCANCEL).right, client.right);
                         Press(dialog, IDCANCEL);
                     }});
    }
}

TEST_F(ConfigDlg, AVetoKeepsTheDialogOpenAndAppliesNothingThenOKAppliesAll)
{
    CTestPanel first(L"First"), second(L"Second");
    second.m_veto = 1;
    CConfigPanels panels;
    panels.Add(&first);
    panels.Add(&second);
    int endOK = -1;
    int result = Run(panels, {kSettle,
                              [&](HWND dialog) { Press(dialog, IDOK); },
                              [&](HWND dialog) {
                                  EXPECT_TRUE(IsWindow(dialog));
                                  EXPECT_EQ(0, first.m_applied + second.m_applied);
                                  endOK = first.GetConfigForm()->EndOK();
                                  second.m_veto = 0;
                                  Press(dialog, IDOK);
                              }});
    EXPECT_EQ(0, result);
    EXPECT_EQ(RESULT_USER_CANCELED, endOK);
    EXPECT_EQ(1, first.m_applied);
    EXPECT_EQ(1, second.m_applied);
    EXPECT_EQ(1, first.m_closed);
}

TEST_F(ConfigDlg, EveryPanelThatNeedsARestartSaysSo)
{
    CTestPanel first(L"First"), second(L"Second");
    first.m_restart = second.m_restart = 1;
    CConfigPanels panels;
    panels.Add(&first);
    panels.Add(&second);
    int messages = 0;
    auto answer = [&](HWND dialog) {
        if (GetDlgItem(dialog, CConfigDlg::TREE_ID))
            return; // not a message
        ++messages;
        Press(dialog, IDOK);
    };
    int result = Run(panels, {kSettle, [&](HWND dialog) { Press(dialog, IDOK); }, answer, kSettle, answer});
    EXPECT_EQ(0, result);
    EXPECT_EQ(2, messages);
}

TEST_F(ConfigDlg, APageTallerThanItsAreaScrollsDownToItsLastControl)
{
    CTestPanel tall(L"Tall"), small(L"Small");
    tall.m_boxes = 30;
    CConfigPanels panels;
    panels.Add(&tall);
    panels.Add(&small);
    auto bottomOf = [](HWND page, HWND control) {
        RECT r;
        GetWindowRect(control, &r);
        MapWindowPoints(nullptr, page, reinterpret_cast<POINT*>(&r), 2);
        return int(r.bottom);
    };
    EXPECT_EQ(RESULT_USER_CANCELED,
              Run(panels, {kSettle, [&](HWND dialog) {
                      HWND page = tall.GetConfigForm()->GetFormWindow();
                      EXPECT_TRUE(GetWindowLongW(page, GWL_STYLE) & WS_VSCROLL);
                      EXPECT_FALSE(GetWindowLongW(small.GetConfigForm()->GetFormWindow(), GWL_STYLE) & WS_VSCROLL);
                      RECT client;
                      GetClientRect(page, &client);
                      HWND last = tall.GetControlWindow(29);
                      ASSERT_NE(nullptr, last);
                      EXPECT_GT(bottomOf(page, last), client.bottom);
                      SendMessageW(page, WM_VSCROLL, SB_BOTTOM, 0);
                      EXPECT_LE(bottomOf(page, last), client.bottom);
                      EXPECT_GT(bottomOf(page, last), client.bottom - 30);
                      SendMessageW(page, WM_VSCROLL, SB_TOP, 0);
                      EXPECT_GT(bottomOf(page, last), client.bottom);
                      Press(dialog, IDCANCEL);
                  }}));
}

TEST_F(ConfigDlg, AnEmptyListClosesWithOK)
{
    CConfigPanels panels;
    EXPECT_EQ(0, Run(panels, {kSettle, [&](HWND dialog) {
                                  EXPECT_TRUE(TreeTexts(dialog).empty());
                                  Press(dialog, IDOK);
                              }}));
}

TEST_F(ConfigDlg, GeneralComesFirstAndTheDeveloperPagesLast)
{
    CTestPanel mine(L"Mine");
    CConfigPanels panels;
    panels.Add(&mine);
    std::vector<std::wstring> texts;
    EXPECT_EQ(RESULT_USER_CANCELED, Run(panels,
                                        {kSettle,
                                         [&](HWND dialog) {
                                             texts = TreeTexts(dialog);
                                             Press(dialog, IDCANCEL);
                                         }},
                                        1, 1));
    ASSERT_EQ(4u, texts.size());
    EXPECT_EQ(std::wstring(m_env.m_ui.LoadString(L"IDS_DLG_CONFIG_NAME").GetBuffer()), texts[0]);
    EXPECT_EQ(L"Mine", texts[1]);
    EXPECT_EQ(L"Developer", texts[2]);
    EXPECT_EQ(L"TestDialogs", texts[3]);
}

TEST_F(ConfigDlg, TheProductsEntryAnswersZeroAlsoOnCancel)
{
    CModalDriver driver({kSettle, [&](HWND dialog) { Press(dialog, IDCANCEL); }});
    EXPECT_EQ(0, m_env.m_product->ShowConfiguration(nullptr));
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_FALSE(driver.EndedByDriver());
}

