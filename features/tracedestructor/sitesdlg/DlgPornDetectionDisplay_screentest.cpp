// A picture of the detected-sites dialog with its three sites listed, in English and in German,
// saved for people to look at; its layout is checked in each language.
#include "features/tracedestructor/sitesdlg/DlgPornDetectionDisplay.h"
#include "core/testing/LanguageScope.h"
#include "features/tracedestructor/sitesdlg/SitesDlgTesting.h"
#include "core/testing/LanguageScope.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::PornDetection;
using namespace Velmorak::PornDetection::Testing;
using namespace Velmorak::TestWindows;

TEST(DetectedSitesScreen, ThreeSitesAndAPicture)
{
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        CLanguageScope scope(language);
        CGdiplusSession gdiplus;
        const std::wstring small = WritePicture(L"detected_screen0", 40, 30, RGB(190, 60, 60));
        const std::wstring other = WritePicture(L"detected_screen1", 300, 200, RGB(60, 60, 190));
        CPixels pixels;
        CSitesDriver driver({[&](CDlgPornDetectionDisplay& dialog) {
            if (SendMessageW(dialog.GetSiteList().GetHandle(), LVM_GETITEMCOUNT, 0, 0) < 3)
                return false;
            // the first picture again, as it was when the dialog opened
            if (dialog.GetImageIndex() != 0)
                return false;
            HWND window = dialog.GetHandle();
            SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
            RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
            PumpPending();
            pixels = CaptureWindow(window);
            EXPECT_TRUE(SavePng(pixels, (std::wstring(L"tracedestructor_detected_sites_") + language).c_str()));
            ExpectLayoutFits(window, ExtendedLayout());
            PostMessageW(window, WM_COMMAND, IDCANCEL, 0);
            return true;
        }});
        (void)CDlgPornDetectionDisplay::ShowDetectedSites(
            List({L"www.xxxpics.example", L"nudist.example", L"camgirl.example"}),
            List({small, other, other, other}), TArray<TStrW>(), nullptr); // closed by the driver
        EXPECT_TRUE(driver.Done());
        ASSERT_GT(pixels.m_width, 0);
        DeleteFileW(small.c_str());
        DeleteFileW(other.c_str());
    }
}
