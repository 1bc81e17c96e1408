// Dialogs built from descriptions, run as the product runs them: modal, built at WM_INITDIALOG,
// driven by the commands their controls send. Layout units are pixels (a base unit of 8).
#include "ui/xmldialog/XmlDialog.h"
#include "ui/testing/XmlTestHost.h"
#include "core/registry/Config.h"
#include "core/placeholders/TagMap.h"
#include "core/testing/TestRegistryKey.h"
#include "core/system/WindowHelpers.h"
#include "ui/controls/ButtonEx.h"
#include "ui/units/DialogUnits.h"
#include "ui/units/DlgRect.h"
#include "ui/window/Menu.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>
#include <vector>

using namespace Velmorak;

namespace Velmorak {
// A dialog class of the product's own namespace: its description name comes from its class.
class CDlgDiags : public CXMLDialogImpl<CDlgDiags> {
};
} // namespace Velmorak

namespace {

const UINT WM_TEST_STEP = WM_APP + 17;
// A dialog whose steps went wrong ends with this after a while instead of hanging the test.
const UINT_PTR SAFETY_TIMER = 0x7E57;
const INT_PTR ENDED_BY_SAFETY = 99;

class CFakeFeature : public IFeatureHost {
public:
    IIPCStation* GetIPCStation() override { return nullptr; }
    int ShowHelpTopic(CUIHost*, const wchar_t*) override { return 0; }
    int ExecuteCommand(const wchar_t* argument) override
    {
        m_commands.push_back(argument);
        return 0;
    }
    std::vector<std::wstring> m_commands;
};

class CFakeProduct : public IProductHost {
public:
    IIPCStation* GetUIFramework() override { return nullptr; }
    TStrW GetName(int) override { return TStrW(L"Tavrix Test"); }
    bool IsBeta() override { return false; }
    int ShowAbout(CUIHost*) override { return 0; }
    int ShowHelp(CUIHost*, const wchar_t* topic) override
    {
        m_asked.push_back(L"help");
        return 0;
    }
    TStrW GetWebUrl(const wchar_t* area) override
    {
        m_asked.push_back(std::wstring(L"url ") + area);
        return TStrW();  // nothing to open: a test must not start a browser
    }
    int ShowConfiguration(HWND) override
    {
        m_asked.push_back(L"configuration");
        return 7;
    }
    bool HasFeatureID(const wchar_t* id) override { return std::wstring(id) == L"Safe"; }
    IFeatureHost* FindFeature(const wchar_t* id) override { return HasFeatureID(id) ? &m_feature : nullptr; }
    TStrW GetFeatureTitle(const wchar_t* id, int kind) override { return TStrW(L"Safe title"); }

    std::vector<std::wstring> m_asked;
    CFakeFeature m_feature;
};

// A dialog over a description text; the test's steps run once the dialog is built.
class CTestDialog : public CXMLDialogImpl<CTestDialog> {
public:
    explicit CTestDialog(const wchar_t* xml) : m_xml(xml) {}
    TStrW GetDialogName() override { return TStrW(); }
    TStrW GetDialogXml() override { return m_xml; }
    void RegisterStandardActions() override
    {
        // registered first, so the description's "OnCancel" runs this one
        RegisterAction(L"OnCancel", &CTestDialog::CancelAction);
        RegisterAction(L"Count", &CTestDialog::CountAction);
        RegisterAction(L"Any", &CTestDialog::AnyAction);
        RegisterAction(L"Click", &CTestDialog::ClickAction);
        RegisterAction(L"Select", &CTestDialog::SelectAction);
        CXMLDialogImpl::RegisterStandardActions();
    }
    void OnAfterConfiguration(int result) override { m_configurationResult = result; }
    // An 'element' is a plain button here.
    HWND CreateElementWindow(int, HWND parent) override
    {
        return CreateWindowExW(0, L"BUTTON", L"element", WS_CHILD | WS_VISIBLE, 0, 0, 40, 20, parent, nullptr,
                               nullptr, nullptr);
    }
    BOOL OnInitDialog() override
    {
        CXMLDialogImpl::OnInitDialog();
        PostMessageW(m_hWnd, WM_TEST_STEP, 0, 0);
        SetTimer(m_hWnd, SAFETY_TIMER, 10000, nullptr);
        return TRUE;
    }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_TIMER && wParam == SAFETY_TIMER) {
            KillTimer(m_hWnd, SAFETY_TIMER);
            EndDialog(m_hWnd, ENDED_BY_SAFETY);
            return 0;
        }
        if (message != WM_TEST_STEP)
            return CXMLDialogImpl::OnMessage(message, wParam, lParam);
        if (m_step)
            m_step(*this);
        return 0;
    }
    // Sends the command of a click on the described control of the name.
    void Click(const wchar_t* name)
    {
        HWND control = GetControlWindow(GetControlId(name, true));
        SendMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), BN_CLICKED), LPARAM(control));
    }
    void CancelAction()
    {
        m_cancelled = true;
        OnCancel();
    }
    void CountAction() { ++m_count; }
    void AnyAction() { m_ran.push_back("any"); }
    void ClickAction() { m_ran.push_back("click"); }
    void SelectAction() { m_ran.push_back("select"); }
    // The actions run since the last call, joined by commas.
    std::string TakeRan()
    {
        std::string all;
        for (const std::string& action : m_ran)
            all += (all.empty() ? "" : ",") + action;
        m_ran.clear();
        return all;
    }
    HWND WindowOf(const wchar_t* name) { return GetControlWindow(GetControlId(name, true)); }
    // Sends the notification of the code as the described control of the name.
    void Notify(const wchar_t* name, int code)
    {
        HWND control = GetControlWindow(GetControlId(name, true));
        NMHDR header = {control, UINT_PTR(GetDlgCtrlID(control)), UINT(code)};
        SendMessageW(m_hWnd, WM_NOTIFY, header.idFrom, reinterpret_cast<LPARAM>(&header));
    }
    // Sends a command of the code as the described control of the name.
    void Command(const wchar_t* name, WORD code)
    {
        HWND control = GetControlWindow(GetControlId(name, true));
        SendMessageW(m_hWnd, WM_COMMAND, MAKEWPARAM(GetDlgCtrlID(control), code), LPARAM(control));
    }

    TStrW m_xml;
    std::function<void(CTestDialog&)> m_step;
    bool m_cancelled = false;
    int m_count = 0;
    std::vector<std::string> m_ran;
    int m_configurationResult = -1;
};

const wchar_t KEY_DIALOG[] = L"Dialog";
const wchar_t VALUE_OPTION[] = L"Option";

class XmlDialog : public ::testing::Test {
protected:
    CLayoutBaseUnitScope m_units{8};
    TestWindows::CGdiplusSession m_gdiplus;
};

} // namespace

TEST_F(XmlDialog, NameComesFromTheQualifiedClassName)
{
    CDlgDiags dialog;
    EXPECT_EQ(std::wstring(L"DLG_VELMORAK_CDLGDIAGS"), std::wstring(dialog.GetDialogName()));
}

// The round trip a bound check box makes: a DWORD item holding 5 checks the box when the values
// are read in; OK writes 1 (the check state differs from 5) under HKCU and ends with IDOK.
TEST_F(XmlDialog, CheckBoxBoundToADWORDItemAndOKWritesIt)
{
    CTestRegistryKey key;
    CConfig config(key.Path());
    CConfigItem<unsigned long, KEY_DIALOG, VALUE_OPTION, CONFIG_ITEM_ORDINARY> option(&config, 0);
    option.WriteUser(5);
    CTestDialog dialog(LR"(<dialog><body>
        <checkbox name="Option" configitem="Option">Option</checkbox>
        <button name="Load" onclick="SyncConfigItemsFrom">Load</button>
        <button name="OK" onclick="SyncConfigItemsTo;OnOK">OK</button>
      </body></dialog>)");
    dialog.AddConfigItem(L"Option", &option);
    int checkedBefore = -1, checkedAfter = -1;
    dialog.m_step = [&](CTestDialog& d) {
        int box = d.GetControlId(L"Option", true);
        checkedBefore = d.GetCheck(box);
        d.Click(L"Load");
        checkedAfter = d.GetCheck(box);
        d.Click(L"OK");
    };
    EXPECT_EQ(IDOK, dialog.DoModal());
    EXPECT_EQ(0, checkedBefore);  // nothing moves values until an action asks
    EXPECT_EQ(1, checkedAfter);
    EXPECT_EQ(1u, config.ReadDWORD(HKEY_CURRENT_USER, KEY_DIALOG, VALUE_OPTION));
}

// A popup menu with checked and disabled ids shows the item checked and greyed; its onclick
// arrives as a menu command and runs the dialog's own "OnCancel", registered before the
// standard one.
TEST_F(XmlDialog, PopupMenuStatesAndItsActions)
{
    CTestDialog dialog(LR"(<dialog><head>
        <popupmenu name="Pop"><item name="First" value="First" onclick="Count;OnCancel"/><item name="Second" value="Second"/></popupmenu>
      </head><body><label>menu</label></body></dialog>)");
    UINT firstState = 0, secondState = 0;
    dialog.m_step = [&](CTestDialog& d) {
        // code that passes id lists names its items first, which gives them their ids
        int first = d.GetControlId(L"First");
        int second = d.GetControlId(L"Second");
        CXmlIdList checked, disabled;
        checked.Add(first);
        disabled.Add(first);
        Zuli::CMenuT<1> menu;
        d.BuildMenuByName(L"Pop", menu, 0, nullptr, &checked, &disabled);
        firstState = GetMenuState(menu.GetHandle(), UINT(first), MF_BYCOMMAND);
        secondState = GetMenuState(menu.GetHandle(), UINT(second), MF_BYCOMMAND);
        SendMessageW(d.GetHandle(), WM_COMMAND, MAKEWPARAM(first, 0), 0);
    };
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(UINT(MF_CHECKED | MF_GRAYED), firstState & (MF_CHECKED | MF_GRAYED));
    EXPECT_EQ(0u, secondState & (MF_CHECKED | MF_GRAYED));
    EXPECT_TRUE(dialog.m_cancelled);
    EXPECT_EQ(1, dialog.m_count);
}

// The background sets the client size and the size limits; a docked status bar adds its own
// height below, and the description's area stays what the background asked for.
TEST_F(XmlDialog, BackgroundSizeAndDockedStatusBar)
{
    CTestDialog dialog(LR"(<dialog><head>
        <background width="300" height="200" minwidth="250" minheight="150" maxwidth="600" maxheight="400"/>
      </head><body>
        <progressbar name="Tall" width="100" height="100%"/>
        <statusbar name="Status" sizegrip="true"/>
      </body></dialog>)");
    RECT client = {}, bar = {}, tall = {};
    dialog.m_step = [&](CTestDialog& d) {
        GetClientRect(d.GetHandle(), &client);
        bar = d.GetControlRect(d.GetControlId(L"Status", true));
        tall = d.GetControlRect(d.GetControlId(L"Tall", true));
        d.OnCancel();
    };
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(300, client.right);
    EXPECT_GT(bar.bottom - bar.top, 10);
    EXPECT_EQ(200 + (bar.bottom - bar.top), client.bottom);
    EXPECT_EQ(client.bottom, bar.bottom);
    EXPECT_EQ(200, tall.bottom - tall.top);
    EXPECT_EQ(250, dialog.GetMinimumSize().cx);
    EXPECT_EQ(150, dialog.GetMinimumSize().cy);
    EXPECT_EQ(600, dialog.GetMaximumSize().cx);
    EXPECT_EQ(400, dialog.GetMaximumSize().cy);
}

// Without width and height the size stays, but the minimum size is still set (0 when absent).
TEST_F(XmlDialog, BackgroundWithoutSizeStillSetsTheMinimum)
{
    CTestDialog dialog(LR"(<dialog><head><background minwidth="50%"/></head><body><label>x</label></body></dialog>)");
    dialog.SetMinimumSize(10, 10);
    dialog.m_step = [](CTestDialog& d) { d.OnCancel(); };
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(GetSystemMetrics(SM_CXFULLSCREEN) / 2, dialog.GetMinimumSize().cx);
    EXPECT_EQ(0, dialog.GetMinimumSize().cy);
    EXPECT_EQ(1600, dialog.GetMaximumSize().cx);
}

// Actions that call the product: the logo address is asked for the area "logo"; unknown
// action names bind nothing.
TEST_F(XmlDialog, ProductActionsAndUnknownNames)
{
    CFakeProduct product;
    CTestDialog dialog(LR"(<dialog><body>
        <button name="Web" onclick="BrowseVelmorakUrl;NoSuchAction">web</button>
        <button name="Help" onclick="Help">help</button>
      </body></dialog>)");
    dialog.SetProduct(&product);
    dialog.m_step = [](CTestDialog& d) {
        d.Click(L"Web");
        d.Click(L"Help");
        d.OnCancel();
    };
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ((std::vector<std::wstring>{L"url logo", L"help"}), product.m_asked);
}

// The tool bar: standard help and configuration buttons, a described button, a feature button
// for a feature the product lists (and none for one it does not); clicks run their actions.
// The dialog grows once by the bar's height, and the controls start below the bar.
TEST_F(XmlDialog, ToolbarButtonsRunTheirActionsAndTheDialogGrowsOnce)
{
    CFakeProduct product;
    CTestDialog dialog(LR"(<dialog><head><background width="300" height="200"/></head><body>
        <toolbar buttons="small">
          <helpbutton/>
          <configbutton defaulttext="false"/>
          <button name="Tool" value="Tool" onclick="Count"/>
          <featurebutton feature="Safe"/>
          <featurebutton feature="Other" value="never"/>
        </toolbar>
        <toolbar><button name="Again" value="Again" onclick="Count"/></toolbar>
        <label name="First">first</label>
      </body></dialog>)");
    dialog.SetProduct(&product);
    std::vector<std::wstring> texts;
    RECT client = {}, bar = {}, first = {};
    int buttons = 0, images = 0, topOffset = 0;
    dialog.m_step = [&](CTestDialog& d) {
        HWND toolBar = d.GetControlWindow(d.GetToolbar().GetToolBarId());
        ASSERT_NE(nullptr, toolBar);
        buttons = int(SendMessageW(toolBar, TB_BUTTONCOUNT, 0, 0));
        for (int i = 0; i < buttons; ++i) {
            TBBUTTON button = {};
            SendMessageW(toolBar, TB_GETBUTTON, WPARAM(i), reinterpret_cast<LPARAM>(&button));
            wchar_t text[64] = {};
            SendMessageW(toolBar, TB_GETBUTTONTEXTW, WPARAM(button.idCommand), reinterpret_cast<LPARAM>(text));
            texts.push_back(text);
            SendMessageW(d.GetHandle(), WM_COMMAND, MAKEWPARAM(button.idCommand, BN_CLICKED), LPARAM(toolBar));
        }
        GetClientRect(d.GetHandle(), &client);
        bar = d.GetControlRect(d.GetToolbar().GetReBarId());
        first = d.GetControlRect(d.GetControlId(L"First", true));
        topOffset = d.GetToolbar().GetTopOffset();
        images = ImageList_GetImageCount(d.GetToolbar().GetImages().GetNormal());
        d.OnCancel();
    };
    ASSERT_EQ(IDCANCEL, dialog.DoModal());
    ASSERT_EQ(5, buttons);
    EXPECT_EQ((std::vector<std::wstring>{L"IDS_DLG_HELP", L"", L"Tool", L"Safe title", L"Again"}), texts);
    EXPECT_EQ((std::vector<std::wstring>{L"help", L"configuration"}), product.m_asked);
    EXPECT_EQ(7, dialog.m_configurationResult);
    EXPECT_EQ(2, dialog.m_count);
    EXPECT_EQ((std::vector<std::wstring>{L""}), product.m_feature.m_commands);
    EXPECT_GT(bar.bottom, 10);
    EXPECT_EQ(200 + bar.bottom, client.bottom);
    EXPECT_EQ(bar.bottom, topOffset);
    EXPECT_GE(first.top, bar.bottom);
    // the standard images keep their places even where the provider lacks them; buttons
    // without an icon add none
    EXPECT_EQ(2, images);
}

// A resizable dialog lays its controls out again when its size changes: lengths in percent
// follow the new width.
TEST_F(XmlDialog, ResizableDialogFollowsItsNewSize)
{
    class CResizable : public CTestDialog {
    public:
        using CTestDialog::CTestDialog;
        DWORD GetDialogStyle() override { return CTestDialog::GetDialogStyle() | WS_THICKFRAME; }
    };
    CResizable dialog(LR"(<dialog><head><background width="300" height="200"/></head><body>
        <progressbar name="Half" width="50%" height="20"/>
      </body></dialog>)");
    int before = 0, after = 0;
    dialog.m_step = [&](CTestDialog& d) {
        RECT half = d.GetControlRect(d.GetControlId(L"Half", true));
        before = half.right - half.left;
        SetClientSize(d.GetHandle(), 400, 200);
        half = d.GetControlRect(d.GetControlId(L"Half", true));
        after = half.right - half.left;
        d.OnCancel();
    };
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(150, before);
    EXPECT_EQ(200, after);
}

// A tool bar that may not resize the dialog leaves its size and the controls where the flow
// puts them; a status bar that is not docked takes its place in the flow like a label.
TEST_F(XmlDialog, BarsThatStayOutOfTheDialogsSize)
{
    CTestDialog dialog(LR"(<dialog><head><background width="300" height="200"/></head><body>
        <toolbar resize="false"><helpbutton/></toolbar>
        <label name="Before" width="50">before</label>
        <statusbar name="Status" resize="false" width="120"/>
      </body></dialog>)");
    RECT client = {}, before = {}, status = {};
    dialog.m_step = [&](CTestDialog& d) {
        GetClientRect(d.GetHandle(), &client);
        before = d.GetControlRect(d.GetControlId(L"Before", true));
        status = d.GetControlRect(d.GetControlId(L"Status", true));
        d.OnCancel();
    };
    EXPECT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(200, client.bottom);
    EXPECT_EQ(0, dialog.GetToolbar().GetTopOffset());
    EXPECT_EQ(0, before.top);
    EXPECT_EQ(before.right, status.left);
    EXPECT_EQ(before.top, status.top);
    EXPECT_EQ(120, status.right - status.left);
}

// The same dialog object shown a second time builds itself again as on its first showing: its
// tool bar with its buttons, the client area grown once for each bar, and handlers that run
// once per click. Ids the form hands out again from the start pass by those the names keep
// (here the button named before the tool bar).
TEST_F(XmlDialog, ShownAgainTheDialogBuildsItsBarsAndHandlersAgain)
{
    CFakeProduct product;
    CTestDialog dialog(LR"(<dialog><head><background width="300" height="200"/></head><body>
        <button name="Go" onclick="Count">go</button>
        <toolbar buttons="small"><helpbutton/><button name="Tool" value="Tool" onclick="Count"/></toolbar>
        <label name="First">first</label>
        <statusbar name="Status"/>
      </body></dialog>)");
    dialog.SetProduct(&product);
    struct CShowing {
        SIZE window;
        RECT client;
        RECT first;
        int buttons;
        int images;
        int commandEntries;
    } showings[3] = {};
    int showing = 0;
    dialog.m_step = [&](CTestDialog& d) {
        CShowing& s = showings[showing++];
        RECT r;
        GetWindowRect(d.GetHandle(), &r);
        s.window = {r.right - r.left, r.bottom - r.top};
        s.client = d.GetClientRect();
        s.first = d.GetControlRect(d.GetControlId(L"First", true));
        HWND toolBar = d.GetControlWindow(d.GetToolbar().GetToolBarId());
        s.buttons = toolBar ? int(SendMessageW(toolBar, TB_BUTTONCOUNT, 0, 0)) : -1;
        s.images = ImageList_GetImageCount(d.GetToolbar().GetImages().GetNormal());
        s.commandEntries = d.GetCommandHandlers().GetCount();
        // help, then the described tool button, then the button
        for (int i = 0; toolBar && i < s.buttons; ++i) {
            TBBUTTON button = {};
            SendMessageW(toolBar, TB_GETBUTTON, WPARAM(i), reinterpret_cast<LPARAM>(&button));
            SendMessageW(d.GetHandle(), WM_COMMAND, MAKEWPARAM(button.idCommand, BN_CLICKED), LPARAM(toolBar));
        }
        d.Click(L"Go");
        d.OnCancel();
    };
    ASSERT_EQ(IDCANCEL, dialog.DoModal());
    ASSERT_EQ(IDCANCEL, dialog.DoModal());
    ASSERT_EQ(2, showing);
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i == 0 ? "first showing" : "second showing");
        EXPECT_EQ(2, showings[i].buttons);
        EXPECT_EQ(2, showings[i].images) << "the standard help and configuration images only";
        EXPECT_EQ(3, showings[i].commandEntries);
        EXPECT_GT(showings[i].client.top, 10) << "the area starts below the tool bar";
        EXPECT_EQ(showings[i].client.top, showings[i].first.top);
    }
    EXPECT_EQ(showings[0].window.cx, showings[1].window.cx);
    EXPECT_EQ(showings[0].window.cy, showings[1].window.cy);
    EXPECT_EQ(TestXml::RectText(showings[0].client), TestXml::RectText(showings[1].client));
    EXPECT_EQ(TestXml::RectText(showings[0].first), TestXml::RectText(showings[1].first));
    EXPECT_EQ(4, dialog.m_count) << "Go and Tool, once each per showing";
    EXPECT_EQ((std::vector<std::wstring>{L"help", L"help"}), product.m_asked);
}

// OK and Cancel stand at the bottom right of the area the description lays out in, which a
// docked status bar shortens: they stay clear of the bar.
TEST_F(XmlDialog, OkAndCancelStayInTheAreaLeftByTheBars)
{
    CTestDialog dialog(LR"(<dialog><head><background width="300" height="200"/></head><body>
        <toolbar buttons="small"><helpbutton/></toolbar>
        <label>text</label>
        <statusbar name="Status"/>
      </body></dialog>)");
    RECT area = {}, status = {}, ok = {}, cancel = {};
    dialog.m_step = [&](CTestDialog& d) {
        CTagMap texts(L"IDS_DLG_OK", L"OK", L"IDS_DLG_CANCEL", L"Cancel");
        d.AddOkCancelButtons(texts);
        area = d.GetClientRect();
        status = d.GetControlRect(d.GetControlId(L"Status", true));
        CDlgRect::FromWindow(GetDlgItem(d.GetHandle(), IDOK), ok);
        CDlgRect::FromWindow(GetDlgItem(d.GetHandle(), IDCANCEL), cancel);
        d.OnCancel();
    };
    ASSERT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(status.top, area.bottom);
    EXPECT_EQ(area.bottom - 10, cancel.bottom);
    EXPECT_EQ(area.right - 10, cancel.right);
    EXPECT_EQ(cancel.bottom, ok.bottom);
    EXPECT_EQ(cancel.left - 10, ok.right);
    EXPECT_LE(cancel.bottom, status.top);
}

// 'onany' runs for every code its control sends, also for a code that has an action of its
// own, and before that action; an action for one code still runs for that code only.
TEST_F(XmlDialog, AnyCodeActionsRunForEveryCodeOfTheirControlFirst)
{
    CTestDialog dialog(LR"(<dialog><body>
        <button name="Both" onany="Any" onclick="Click">both</button>
        <button name="Own" onclick="Click">own</button>
        <list name="List" style="report_smallicons" onany="Any" onselect="Select" width="100" height="40"/>
        <element name="Custom" onclick="Click" onany="Any"/>
      </body></dialog>)");
    struct CEvent {
        const char* what;
        std::function<void(CTestDialog&)> send;
        const char* ran;
    };
    const CEvent events[] = {
        {"a click of the button with both", [](CTestDialog& d) { d.Click(L"Both"); }, "any,click"},
        {"another command of it", [](CTestDialog& d) { d.Command(L"Both", BN_SETFOCUS); }, "any"},
        {"a notification of it", [](CTestDialog& d) { d.Notify(L"Both", NM_CLICK); }, "any"},
        {"a click of the button without", [](CTestDialog& d) { d.Click(L"Own"); }, "click"},
        {"another command of that", [](CTestDialog& d) { d.Command(L"Own", BN_SETFOCUS); }, ""},
        {"the list's selection", [](CTestDialog& d) { d.Notify(L"List", LVN_ITEMCHANGED); }, "any,select"},
        {"a click into the list", [](CTestDialog& d) { d.Notify(L"List", NM_CLICK); }, "any"},
        {"an element, whose own events are bound first", [](CTestDialog& d) { d.Click(L"Custom"); }, "any,click"},
    };
    std::vector<std::string> ran;
    dialog.m_step = [&](CTestDialog& d) {
        d.TakeRan();  // what the controls sent while the dialog came up (the focus)
        for (const CEvent& event : events) {
            event.send(d);
            ran.push_back(d.TakeRan());
        }
        d.OnCancel();
    };
    ASSERT_EQ(IDCANCEL, dialog.DoModal());
    ASSERT_EQ(std::size(events), ran.size());
    for (size_t i = 0; i < ran.size(); ++i)
        EXPECT_EQ(events[i].ran, ran[i]) << events[i].what;
}

// The owner-drawn buttons of descriptions react over their whole rectangle, where a hyperlink
// of the same width reacts over its text only; a text the button's width cuts shows whole in
// its tooltip.
TEST_F(XmlDialog, DescribedOwnerDrawnButtonsReactOverTheirWholeRectangle)
{
    CTestDialog dialog(LR"(<dialog><head><background width="300" height="200"/></head><body>
        <button name="Wide" style="transparent" width="200" height="24">Go</button><br/>
        <button name="Suite" style="suite" width="200" height="24">Go</button><br/>
        <hyperlink name="Link" width="200">Go</hyperlink><br/>
        <button name="Cut" style="transparent" width="50" height="24">A text far too long for the button</button>
      </body></dialog>)");
    std::vector<LRESULT> hits;
    std::wstring tip;
    bool tipMade = false, fittingTip = true;
    dialog.m_step = [&](CTestDialog& d) {
        for (const wchar_t* name : {L"Wide", L"Suite", L"Link"}) {
            HWND button = d.WindowOf(name);
            RECT r;
            GetClientRect(button, &r);
            // near the right end, far beside the short text
            POINT point = {r.right - 5, r.bottom / 2};
            ClientToScreen(button, &point);
            hits.push_back(SendMessageW(button, WM_NCHITTEST, 0, MAKELPARAM(point.x, point.y)));
        }
        ShowWindow(d.GetHandle(), SW_SHOW);
        RedrawWindow(d.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        auto* cut = dynamic_cast<Zuli::CButtonEx*>(d.GetControl(d.GetControlId(L"Cut", true)));
        auto* wide = dynamic_cast<Zuli::CButtonEx*>(d.GetControl(d.GetControlId(L"Wide", true)));
        if (cut && cut->GetTooltipWindow()) {
            wchar_t text[128] = {};
            TOOLINFOW tool = {};
            tool.cbSize = TTTOOLINFOW_V2_SIZE;
            tool.hwnd = d.GetHandle();
            tool.uId = reinterpret_cast<UINT_PTR>(cut->GetHandle());
            tool.lpszText = text;
            SendMessageW(cut->GetTooltipWindow(), TTM_GETTEXTW, 128, reinterpret_cast<LPARAM>(&tool));
            tip = text;
            tipMade = true;
        }
        // a text that fits needs no tooltip
        fittingTip = wide && wide->GetTooltipWindow() != nullptr;
        d.OnCancel();
    };
    ASSERT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ((std::vector<LRESULT>{HTCLIENT, HTCLIENT, HTNOWHERE}), hits);
    EXPECT_TRUE(tipMade);
    EXPECT_EQ(L"A text far too long for the button", tip);
    EXPECT_FALSE(fittingTip);
}

// Resource icon names of described list and tree items come from the resource provider (here
// the test program's own icon): the form's icon caches hold the icon once, the items show it.
TEST_F(XmlDialog, ListAndTreeItemsShowResourceIcons)
{
    CTestDialog dialog(LR"(<dialog><head><background width="300" height="200"/></head><body>
        <list name="Files" style="report_smallicons" width="200" height="60">
          <header value="Name"/>
          <item name="A" icon="IDI_UITEST" value="a"/>
          <item name="B" icon="IDI_UITEST" value="b"/>
        </list><br/>
        <list name="Tree" style="smallicons" width="200" height="60">
          <item name="T" icon="IDI_UITEST" value="t"/>
        </list>
      </body></dialog>)");
    int small = -1, large = -1, listImage = -1, treeImage = -1, drawn = 0;
    dialog.m_step = [&](CTestDialog& d) {
        small = ImageList_GetImageCount(d.GetSmallIcons().GetImageList());
        large = ImageList_GetImageCount(d.GetLargeIcons().GetImageList());
        HWND list = d.WindowOf(L"Files");
        LVITEMW item = {};
        item.mask = LVIF_IMAGE;
        item.iItem = 1;
        SendMessageW(list, LVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&item));
        listImage = item.iImage;
        HWND tree = d.WindowOf(L"Tree");
        TVITEMW node = {};
        node.mask = TVIF_IMAGE | TVIF_HANDLE;
        node.hItem = reinterpret_cast<HTREEITEM>(SendMessageW(tree, TVM_GETNEXTITEM, TVGN_ROOT, 0));
        SendMessageW(tree, TVM_GETITEMW, 0, reinterpret_cast<LPARAM>(&node));
        treeImage = node.iImage;
        // what the screen shows where the first row's icon goes
        ShowWindow(d.GetHandle(), SW_SHOW);
        RedrawWindow(d.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        RECT icon = {LVIR_ICON};
        SendMessageW(list, LVM_GETITEMRECT, 0, reinterpret_cast<LPARAM>(&icon));
        MapWindowPoints(list, nullptr, reinterpret_cast<POINT*>(&icon), 2);
        TestWindows::CPixels pixels = TestWindows::CaptureScreen(icon);
        drawn = pixels.CountOther(0, 0, pixels.m_width, pixels.m_height, TestWindows::Rgb(GetSysColor(COLOR_WINDOW)));
        d.OnCancel();
    };
    ASSERT_EQ(IDCANCEL, dialog.DoModal());
    EXPECT_EQ(1, small) << "one icon for the three items";
    EXPECT_EQ(1, large);
    EXPECT_EQ(0, listImage);
    EXPECT_EQ(0, treeImage);
    EXPECT_GT(drawn, 40) << "the icon is drawn in the list";
}
