// A picture of the cookies details dialog over its shipped description with a few domains on
// both sides, in English and in German, saved for people to look at; its layout is checked in each.
#include "features/tracecatalogue/browsers/DlgITDDetailsCookies.h"
#include "core/base/Result.h"
#include "core/testing/LanguageScope.h"
#include "features/tracecatalogue/testing/CookiesDetailsDriver.h"
#include "core/testing/LanguageScope.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

void DomainsAndWhiteList(const wchar_t* shown)
{
    CLanguageScope language(shown);
    CGdiplusSession gdiplus;
    CPixels pixels;
    CCookiesDetailsDriver driver([&](CDlgITDDetailsCookies& dialog) {
        HWND window = dialog.GetHandle();
        SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
        RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_UPDATENOW | RDW_ALLCHILDREN);
        PumpPending();
        pixels = CaptureWindow(window);
        EXPECT_TRUE(SavePng(pixels, (std::wstring(L"tracedestructor_details_cookies_") + shown).c_str()));
        ExpectLayoutFits(window, ExtendedLayout());
    }, IDCANCEL);
    TArray<TStrW> cookies, whiteList;
    for (const wchar_t* domain : {L"news.example", L"Shop.example", L"ads.example", L"bank.example"})
        cookies.Add(TStrW(domain));
    whiteList.Add(TStrW(L"bank.example"));
    EXPECT_EQ(CDlgITDDetailsCookies::Show(nullptr, cookies, whiteList), RESULT_USER_CANCELED);
    ASSERT_TRUE(driver.Ran());
    ASSERT_GT(pixels.m_width, 0);
}

} // namespace

TEST(CookiesDetailsScreen, DomainsAndWhiteList)
{
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        DomainsAndWhiteList(language);
    }
}
