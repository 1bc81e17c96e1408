// Pictures of the shredder's scheme page in a form, in English and German, saved for people to
// look at: the page as a machine policy fixes it, the third scheme checked and all three locked;
// its layout checked in both.
#include "features/shredder/settings/ConfigPanelShredMode.h"
#include "core/testing/LanguageScope.h"
#include "features/shredder/testing/TestShredderConfig.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestForm.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Shredder;
using namespace Velmorak::TestWindows;

namespace {

// The page in a form of its own, locked by a machine policy: its picture and layout.
void ShowLockedPage(const wchar_t* language)
{
    CTestShredderConfig settings;
    settings.Set(CTestShredderConfig::MACHINE_POLICIES, L"UseModePolicy", 1);
    settings.Set(CTestShredderConfig::MACHINE_POLICIES, L"Mode", 2);
    CConfigPanelShredMode panel;
    panel.TakeConfiguration(settings.config);
    CLayoutBaseUnitScope units(8);
    CGdiplusSession gdiplus;
    CPlainForm form;
    RECT r = {40, 40, 520, 260};
    ASSERT_NE(nullptr, form.Create(nullptr, &r, L"form", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN));
    form.BeginForm(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    ASSERT_EQ(panel.CreatePanelControls(&form), 0);
    SetWindowPos(form.GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(form.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
    CPixels pixels = CaptureWindow(form.GetHandle());
    EXPECT_TRUE(SavePng(pixels, language == std::wstring(L"EN") ? L"shredder_mode_panel" : L"shredder_mode_panel_DE"));
    ExpectLayoutFits(form.GetHandle(), ExtendedLayout());
    // the title, the label and three buttons are drawn: the page is not one plain colour
    EXPECT_GT(pixels.CountOther(0, 0, pixels.m_width, pixels.m_height, pixels.At(pixels.m_width - 1, pixels.m_height - 1)),
              200);
    EXPECT_EQ(form.GetCheck(12), 1);
    EXPECT_FALSE(form.IsControlEnabled(10));
    DestroyWindow(form.GetHandle());
}

} // namespace

TEST(ShredModePanelScreen, PageLockedByPolicy)
{
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        CLanguageScope scope(language);
        ShowLockedPage(language);
    }
}
