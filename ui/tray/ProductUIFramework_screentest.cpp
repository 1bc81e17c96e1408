// Pictures of the tray menu as the frame shows it (large and small icons), saved for people to
// look at, and the sidebar checked on the screen: the bitmap at the bottom, the sidebar colour
// above it when the menu is higher than the bitmap.
#include "ui/tray/ProductUIFramework.h"
#include "core/testing/TestPopupMenu.h"
#include "core/resources/Language.h"
#include "ui/host/FeatureHost.h"
#include "ui/host/ProductHost.h"
#include "ui/menu/EZMenuItem.h"
#include "ui/testing/ShellNotifyRecorder.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Zuli;
using namespace Velmorak::TestWindows;

namespace {

const uint32_t SIDEBAR_RGB = 0x004FA3;   // COLORREF 0x00A34F00

class CShotFeature : public IFeatureHost {
public:
    explicit CShotFeature(const wchar_t* text) : m_text(text) {}
    IIPCStation* GetIPCStation() override { return nullptr; }
    int ShowHelpTopic(CUIHost*, const wchar_t*) override { return 0; }
    int AddTrayMenuItems(CEZMenuItemArray& items) override
    {
        HICON icon = LoadIconW(nullptr, IDI_APPLICATION);
        return items.AddItem(0, m_text, CopyIcon(icon), CopyIcon(icon), 0) < 0 ? RESULT_MEMORY_LOW : 0;
    }
    const wchar_t* m_text;
};

class CShotProduct : public IProductHost {
public:
    IIPCStation* GetUIFramework() override { return nullptr; }
    TStrW GetName(int) override { return L"Tavrix"; }
    bool IsBeta() override { return false; }
    int ShowAbout(CUIHost*) override { return 0; }
    int ShowHelp(CUIHost*, const wchar_t*) override { return 0; }
    IFeatureHost* FindFeature(const wchar_t* id) override
    {
        return std::wstring(id) == L"Safe" ? &m_safe : &m_shredder;
    }
    HICON GetSystemTrayIcon() override { return LoadIconW(nullptr, IDI_APPLICATION); }
    int GetFeatureIDs(TArray<TStrW>& ids) override
    {
        ids.Add(TStrW(L"Safe"));
        ids.Add(TStrW(L"Shredder"));
        return 0;
    }
    int GetNumberProperty(const wchar_t* name, int defaultValue) override
    {
        return std::wstring(name) == L"Small_TrayIcons" ? m_small : defaultValue;
    }
    int IsUpdateAllowed() override { return 1; }

    CShotFeature m_safe{L"Open &Safe"};
    CShotFeature m_shredder{L"Shred files"};
    int m_small = 0;
};

struct CShot {
    bool m_taken = false;
    CPixels m_pixels;
};
CShot g_shot;
const wchar_t* g_name = L"";

void CALLBACK TakePicture(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND popup = TestPopupMenu::FindVisible();
    if (!popup || !IsWindowVisible(popup))
        return;
    KillTimer(nullptr, timer);
    RedrawWindow(popup, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW);
    g_shot.m_pixels = CaptureWindow(popup);
    g_shot.m_taken = true;
    SavePng(g_shot.m_pixels, g_name);
    PostMessageW(popup, WM_KEYDOWN, VK_ESCAPE, 0);
}

} // namespace

TEST(TrayMenuPicture, SidebarBitmapBelowTheSidebarColour)
{
    CGdiplusSession gdiplus;
    ASSERT_EQ(SetCurrentLanguage(L"EN"), RESULT_SUCCESS);
    CShellNotifyRecorder recorder;
    BITMAP sidebar = {};
    HBITMAP neutral = LoadBitmapW(GetModuleHandleW(nullptr), L"IDB_MENUBORDER_NEUTRAL");
    ASSERT_TRUE(neutral && GetObjectW(neutral, sizeof(sidebar), &sidebar));
    DeleteObject(neutral);
    const struct {
        const wchar_t* name;
        int small;
    } rows[] = {{L"tray_menu", 0}, {L"tray_menu_small_icons", 1}};
    for (const auto& row : rows) {
        SCOPED_TRACE(testing::Message() << (row.small ? "small" : "large"));
        CShotProduct product;
        product.m_small = row.small;
        CProductUIFramework frame;
        frame.SetProduct(&product);
        ASSERT_NE(frame.Create(), nullptr);
        g_shot = CShot();
        g_name = row.name;
        UINT_PTR timer = SetTimer(nullptr, 0, 300, &TakePicture);
        SendMessageW(frame.GetTray().GetHandle(), RegisterWindowMessageW(TRAY_NOTIFICATION_MESSAGE),
                     frame.GetTray().GetNotifyData().uID, WM_RBUTTONUP);
        KillTimer(nullptr, timer);
        ASSERT_TRUE(g_shot.m_taken);
        const CPixels& p = g_shot.m_pixels;
        // inside the menu's few pixels of frame, the sidebar strip runs the whole height
        int x = 6;
        EXPECT_NE(p.At(x, p.m_height - 6), Rgb(GetSysColor(COLOR_MENU)));
        EXPECT_NE(p.At(x, 8), Rgb(GetSysColor(COLOR_MENU)));
        if (!row.small) {
            // nine rows of large icons are higher than the bitmap: the colour fills the strip's top
            ASSERT_GT(p.m_height, sidebar.bmHeight + 20);
            EXPECT_EQ(p.At(x, 8), SIDEBAR_RGB);
        }
        // right of the sidebar, a row's background is the menu colour
        EXPECT_EQ(p.At(sidebar.bmWidth + 40, 8), Rgb(GetSysColor(COLOR_MENU)));
    }
}
