// Dialog forms: the layout starts at the top with the context's font, and a docked status bar
// makes the window taller by its own height and lies along the bottom.
#include "ui/form/DialogExForm.h"
#include "ui/units/DialogUnits.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

class CTestDialogForm : public TDialogExForm<CTestDialogForm, IForm> {
public:
    void GetInitialRect(RECT& rect) override { rect = {0, 0, 200, 120}; }
};

int Height(HWND window)
{
    RECT r;
    GetWindowRect(window, &r);
    return r.bottom - r.top;
}

} // namespace

TEST(DialogExForm, DockedStatusBarGrowsTheWindowOnce)
{
    struct Row {
        const char* name;
        BOOL docked;
    } rows[] = {{"docked", TRUE}, {"in the flow", FALSE}};
    CLayoutBaseUnitScope units(8);
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        CTestDialogForm dialog;
        HWND window = dialog.Create();
        ASSERT_NE(nullptr, window);
        int before = Height(window);
        dialog.CreateStatusBar(0x100, row.docked, TRUE);
        TestWindows::PumpPending();
        HWND bar = dialog.GetControlWindow(0x100);
        ASSERT_NE(nullptr, bar);
        EXPECT_EQ(0x100, dialog.GetStatusBarId());
        RECT barRect, client;
        GetWindowRect(bar, &barRect);
        MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&barRect), 2);
        GetClientRect(window, &client);
        int barHeight = barRect.bottom - barRect.top;
        if (row.docked) {
            EXPECT_GT(barHeight, 10);
            EXPECT_EQ(before + barHeight, Height(window));
            EXPECT_EQ(client.bottom, barRect.bottom);
        } else {
            EXPECT_EQ(before, Height(window));
        }
        DestroyWindow(window);
    }
}

TEST(DialogExForm, GrowWindowBottomKeepsTopAndWidth)
{
    CLayoutBaseUnitScope units(8);
    CTestDialogForm dialog;
    HWND window = dialog.Create();
    ASSERT_NE(nullptr, window);
    RECT before, after;
    GetWindowRect(window, &before);
    GrowWindowBottom(window, 30);
    GetWindowRect(window, &after);
    EXPECT_EQ(before.left, after.left);
    EXPECT_EQ(before.top, after.top);
    EXPECT_EQ(before.right, after.right);
    EXPECT_EQ(before.bottom + 30, after.bottom);
    DestroyWindow(window);
}
