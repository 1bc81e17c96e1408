// Pictures of the wizard on a cover, an interior and a thank-you page, run through
// CUI::RunWizard with the shipped backgrounds and a product picture in the context (saved for
// people to look at, with the wizard's own texts in English and German and the layout checked),
// the background each style takes, and custom backgrounds that last.
#include "product/ui/Wizard.h"
#include "product/task/TaskChain.h"
#include "product/task/TTask.h"
#include "core/testing/LanguageScope.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestWindows.h"
#include "ui/units/DialogUnits.h"
#include <gtest/gtest.h>
#include <functional>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

class CShotPage : public CTaskDefault<CShotPage> {
public:
    CShotPage(const wchar_t* shot, int style, const wchar_t* title, const wchar_t* detail, const wchar_t* text)
        : m_shot(shot)
    {
        SetTaskStyle(style);
        SetTitleText(title);
        SetDetailTitleText(detail);
        SetExtraText(text);
    }
    int CreateControls() override
    {
        if (const int result = CTaskDefault::CreateControls())
            return result;
        if (GetTaskStyle() == TASK_STYLE_INTERIOR) {
            AddCheckBox(AllocateControlId(), L"Overwrite the free space of the drive as well", TRUE);
            AddRadioButton(AllocateControlId(), L"Quick (one pass)", TRUE);
            AddRadioButton(AllocateControlId(), L"Thorough (seven passes)", FALSE);
        }
        return 0;
    }
    int OnPageShown() override
    {
        HWND wizard = GetFormWindow();
        RedrawWindow(wizard, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
        PumpPending();
        m_pixels = CaptureWindow(wizard);
        POINT origin = {0, 0};
        ClientToScreen(wizard, &origin);
        RECT window = {};
        GetWindowRect(wizard, &window);
        m_clientOffset = {origin.x - window.left, origin.y - window.top};
        EXPECT_TRUE(SavePng(m_pixels, m_shot.c_str()));
        ExpectLayoutFits(wizard, ExtendedLayout());
        int id = GetNextTask() ? WIZARD_NEXT : WIZARD_FINALIZE;
        PostMessageW(wizard, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), LPARAM(GetDlgItem(wizard, id)));
        return 0;
    }
    // A custom page's background: a plain picture of its colour (none when 0).
    void GetPageBitmap(CBitmapResource& bitmap) override
    {
        if (!m_colour)
            return;
        Gdiplus::Bitmap picture(CWizard::CLIENT_WIDTH, CWizard::CLIENT_HEIGHT, PixelFormat32bppRGB);
        Gdiplus::Graphics graphics(&picture);
        graphics.Clear(Gdiplus::Color(0xFF000000 | m_colour));
        bitmap.SetImage(&picture);
    }
    // A pixel of the client area at a place in layout units.
    uint32_t ClientPixel(int x, int y) const
    {
        RECT place = {x, y, x, y};
        ScaleRectByDialogBaseUnits(nullptr, place);
        return m_pixels.At(m_clientOffset.x + place.left, m_clientOffset.y + place.top);
    }

    std::wstring m_shot;
    uint32_t m_colour = 0;
    CPixels m_pixels;
    POINT m_clientOffset = {0, 0};
};

class CShotChain : public CTaskChain {
public:
    // The pictures of the pages are named with the language unless English.
    explicit CShotChain(const std::wstring& language)
        : m_cover(L"wizard_cover", TASK_STYLE_COVER, L"Welcome to the shredder",
                  L"", L"This wizard removes files so that nobody can bring them back.\n\nClick Next to choose how."),
          m_interior(L"wizard_interior", TASK_STYLE_INTERIOR, L"How thoroughly?",
                     L"The more passes, the longer it takes.", L"Choose how the files are overwritten:"),
          m_thanks(L"wizard_thankyou", TASK_STYLE_THANKYOU, L"All done",
                   L"", L"The files were overwritten and removed.\n\nClick Finish to close the wizard.")
    {
        for (CShotPage* page : {&m_cover, &m_interior, &m_thanks}) {
            if (language != L"EN")
                page->m_shot += L"_" + language;
            AddTask(page);
        }
    }
    CShotPage m_cover;
    CShotPage m_interior;
    CShotPage m_thanks;
};

// A round picture in place of the product's.
Gdiplus::Bitmap* MakePicture()
{
    auto* picture = new Gdiplus::Bitmap(96, 96, PixelFormat32bppARGB);
    Gdiplus::Graphics graphics(picture);
    graphics.SetSmoothingMode(Gdiplus::SmoothingModeHighQuality);
    graphics.Clear(Gdiplus::Color(0, 0, 0, 0));
    Gdiplus::SolidBrush outer(Gdiplus::Color(255, 240, 170, 40));
    Gdiplus::SolidBrush inner(Gdiplus::Color(255, 255, 255, 255));
    graphics.FillEllipse(&outer, 4, 4, 88, 88);
    graphics.FillEllipse(&inner, 28, 28, 40, 40);
    return picture;
}

bool IsBlue(uint32_t rgb)
{
    int r = int(rgb >> 16) & 0xFF, g = int(rgb >> 8) & 0xFF, b = int(rgb) & 0xFF;
    return b > 120 && b > r + 60 && b > g + 30;
}

// The three pages run through the wizard in the language: their pictures, backgrounds and layout.
void CoverInteriorAndThankYouIn(const wchar_t* language)
{
    CGdiplusSession gdiplus;
    CLanguageScope scope(language);
    CShotChain chain(language);
    CUI ui;
    ui.GetContext().m_text = L"Tavrix Shredder";
    Gdiplus::Bitmap* picture = MakePicture();
    ui.GetContext().m_picture.SetImage(picture);
    delete picture;
    EXPECT_EQ(ui.RunWizard(&chain, L""), RESULT_SUCCESS);

    // the cover's blue band on the left, white where the page builds; the interior page's header,
    // white on the left and tinted on the right, over its white body; the context's picture in
    // the interior page's corner
    EXPECT_TRUE(IsBlue(chain.m_cover.ClientPixel(20, 100)));
    EXPECT_EQ(chain.m_cover.ClientPixel(400, 200), 0xFFFFFFu);
    EXPECT_FALSE(IsBlue(chain.m_thanks.ClientPixel(20, 20)));
    EXPECT_EQ(chain.m_interior.ClientPixel(100, 5), 0xFFFFFFu);
    EXPECT_NE(chain.m_interior.ClientPixel(480, 40), 0xFFFFFFu);
    EXPECT_EQ(chain.m_interior.ClientPixel(300, 250), 0xFFFFFFu);
    EXPECT_EQ(chain.m_interior.ClientPixel(436, 32), Rgb(RGB(240, 170, 40)));
}

} // namespace

TEST(WizardPictures, CoverInteriorAndThankYouPages)
{
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        CoverInteriorAndThankYouIn(language);
    }
}

// Consecutive custom pages keep the background of the first, and a page without a style of its
// own keeps whatever the one before it had.
TEST(WizardPictures, CustomBackgroundsLastAcrossPagesOfOneStyle)
{
    CGdiplusSession gdiplus;
    CLanguageScope language(L"EN");
    CShotPage first(L"wizard_custom_first", TASK_STYLE_CUSTOM, L"First", L"", L"");
    CShotPage second(L"wizard_custom_second", TASK_STYLE_CUSTOM, L"Second", L"", L"");
    CShotPage plain(L"wizard_custom_none", TASK_STYLE_NONE, L"Third", L"", L"");
    first.m_colour = 0xC03030;
    second.m_colour = 0x30C030;
    CTaskChain chain;
    chain.AddTask(&first);
    chain.AddTask(&second);
    chain.AddTask(&plain);
    CUI ui;
    EXPECT_EQ(ui.RunWizard(&chain, L""), RESULT_SUCCESS);
    for (CShotPage* page : {&first, &second, &plain}) {
        SCOPED_TRACE(std::string(page == &first ? "first" : page == &second ? "second" : "none"));
        EXPECT_EQ(page->ClientPixel(60, 60), 0xC03030u);
    }
}
