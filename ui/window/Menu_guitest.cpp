// Tests of the menu reflector: owner-draw messages go to the menu being shown, commands and
// notifications to the menu's owner.
#include "ui/window/Menu.h"
#include <gtest/gtest.h>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::Zuli;

namespace {

class CCountingMenu : public CMenu {
public:
    using CMenu::CMenu;
    void DrawItem(DRAWITEMSTRUCT*) override { ++m_draws; }
    void MeasureItem(MEASUREITEMSTRUCT* item) override
    {
        ++m_measures;
        item->itemHeight = 17;
    }
    int m_draws = 0;
    int m_measures = 0;
};

class COwner : public CWnd {
public:
    COwner()
    {
        RECT r = {0, 0, 10, 10};
        Create(nullptr, &r, L"", WS_POPUP);
    }
    ~COwner() override { DestroyWindow(m_hWnd); }
    LRESULT OnMessage(UINT message, WPARAM wParam, LPARAM lParam) override
    {
        if (message == WM_COMMAND) {
            m_commands.push_back(LOWORD(wParam));
            return 77;
        }
        return CWnd::OnMessage(message, wParam, lParam);
    }
    std::vector<int> m_commands;
};

} // namespace

TEST(Menu, ReflectorServesTheMenuBeingShown)
{
    CMenu::CMenuReflector& reflector = CMenu::GetReflector();
    HWND window = reflector.EnsureWindow();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(reflector.IsWindowCreated());
    EXPECT_EQ(reflector.EnsureWindow(), window); // one window for the process
    EXPECT_FALSE(GetWindowLongW(window, GWL_STYLE) & WS_CHILD);
    EXPECT_EQ(GetParent(window), nullptr);

    COwner owner;
    const struct {
        const char* name;
        bool withHandle;
        bool withOwner;
        int draws;        // DrawItem calls for one WM_DRAWITEM
        int commands;     // WM_COMMANDs that reached the owner
    } rows[] = {
        {"menu with owner", true, true, 1, 1},
        // the owner-draw messages still reach the menu; the command stays with the base map
        {"menu without owner", true, false, 1, 0},
        {"menu without handle", false, true, 0, 0},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CCountingMenu menu(row.withHandle ? CreatePopupMenu() : nullptr);
        menu.SetOwner(row.withOwner ? owner.GetHandle() : nullptr);
        owner.m_commands.clear();
        reflector.SetMenu(&menu);

        DRAWITEMSTRUCT draw = {};
        draw.CtlType = ODT_MENU;
        EXPECT_EQ(SendMessageW(window, WM_DRAWITEM, 0, reinterpret_cast<LPARAM>(&draw)), 1);
        MEASUREITEMSTRUCT measure = {};
        measure.CtlType = ODT_MENU;
        SendMessageW(window, WM_MEASUREITEM, 0, reinterpret_cast<LPARAM>(&measure));
        LRESULT answer = SendMessageW(window, WM_COMMAND, 1234, 0);

        EXPECT_EQ(menu.m_draws, row.draws);
        EXPECT_EQ(menu.m_measures, row.draws);
        EXPECT_EQ(int(owner.m_commands.size()), row.commands);
        if (row.commands) {
            EXPECT_EQ(answer, 77); // the owner's answer comes back
        }
        reflector.SetMenu(nullptr);
    }
}

TEST(Menu, OwnedHandleIsDestroyed)
{
    HMENU handle = CreatePopupMenu();
    {
        CMenu menu(handle);
        EXPECT_TRUE(IsMenu(handle));
    }
    EXPECT_FALSE(IsMenu(handle));
    HMENU kept = CreatePopupMenu();
    {
        CMenu menu(kept);
        EXPECT_EQ(menu.Detach(), kept);
    }
    EXPECT_TRUE(IsMenu(kept));
    DestroyMenu(kept);
}
