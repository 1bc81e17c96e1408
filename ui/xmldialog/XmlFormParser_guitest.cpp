// Tests of the description builder's passes over a real form: head, names and ids across
// passes, classes, configuration bindings and menus.
#include "ui/xmldialog/XmlFormParser.h"
#include "core/testing/TestPaths.h"
#include "ui/testing/TestWindows.h"
#include "core/registry/Config.h"
#include "core/registry/ConfigItem.h"
#include "core/testing/TestRegistryKey.h"
#include "ui/xmldialog/DialogSource.h"
#include "ui/window/Menu.h"
#include "ui/testing/XmlTestHost.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::TestXml;

namespace {

class XmlFormParser : public testing::Test {
protected:
    CXmlTestEnvironment m_environment;
};

} // namespace

TEST_F(XmlFormParser, HeadAndBuildPassesDoTheirOwnParts)
{
    CTestHost host(L"<dialog version=\"3\"><head>"
                   L"<title>Files</title><background image=\"x\"/><menu value=\"unnamed\"/><icon/>"
                   L"</head><body><label name=\"A\">a</label><toolbar/></body></dialog>");
    ASSERT_TRUE(host.Open());

    host.LoadDialog(host);
    EXPECT_EQ(L"Files", TestWindows::WindowText(host.GetHandle()));
    EXPECT_EQ((std::vector<std::wstring>{L"background", L"icon"}), host.m_headElements);
    EXPECT_EQ(3, host.GetVersion());
    EXPECT_TRUE(host.m_calls.empty());
    EXPECT_EQ(-1, host.GetControlId(L"A", true)) << "the head pass builds no body";

    host.RebuildDialog(host);
    EXPECT_EQ((std::vector<std::wstring>{L"before", L"after"}), host.m_calls);
    EXPECT_NE(nullptr, host.WindowOf(L"A"));
    EXPECT_EQ((std::vector<std::wstring>{L"toolbar"}), host.m_bodyElements);
    EXPECT_EQ(2u, host.m_headElements.size()) << "the build pass leaves the head alone";

    host.Relayout(host);
    EXPECT_EQ(2u, host.m_calls.size()) << "relayout is no build";
    EXPECT_EQ(2u, host.m_bodyElements.size()) << "host elements are offered in every body pass";
    EXPECT_EQ(1, host.GetControlCount());
}

TEST_F(XmlFormParser, APassStartedDuringAPassDoesNothing)
{
    CTestHost host(L"<dialog><body><custom/></body></dialog>");
    ASSERT_TRUE(host.Open());
    host.m_nestPass = true;
    host.LoadAndBuild(host);
    EXPECT_EQ(1u, host.m_bodyElements.size());
    EXPECT_FALSE(host.IsBusy());
    EXPECT_EQ(CXMLFormParser::MODE_BUILD, host.GetMode());
}

// Unnamed elements get a generated name written into the document, so a relayout finds the
// same control; percentages follow the new size.
TEST_F(XmlFormParser, UnnamedControlsKeepTheirIdsAcrossRelayout)
{
    CTestHost host(L"<dialog><body><label width=\"50%\">x</label><label width=\"-20\">y</label></body></dialog>");
    ASSERT_TRUE(host.Open(300, 200));
    host.LoadAndBuild(host);
    ASSERT_EQ(2, host.GetControlCount());
    int first = 0x8000;
    int second = 0x8001;
    ASSERT_TRUE(host.HasControl(first));
    ASSERT_TRUE(host.HasControl(second));
    EXPECT_EQ(150, host.GetControlRect(first).right - host.GetControlRect(first).left);
    EXPECT_EQ(280, host.GetControlRect(second).right - host.GetControlRect(second).left);

    SetWindowPos(host.GetHandle(), nullptr, 0, 0, 400, 200, SWP_NOMOVE | SWP_NOZORDER);
    host.Relayout(host);
    EXPECT_EQ(2, host.GetControlCount()) << "no control is created again";
    EXPECT_EQ(200, host.GetControlRect(first).right - host.GetControlRect(first).left);
    EXPECT_EQ(380, host.GetControlRect(second).right - host.GetControlRect(second).left);
    EXPECT_EQ(0x8002, host.AllocateControlId()) << "relayout takes no new ids";
}

TEST_F(XmlFormParser, FixedIdsAndGroups)
{
    CTestHost host(L"<dialog><body><button name=\"OK\" group=\"Buttons\">ok</button>"
                   L"<group name=\"Buttons\"><button name=\"Cancel\">c</button></group></body></dialog>");
    ASSERT_TRUE(host.Open());
    host.SetControlId(L"OK", IDOK);
    host.LoadAndBuild(host);
    host.Relayout(host);
    host.RebuildDialog(host);
    EXPECT_EQ(IDOK, host.GetControlId(L"OK", true));
    CXmlIdList& group = host.GetGroup(L"Buttons");
    ASSERT_EQ(2, group.GetCount()) << "passes over the same form list each control once";
    EXPECT_EQ(IDOK, group[0]);
    EXPECT_EQ(host.GetControlId(L"Cancel", true), group[1]);
}

TEST_F(XmlFormParser, ClassAttributesNeverReplaceTheElementsOwn)
{
    CTestHost host(L"<dialog><head><class name=\"wide\" width=\"120\" height=\"30\"/><class width=\"5\"/></head>"
                   L"<body><button name=\"A\" class=\"wide\">a</button>"
                   L"<button name=\"B\" class=\"wide\" width=\"60\">b</button>"
                   L"<button name=\"C\" class=\"none\" width=\"70\" height=\"20\">c</button></body></dialog>");
    ASSERT_TRUE(host.Open());
    host.LoadAndBuild(host);
    struct Case {
        const wchar_t* name;
        int width;
        int height;
    } cases[] = {{L"A", 120, 30}, {L"B", 60, 30}, {L"C", 70, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name);
        RECT r = host.RectOf(c.name);
        EXPECT_EQ(c.width, r.right - r.left);
        EXPECT_EQ(c.height, r.bottom - r.top);
    }
}

TEST_F(XmlFormParser, OnlyTheBodyOfTheFirstDialogIsBuilt)
{
    struct Case {
        const wchar_t* text;
        int controls;
    } cases[] = {
        {L"", 0},
        {L"<form><body><label>x</label></body></form>", 0},
        {L"<dialog><head><label>x</label></head></dialog>", 0},
        {L"<x><dialog><body><label>x</label></body></dialog><dialog><body><label>y</label><label>z</label></body></dialog></x>", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.text);
        CTestHost host(c.text);
        ASSERT_TRUE(host.Open());
        host.LoadAndBuild(host);
        EXPECT_EQ(c.controls, host.GetControlCount());
    }
}

TEST_F(XmlFormParser, ConfigurationItemsBindTheirTypedViews)
{
    static const wchar_t key[] = L"";
    static const wchar_t flag[] = L"Flag";
    static const wchar_t count[] = L"Count";
    static const wchar_t text[] = L"Text";
    CTestRegistryKey registry;
    CConfig config(registry.Path());
    CConfigItem<int, key, flag, CONFIG_ITEM_ORDINARY> flagItem(&config, 0);
    CConfigItem<unsigned long, key, count, CONFIG_ITEM_POLICY> countItem(&config, 0);
    CConfigItem<TStrW, key, text, CONFIG_ITEM_ORDINARY> textItem(&config, L"");

    CTestHost host(L"<dialog><body><checkbox name=\"A\" configitem=\"Flag\">a</checkbox>"
                   L"<checkbox configitem=\"Count\">b</checkbox><combobox name=\"C\" configitem=\"Text\"/>"
                   L"<label name=\"A\" configitem=\"Count\">again</label><label configitem=\"Unknown\">u</label>"
                   L"</body></dialog>");
    host.AddConfigItem(L"Flag", &flagItem);
    host.AddConfigItem(L"Count", &countItem);
    host.AddConfigItem(L"Text", &textItem);
    host.AddConfigItem(L"Text", &countItem);
    ASSERT_TRUE(host.Open());
    host.LoadAndBuild(host);
    host.Relayout(host);

    const CXmlConfigBindings& bindings = host.GetConfigBindings();
    ASSERT_EQ(3u, bindings.size());
    int ids[3] = {};
    int i = 0;
    for (const auto& binding : bindings)
        ids[i++] = binding.first;
    EXPECT_LT(ids[0], ids[1]);
    EXPECT_LT(ids[1], ids[2]);

    const CXmlConfigBinding& a = bindings.at(host.GetControlId(L"A", true));
    EXPECT_EQ(static_cast<IConfigItemBOOL*>(&flagItem), a.m_bool) << "a control keeps its first binding";
    EXPECT_EQ(nullptr, a.m_dword);
    EXPECT_EQ(nullptr, a.m_string);
    EXPECT_TRUE(IsElementNamed(a.m_element, L"checkbox"));
    const CXmlConfigBinding& b = bindings.at(ids[1]);
    EXPECT_EQ(static_cast<IConfigItemDWORD*>(&countItem), b.m_dword);
    EXPECT_EQ(nullptr, b.m_bool);
    const CXmlConfigBinding& c = bindings.at(host.GetControlId(L"C", true));
    EXPECT_EQ(static_cast<IConfigItemCStr*>(&textItem), c.m_string) << "a name registered again keeps its item";
    EXPECT_TRUE(IsElementNamed(c.m_element, L"combobox"));
}

TEST_F(XmlFormParser, MenusByNameCarryTheirFlagsAndTheMenuBarIsOffsetByOne)
{
    CTestHost host(L"<dialog><head>"
                   L"<popupmenu name=\"Popup\"><item name=\"Open\" value=\"Open <N/>\" onclick=\"Help\"/>"
                   L"<item name=\"Close\" value=\"Close\"/></popupmenu>"
                   L"<menu name=\"Bar\"><submenu value=\"File\"><item name=\"Quit\" value=\"Quit\" onclick=\"OnOK\"/></submenu></menu>"
                   L"</head><body><menu name=\"Bar\"/></body></dialog>");
    host.m_tags.push_back({L"N", L"1"});
    ASSERT_TRUE(host.Open());
    host.LoadAndBuild(host);

    HMENU bar = GetMenu(host.GetHandle());
    ASSERT_NE(nullptr, bar);
    HMENU file = GetSubMenu(bar, 0);
    int quit = host.GetControlId(L"Quit", true);
    ASSERT_NE(-1, quit);
    EXPECT_EQ(UINT(quit + 1), GetMenuItemID(file, 0));
    EXPECT_TRUE(host.m_bound.empty()) << "menu bar items bind no actions";

    int open = host.GetControlId(L"Open");
    int close = host.GetControlId(L"Close");
    CXmlIdList checked;
    CXmlIdList disabled;
    checked.Add(open);
    disabled.Add(open);
    disabled.Add(close);
    Zuli::CMenuT<1> popup;
    ASSERT_TRUE(host.BuildMenuByName(L"Popup", popup, 0, nullptr, &checked, &disabled));
    EXPECT_EQ(UINT(MF_CHECKED | MF_GRAYED), GetMenuState(popup.GetHandle(), open, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED));
    EXPECT_EQ(UINT(MF_GRAYED), GetMenuState(popup.GetHandle(), close, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED));
    wchar_t text[32] = {};
    GetMenuStringW(popup.GetHandle(), 0, text, 32, MF_BYPOSITION);
    EXPECT_STREQ(L"Open 1", text);
    ASSERT_EQ(1u, host.m_bound.size());
    EXPECT_EQ((CBoundAction{open, L"Help", 0x1001, true}), host.m_bound[0]);

    Zuli::CMenuT<1> none;
    EXPECT_FALSE(host.BuildMenuByName(L"Missing", none, 0, nullptr, nullptr, nullptr));
    EXPECT_EQ(nullptr, none.GetHandle());
}

TEST_F(XmlFormParser, ABodyMenuWithoutDefinitionAttachesNoMenuBar)
{
    CTestHost host(L"<dialog><body><menu name=\"Missing\"/></body></dialog>");
    ASSERT_TRUE(host.Open());
    host.LoadAndBuild(host);
    EXPECT_EQ(nullptr, GetMenu(host.GetHandle()));
}

// Controls destroyed and made again under the same ids are found again by the next pass.
TEST_F(XmlFormParser, RebuiltControlsAreLaidOutAgain)
{
    CTestHost host(L"<dialog><body><button name=\"A\" width=\"50%\" height=\"10\">a</button></body></dialog>");
    ASSERT_TRUE(host.Open(300, 200));
    host.LoadAndBuild(host);
    HWND first = host.WindowOf(L"A");
    host.ClearControls();
    ASSERT_FALSE(IsWindow(first));
    host.RebuildDialog(host);
    HWND second = host.WindowOf(L"A");
    ASSERT_NE(nullptr, second);
    SetWindowPos(host.GetHandle(), nullptr, 0, 0, 200, 200, SWP_NOMOVE | SWP_NOZORDER);
    host.Relayout(host);
    EXPECT_EQ("0,0,100,10", RectText(host.RectOf(L"A")));
}

namespace {

std::wstring ReadSourceFile(const wchar_t* relative)
{
    const std::wstring path = TestPaths::Source(relative);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return std::wstring();
    std::string bytes(GetFileSize(file, nullptr), '\0');
    DWORD read = 0;
    ReadFile(file, &bytes[0], DWORD(bytes.size()), &read, nullptr);
    CloseHandle(file);
    TStrW text = DecodeDialogText(bytes.data(), read);
    return text.IsEmpty() ? std::wstring() : std::wstring(text.GetBuffer());
}

} // namespace

// The sample description uses every element: the builder knows all of them but the two that
// only dialogs handle.
TEST_F(XmlFormParser, TheSampleDescriptionIsBuiltWhole)
{
    std::wstring text = ReadSourceFile(L"resources/ui/res/XMLDIALOG/DLG_VELMORAK_CSAMPLEDLG.qyd");
    ASSERT_FALSE(text.empty());
    CTestHost host(text.c_str());
    ASSERT_TRUE(host.Open(480, 600));
    host.LoadAndBuild(host);
    EXPECT_EQ((std::vector<std::wstring>{L"background", L"icon"}), host.m_headElements);
    EXPECT_EQ((std::vector<std::wstring>{L"toolbar", L"statusbar"}), host.m_bodyElements);
    const wchar_t* names[] = {L"Intro", L"AutoStart", L"ModeFast", L"ModeSafe", L"Language", L"Password", L"Copies",
                              L"CopiesSpin", L"Notes", L"Files", L"Places", L"Progress", L"Extras", L"Custom", L"OK",
                              L"Cancel"};
    for (const wchar_t* name : names)
        EXPECT_NE(nullptr, host.WindowOf(name)) << name;
    EXPECT_NE(nullptr, GetMenu(host.GetHandle()));
    // the frame's "top" taken as it stands would lay it over the caption: it starts at its own
    // line, below the text before it
    EXPECT_GE(host.RectOf(L"AutoStart").top, host.RectOf(L"Intro").bottom);
    EXPECT_EQ(2, host.GetGroup(L"Mode").GetCount());
    int ok = host.GetControlId(L"OK", true);
    std::vector<CBoundAction> okActions;
    for (const CBoundAction& action : host.m_bound)
        if (action.id == ok)
            okActions.push_back(action);
    EXPECT_EQ((std::vector<CBoundAction>{{ok, L"SyncConfigItemsTo", 0, false}, {ok, L"OnOK", 0, false}}), okActions);
    // Every control lies inside the form, once laid out again too.
    host.Relayout(host);
    RECT ok_rect = host.RectOf(L"OK");
    EXPECT_LE(ok_rect.right, 480);
    EXPECT_GT(ok_rect.top, host.RectOf(L"Files").bottom);
}
