// A picture of the form fill's popup, fully out at the bottom right of the screen, with the
// popup picture and the fonts the form fill gives it; every notice the form fill shows fits the
// popup's text area in English and in German.
#include "features/passwordmanager/formfill/TaskbarNotifierCtrl.h"
#include "core/resources/BitmapResource.h"
#include "core/resources/ResourceProvider.h"
#include "core/resources/StringTable.h"
#include "core/testing/TestPeerProcess.h"
#include "core/testing/LanguageScope.h"
#include "product/testing/Screenshots.h"
#include "ui/drawing/Gdiplus.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/units/DialogFont.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

// The text area the form fill gives the popup, as it sets it.
const RECT kTextRect = {24, 10, 147, 92};

// The room the text takes in the font when broken into lines of the area's width.
SIZE Needed(HFONT font, const wchar_t* text)
{
    HDC dc = GetDC(nullptr);
    HGDIOBJ old = SelectObject(dc, font);
    RECT r = {0, 0, kTextRect.right - kTextRect.left, 0};
    DrawTextW(dc, text, -1, &r, DT_WORDBREAK | DT_CALCRECT);
    SelectObject(dc, old);
    ReleaseDC(nullptr, dc);
    return SIZE{r.right, r.bottom};
}

} // namespace

TEST(FormFillPopupScreen, SavedNotice)
{
    CGdiplusSession gdiplus;
    auto skin = GetResourceProvider().LoadBitmapResource(L"BMP_PASSWORDMANAGER_POPUP");
    ASSERT_TRUE(skin && skin->GetImage());
    CTaskbarNotifierCtrl popup;
    ASSERT_TRUE(popup.Create(nullptr));
    popup.SetSkin(skin->GetImage());
    HFONT font = CreateBoldDialogFont();
    popup.SetTextFont(font, 0, CTaskbarNotifierCtrl::FONT_UNDERLINE);
    popup.SetTextColors(RGB(0, 0, 0), RGB(0, 0, 255));
    popup.SetTextRect(kTextRect);
    popup.Show(L"Your new log-in was saved.", 500, 5000, 500);
    ASSERT_TRUE(PumpUntil([&] { return popup.GetState() == CTaskbarNotifierCtrl::STATE_SHOWN; }));
    // Wine hands a window that never took the focus to the X server a while after it drew
    // it: until then the screen shows black where it stands
    CPixels pixels;
    const auto textDrawn = [&] { return pixels.m_width == 171 && pixels.CountOther(24, 10, 123, 82, pixels.At(30, 15)) > 50; };
    EXPECT_TRUE(PumpUntil([&] {
        pixels = CaptureClientArea(popup.GetWindow());
        return textDrawn();
    }, 5000)) << "the text is drawn";
    EXPECT_TRUE(SaveShot(pixels, L"passwordmanager_formfill_popup"));
    ExpectLayoutFits(popup.GetWindow(), ExtendedLayout());

    // the notices of the form fill, drawn word-wrapped in the area: none is cut
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        CLanguageScope scope(language);
        for (const wchar_t* key : {L"IDS_HVR_AUTOFILL_DONE", L"IDS_HVR_AUTOFILL_SAVE_DONE", L"IDS_HVR_AUTOFILL_CHANGE_DONE",
                                   L"IDS_HVR_OFFER_AUTOFILL_OPPORTUNITY_AFTER_LOGIN"}) {
            const TStrW text = LoadStringTableText(key);
            ASSERT_NE(text.Compare(key), 0) << LanguageName(key);
            const SIZE needed = Needed(font, text);
            EXPECT_LE(needed.cx, kTextRect.right - kTextRect.left) << LanguageName(key);
            EXPECT_LE(needed.cy, kTextRect.bottom - kTextRect.top) << LanguageName(key);
        }
    }
    const std::wstring german = std::wstring(L"passwordmanager_formfill_popup_DE");
    {
        CLanguageScope scope(L"DE");
        popup.Show(LoadStringTableText(L"IDS_HVR_OFFER_AUTOFILL_OPPORTUNITY_AFTER_LOGIN"), 0, 5000, 500);
        ASSERT_TRUE(PumpUntil([&] { return popup.GetState() == CTaskbarNotifierCtrl::STATE_SHOWN; }));
        InvalidateRect(popup.GetWindow(), nullptr, FALSE);
        UpdateWindow(popup.GetWindow());
        EXPECT_TRUE(PumpUntil([&] {
            pixels = CaptureClientArea(popup.GetWindow());
            return textDrawn();
        }, 5000));
        EXPECT_TRUE(SaveShot(pixels, german));
    }
}
