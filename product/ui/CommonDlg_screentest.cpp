// Pictures of the common dialog in its button kinds and icon kinds, saved for people to look at
// (build/screenshots/commondlg_*.png), with checks that the picture and the icon show, and the
// layout checked in English and German.
#include "product/testing/Screenshots.h"
#include "product/testing/TestProduct.h"
#include "product/testing/TestUIContext.h"
#include "product/ui/CommonDlg.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <algorithm>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

// The number of distinct colours of an area (client pixels of the captured window).
int Colours(const CPixels& pixels, int x0, int y0, int x1, int y1)
{
    std::vector<uint32_t> seen;
    for (int y = y0; y < y1; ++y)
        for (int x = x0; x < x1; ++x)
            if (std::find(seen.begin(), seen.end(), pixels.At(x, y)) == seen.end())
                seen.push_back(pixels.At(x, y));
    return int(seen.size());
}

} // namespace

class CommonDlgPictures : public testing::Test {
protected:
    void SetUp() override { m_context.ApplyTo(m_ui); }

    // Shows the message in the kinds, takes the window's picture once it is drawn and saves it;
    // the picture of the client area comes back.
    // The check box's place comes back in client pixels (empty without one).
    CPixels Shoot(const wchar_t* text, int buttons, int icon, const std::wstring& name, RECT& box,
                  const wchar_t* key = L"")
    {
        CPixels pixels;
        box = {};
        CModalDriver driver({[&](HWND dialog) {
            pixels = CaptureClientArea(dialog);
            EXPECT_TRUE(SaveShot(pixels, name));
            ExpectLayoutFits(dialog, ExtendedLayout());
            if (HWND check = GetDlgItem(dialog, COMMONDLG_DONTSHOW_ID)) {
                GetWindowRect(check, &box);
                MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&box), 2);
            }
            EndDialog(dialog, IDCANCEL);
        }});
        CTaskCommonMessage page(text);
        (void)m_ui.RunCommonDlg(&page, buttons, icon, COMMONDLG_LAYOUT_ICON_RIGHT, key, 0, RESULT_SUCCESS);
        EXPECT_TRUE(driver.RanAllSteps());
        return pixels;
    }

    CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
    CTestUIContext m_context;
    CUI m_ui;
};

TEST_F(CommonDlgPictures, ButtonKinds)
{
    const struct { int kind; const wchar_t* text; } rows[] = {
        {COMMONDLG_BUTTONS_OK, L"The safe was closed.\n\nIts files are encrypted again."},
        {COMMONDLG_BUTTONS_YESNO, L"Quit Tavrix ?\n\nOpen safes are closed first."},
        {COMMONDLG_BUTTONS_OKCANCEL, L"Shred the selected files ?\n\nShredded files cannot be brought back."},
        {COMMONDLG_BUTTONS_YESNOCANCEL, L"Save the changes ?\n\nThe password list was changed since it was opened."},
        {COMMONDLG_BUTTONS_INFO, L"Tavrix 8.0.8\n\nA privacy and security suite."},
    };
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        for (const auto& row : rows) {
            SCOPED_TRACE(testing::Message() << row.kind << " " << LanguageName(language));
            m_language.Set(language);
            const std::wstring suffix = language == std::wstring(L"EN") ? L"" : std::wstring(L"_") + language;
            RECT box;
            CPixels pixels = Shoot(row.text, row.kind, COMMONDLG_ICON_QUESTION,
                                   L"commondlg_buttons" + std::to_wstring(row.kind) + suffix, box, L"PictureKey");
            ASSERT_GT(pixels.m_width, 100);
            // the accent line at the top of the background picture
            EXPECT_GT(Colours(pixels, 0, 0, pixels.m_width, 6), 1);
            // the check box's text stands on the grey band of the picture, with no box of the
            // window colour behind it (right of the white square it ticks)
            const int text = box.left + 24;
            ASSERT_GT(box.right, text);
            EXPECT_EQ(pixels.CountOther(text, box.top, box.right, box.bottom, 0xFFFFFF),
                      (box.right - text) * (box.bottom - box.top));
        }
    }
}

TEST_F(CommonDlgPictures, IconKinds)
{
    for (int icon = COMMONDLG_ICON_QUESTION; icon <= COMMONDLG_ICON_INFORMATION; ++icon) {
        SCOPED_TRACE(icon);
        RECT box;
        CPixels pixels = Shoot(L"One line of text.", COMMONDLG_BUTTONS_OK, icon,
                               L"commondlg_icon" + std::to_wstring(icon), box);
        ASSERT_GT(pixels.m_width, 100);
        // the 48 x 48 icon at the top right is drawn in many shades
        EXPECT_GT(Colours(pixels, pixels.m_width - 56, 8, pixels.m_width - 8, 56), 20);
    }
}
