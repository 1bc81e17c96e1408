// Tests of the dialog font: face, bold variant and point sizes on this screen.
#include "core/registry/DeveloperConfig.h"
#include "core/resources/Language.h"
#include "core/testing/TestRegistryKey.h"
#include "ui/units/DialogFont.h"
#include <gtest/gtest.h>

using namespace Velmorak;

namespace {

int ScreenDpiY()
{
    HDC dc = GetDC(nullptr);
    int dpi = GetDeviceCaps(dc, LOGPIXELSY);
    ReleaseDC(nullptr, dc);
    return dpi;
}

} // namespace

TEST(DialogFont, PointsAndResolution)
{
    int dpi = ScreenDpiY();
    EXPECT_EQ(FontPointsToHeight(nullptr, 8), -MulDiv(8, dpi, 72));
    EXPECT_EQ(FontPointsToHeight(nullptr, 10), -MulDiv(10, dpi, 72));
    EXPECT_EQ(ScaleForScreenDpiY(96), dpi);
    EXPECT_EQ(ScaleForScreenDpiY(48), MulDiv(48, dpi, 96));
}

TEST(DialogFont, JapaneseChangesNothingOnTheNtLine)
{
    ASSERT_FALSE(IsWindows9x());
    TStrW before = GetCurrentLanguage();
    (void)SetCurrentLanguage(L"JP"); // the thread locale may refuse; the stored code is what counts
    EXPECT_EQ(GetDialogFontFaceName(), L"Tahoma");
    (void)SetCurrentLanguage(before);
}

TEST(DialogFont, DeveloperFaceOverridesEverything)
{
    CTestRegistryKey key;
    CConfig store(key.Path());
    CDeveloperConfig developer(key.Path());
    EXPECT_EQ(GetDialogFontFaceName(developer), L"Tahoma");
    store.WriteString(HKEY_CURRENT_USER, L"", L"DialogFontName", L"Verdana");
    developer.Reload();
    // only with Debug set: every developer value is off without it
    EXPECT_EQ(GetDialogFontFaceName(developer), L"Tahoma");
    store.WriteDWORD(HKEY_CURRENT_USER, L"", L"Debug", 1);
    developer.Reload();
    EXPECT_EQ(GetDialogFontFaceName(developer), L"Verdana");
    TStrW before = GetCurrentLanguage();
    (void)SetCurrentLanguage(L"JP");
    EXPECT_EQ(GetDialogFontFaceName(developer), L"Verdana");
    (void)SetCurrentLanguage(before);
}

TEST(DialogFont, BoldFontIsTenPointsOfTheFace)
{
    HFONT font = CreateBoldDialogFont();
    ASSERT_NE(font, nullptr);
    LOGFONTW logFont = {};
    GetObjectW(font, sizeof(logFont), &logFont);
    EXPECT_EQ(logFont.lfWeight, FW_BOLD);
    EXPECT_EQ(logFont.lfHeight, FontPointsToHeight(nullptr, 10));
    EXPECT_EQ(logFont.lfCharSet, DEFAULT_CHARSET);
    EXPECT_STREQ(logFont.lfFaceName, GetDialogFontFaceName());
    DeleteObject(font);
}
