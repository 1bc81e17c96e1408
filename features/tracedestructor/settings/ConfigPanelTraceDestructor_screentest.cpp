// A picture of the trace destructor's configuration page in a form, saved for people to look at:
// the page with box 2 ticked, boxes 3 and 4 indented and enabled below it, in English and in
// German, its layout checked in each.
#include "features/tracedestructor/settings/ConfigPanelTraceDestructor.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/settings/TraceDestructorConfig.h"
#include "core/testing/LanguageScope.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestForm.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

void PageWithBrowserExitTicked(const wchar_t* shown)
{
    CLanguageScope language(shown);
    CTestRegistryKey key;
    CTraceDestructorConfig settings(key.Path());
    settings.SetAutoDestroyOnBrowserExit(TRUE);
    CConfigPanelTraceDestructor panel(settings);
    CLayoutBaseUnitScope units(8);
    CGdiplusSession gdiplus;
    CPlainForm form;
    RECT r = {40, 40, 520, 300};
    ASSERT_NE(nullptr, form.Create(nullptr, &r, L"form", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN));
    form.BeginForm(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    panel.Build(&form);
    SetWindowPos(form.GetHandle(), HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_SHOWWINDOW);
    RedrawWindow(form.GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
    CPixels pixels = CaptureWindow(form.GetHandle());
    EXPECT_TRUE(SavePng(pixels, (std::wstring(L"tracedestructor_config_panel_") + shown).c_str()));
    ExpectLayoutFits(form.GetHandle(), ExtendedLayout());
    // the ticked box and its texts are drawn: the page is not one plain colour
    EXPECT_GT(pixels.CountOther(0, 0, pixels.m_width, pixels.m_height, pixels.At(pixels.m_width - 1, pixels.m_height - 1)),
              200);
    EXPECT_TRUE(form.IsControlEnabled(CConfigPanelTraceDestructor::BOX_SHOW_PROGRESS));
    DestroyWindow(form.GetHandle());
}

} // namespace

TEST(ConfigPanelScreen, PageWithBrowserExitTicked)
{
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        PageWithBrowserExitTicked(language);
    }
}
