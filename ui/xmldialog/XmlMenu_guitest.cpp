// Tests of menus built from description definitions: ids, flags, nesting and bound actions.
#include "ui/xmldialog/XmlMenu.h"
#include "core/xml/XmlParser.h"
#include "ui/window/Menu.h"
#include <gtest/gtest.h>
#include <map>
#include <string>
#include <utility>
#include <vector>

using namespace Velmorak;
using XML::xml_node;

namespace {

const wchar_t kDefinitions[] =
    L"<head>"
    L"<popupmenu name=\"Popup\">"
    L"<item name=\"Open\" value=\"IDS_OPEN\" onclick=\"Help;OnCancel\"/>"
    L"<separator/>"
    L"<item name=\"Close\" value=\"IDS_CLOSE\"/>"
    L"<submenu value=\"IDS_MORE\"><submenu value=\"IDS_DEEPER\"><item name=\"Deep\" value=\"IDS_DEEP\"/></submenu></submenu>"
    L"<unknown name=\"Skipped\"/>"
    L"</popupmenu>"
    L"<menu name=\"Bar\"><submenu value=\"IDS_FILE\"><item name=\"Open\" value=\"IDS_OPEN\" onclick=\"Help\"/></submenu></menu>"
    L"</head>";

class CTestHost : public IXmlMenuHost {
public:
    int GetControlId(const wchar_t* name) override
    {
        auto found = m_ids.find(name);
        if (found != m_ids.end())
            return found->second;
        return m_ids[name] = m_next++;
    }
    TStrW GetDisplayText(const wchar_t* text) override { return TStrW(L"*") + text; }
    void BindMenuAction(int commandId, const wchar_t* action) override { m_bound.emplace_back(commandId, action); }

    std::map<std::wstring, int> m_ids;
    std::vector<std::pair<int, std::wstring>> m_bound;
    int m_next = 1000;
};

class XmlMenu : public testing::Test {
protected:
    void SetUp() override
    {
        m_text = kDefinitions;
        m_parser.Parse(&m_text[0]);
    }
    xml_node Find(const wchar_t* kind) { return m_parser.GetDocument().FindDescendant(kind); }

    std::wstring m_text;
    XML::xml_parser m_parser;
    CTestHost m_host;
};

std::wstring ItemText(HMENU menu, UINT position)
{
    wchar_t text[64] = {};
    GetMenuStringW(menu, position, text, 64, MF_BYPOSITION);
    return text;
}

} // namespace

TEST_F(XmlMenu, CheckedAndDisabledListsSetTheItemFlags)
{
    int open = m_host.GetControlId(L"Open");
    int close = m_host.GetControlId(L"Close");
    TArray<int, int> checked, disabled;
    checked.Add(open);
    checked.Add(close);
    disabled.Add(open);
    Zuli::CMenuT<1> menu;
    ASSERT_TRUE(BuildXmlMenu(Find(L"popupmenu"), menu, 0, m_host, &checked, &disabled));
    HMENU handle = menu.GetHandle();
    ASSERT_EQ(4, GetMenuItemCount(handle));
    EXPECT_EQ(UINT(MF_CHECKED | MF_GRAYED), GetMenuState(handle, open, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED));
    EXPECT_EQ(UINT(MF_CHECKED), GetMenuState(handle, close, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED));
    EXPECT_EQ(UINT(MF_SEPARATOR), GetMenuState(handle, 1, MF_BYPOSITION) & MF_SEPARATOR);
    EXPECT_EQ(L"*IDS_OPEN", ItemText(handle, 0));

    Zuli::CMenuT<1> plain;
    ASSERT_TRUE(BuildXmlMenu(Find(L"popupmenu"), plain, 0, m_host, nullptr, nullptr));
    EXPECT_EQ(0u, GetMenuState(plain.GetHandle(), open, MF_BYCOMMAND) & (MF_CHECKED | MF_GRAYED));
}

TEST_F(XmlMenu, PopupItemsBindTheirActionsInOrder)
{
    Zuli::CMenuT<1> menu;
    ASSERT_TRUE(BuildXmlMenu(Find(L"popupmenu"), menu, 0, m_host, nullptr, nullptr));
    int open = m_host.GetControlId(L"Open");
    ASSERT_EQ(2u, m_host.m_bound.size());
    EXPECT_EQ(std::make_pair(open, std::wstring(L"Help")), m_host.m_bound[0]);
    EXPECT_EQ(std::make_pair(open, std::wstring(L"OnCancel")), m_host.m_bound[1]);
    EXPECT_EQ(0u, m_host.m_ids.count(L"Skipped"));
}

TEST_F(XmlMenu, SubmenusNestAndStayUsable)
{
    Zuli::CMenuT<1> menu;
    ASSERT_TRUE(BuildXmlMenu(Find(L"popupmenu"), menu, 0, m_host, nullptr, nullptr));
    HMENU more = GetSubMenu(menu.GetHandle(), 3);
    ASSERT_NE(nullptr, more);
    EXPECT_EQ(L"*IDS_MORE", ItemText(menu.GetHandle(), 3));
    HMENU deeper = GetSubMenu(more, 0);
    ASSERT_NE(nullptr, deeper);
    EXPECT_EQ(UINT(m_host.GetControlId(L"Deep")), GetMenuItemID(deeper, 0));
    EXPECT_TRUE(IsMenu(deeper));
}

TEST_F(XmlMenu, MenuBarItemsAreOneAboveTheirControlIdsAndBindNothing)
{
    Zuli::CMenuT<1> bar;
    ASSERT_TRUE(BuildXmlMenu(Find(L"menu"), bar, 1, m_host, nullptr, nullptr));
    HMENU file = GetSubMenu(bar.GetHandle(), 0);
    ASSERT_NE(nullptr, file);
    EXPECT_EQ(UINT(m_host.GetControlId(L"Open") + 1), GetMenuItemID(file, 0));
    EXPECT_TRUE(m_host.m_bound.empty());
}
