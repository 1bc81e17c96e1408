// A picture of the temp-files details dialog over its shipped description, with the age filter
// on and a limit of 14 days, in English and in German, saved for people to look at; its layout is
// checked in each.
#include "features/tracecatalogue/windows/DlgITDDetailsTempFiles.h"
#include "core/base/Result.h"
#include "core/testing/LanguageScope.h"
#include "features/tracecatalogue/testing/TempFilesDetailsDriver.h"
#include "core/testing/LanguageScope.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

void FilterOnFourteenDays(const wchar_t* shown)
{
    CLanguageScope language(shown);
    CGdiplusSession gdiplus;
    CPixels pixels;
    CTempFilesDetailsDriver driver([&](CDlgITDDetailsTempFiles& dialog) {
        HWND window = dialog.GetHandle();
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        pixels = CaptureWindow(window);
        EXPECT_TRUE(SavePng(pixels, (std::wstring(L"tracedestructor_details_tempfiles_") + shown).c_str()));
        ExpectLayoutFits(window, ExtendedLayout());
    }, IDCANCEL);
    int maxAge = 14;
    BOOL useAge = TRUE;
    EXPECT_EQ(CDlgITDDetailsTempFiles::Show(nullptr, &maxAge, &useAge), RESULT_USER_CANCELED);
    ASSERT_TRUE(driver.Ran());
    ASSERT_GT(pixels.m_width, 0);
    EXPECT_GT(pixels.CountOther(0, 0, pixels.m_width, pixels.m_height, pixels.At(pixels.m_width - 1, pixels.m_height - 1)),
              200);
}

} // namespace

TEST(TempFilesDetailsScreen, FilterOnFourteenDays)
{
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        FilterOnFourteenDays(language);
    }
}
