// Pictures of the trace destructor's main window over the real catalogue, with the groups of
// applications this computer lacks shown in gray, in English and in German, saved for people to
// look at; the window's layout is checked in each language, and no row, button or label shows a
// key instead of its text.
#include "features/tracedestructor/maindlg/TraceDestructorMainDlg.h"
#include "core/base/Result.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/controller/TraceDestructor.h"
#include "features/tracedestructor/testing/ListRows.h"
#include "features/tracedestructor/testing/StepDriver.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

class CCatalogueController : public CTraceDestructor {
protected:
    int RunMainDialog(int detect) override { return RunTraceDestructorMainDialog(*this, detect); }
};

void CatalogueWithTicksAndPreset(const wchar_t* shown)
{
    CLanguageScope language(shown);
    const std::wstring suffix = std::wstring(L"_") + shown;
    CGdiplusSession gdiplus;
    CTestRegistryKey key;
    CCatalogueController controller;
    ASSERT_EQ(controller.InitGroups(CConfig(key.Path())), RESULT_SUCCESS);
    controller.GetSettings().SetHideUnsupportedTraces(FALSE);
    for (ITrace* trace : controller.GetAllTraces()) {
        const TStrW id = trace->GetId();
        if (id.Compare(L"Windows_TempFiles") == 0 || id.Compare(L"Windows_Recycler") == 0 ||
            id.Compare(L"IExplorer_Cookies") == 0)
            trace->SetChecked(TRUE);
    }
    CPixels pixels;
    std::vector<std::wstring> rawKeys;
    int ticks = 0;
    TStepDriver<CTraceDestructorMainDlg> driver({
        [&](CTraceDestructorMainDlg& dialog) {
            // the list's rows arrive through posted messages: let a few ticks go by
            if (++ticks < 6)
                return false;
            HWND window = dialog.GetHandle();
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            PumpPending();
            pixels = CaptureWindow(window);
            EXPECT_TRUE(SavePng(pixels, (L"tracedestructor_main" + suffix).c_str()));
            ExpectLayoutFits(window);
            rawKeys = RawKeysShown(window);
            // every group closed: those of applications that are not installed are gray
            for (ITraceGroup* group : controller.GetGroups())
                group->SetExpanded(FALSE);
            PumpPending();
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            PumpPending();
            EXPECT_TRUE(SavePng(CaptureWindow(window), (L"tracedestructor_main_closed" + suffix).c_str()));
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            return true;
        },
    });
    EXPECT_EQ(controller.ShowMainDialog(1), RESULT_SUCCESS);
    EXPECT_TRUE(driver.Done());
    ASSERT_GT(pixels.m_width, 0);
    EXPECT_EQ(rawKeys, std::vector<std::wstring>{});
}

} // namespace

TEST(TraceDestructorMainScreen, CatalogueWithTicksAndPreset)
{
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        CatalogueWithTicksAndPreset(language);
    }
}
