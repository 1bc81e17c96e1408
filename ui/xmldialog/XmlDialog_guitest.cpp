// Dialogs built from descriptions, run as the product runs them: modal, built at WM_INITDIALOG,
// driven by the commands their controls send. Layout units are pixels (a base unit of 8).
#include "ui/xmldialog/XmlDialog.h"
#include "core/registry/Config.h"
#include "core/testing/TestRegistryKey.h"
#include "ui/units/DialogUnits.h"
#include "core/system/WindowHelpers.h"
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
        CXMLDialogImpl::RegisterStandardActions();
    }
    void OnAfterConfiguration(int result) override { m_configurationResult = result; }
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

    TStrW m_xml;
    std::function<void(CTestDialog&)> m_step;
    bool m_cancelled = false;
    int m_count = 0;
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

// The round trip the issue asks for: a DWORD item holding 5 checks the box when the values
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
    int buttons = 0;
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
    EXPECT_EQ(bar.bottom, dialog.GetToolbar().GetTopOffset());
    EXPECT_GE(first.top, bar.bottom);
    // the standard images keep their places even where the provider lacks them; buttons
    // without an icon add none
    EXPECT_EQ(2, ImageList_GetImageCount(dialog.GetToolbar().GetImages().GetNormal()));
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
