// Pictures of the suite's start window over its shipped description and pictures, as it opens
// and while the pointer is on the safe button, saved for people to look at.
#include "features/suite/SuiteDlg.h"
#include "core/resources/Language.h"
#include "ui/host/ProductHost.h"
#include "ui/host/UIHost.h"
#include "ui/testing/TestWindows.h"
#include "ui/testing/LayoutCheck.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

class CPictureProduct : public IProductHost {
public:
    IIPCStation* GetUIFramework() override { return nullptr; }
    TStrW GetName(int) override { return L"Tavrix"; }
    bool IsBeta() override { return false; }
    int ShowAbout(CUIHost*) override { return 0; }
    int ShowHelp(CUIHost*, const wchar_t*) override { return 0; }
    TStrW GetVerboseName(int) override { return L"Tavrix 2006"; }
};

CSuiteDlg* g_dialog = nullptr;
CPixels g_opened, g_hovered;
bool g_taken = false;

void CALLBACK TakePictures(HWND, UINT, UINT_PTR timer, DWORD)
{
    HWND window = g_dialog ? g_dialog->GetHandle() : nullptr;
    if (!window || !IsWindowVisible(window))
        return;
    KillTimer(nullptr, timer);
    SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    ExpectLayoutFits(window, ExtendedLayout());
    g_opened = CaptureWindow(window);
    SavePng(g_opened, L"suite_launcher");
    SendMessageW(g_dialog->GetControlWindow(0), WM_MOUSEMOVE, 0, MAKELPARAM(5, 5));
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
    PumpPending();
    ExpectLayoutFits(window, ExtendedLayout());
    g_hovered = CaptureWindow(window);
    SavePng(g_hovered, L"suite_launcher_safe");
    g_taken = true;
    PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
}

} // namespace

TEST(SuiteLauncherPicture, OpenedAndPointingAtTheSafe)
{
    CGdiplusSession gdiplus;
    ASSERT_EQ(SetCurrentLanguage(L"EN"), RESULT_SUCCESS);
    CPictureProduct product;
    CUIHost host;
    host.SetProduct(&product);
    CSuiteDlg dialog;
    dialog.CopyFrom(&host);
    g_dialog = &dialog;
    UINT_PTR timer = SetTimer(nullptr, 0, 300, &TakePictures);
    dialog.DoModal();
    KillTimer(nullptr, timer);
    g_dialog = nullptr;
    ASSERT_TRUE(g_taken);
    // the hover picture of the button and the safe's panel change the window
    ASSERT_EQ(g_opened.m_data.size(), g_hovered.m_data.size());
    EXPECT_NE(g_opened.m_data, g_hovered.m_data);
}
