// Pictures of the progress dialog, the about page, the countdown and the popup, saved for people
// to look at (build/screenshots/dialogs_*.png), with checks that their parts show, in English and
// German, and their layout checked.
#include "core/resources/ResourceProvider.h"
#include "core/threads/MessagePump.h"
#include "crypto/base/Progress.h"
#include "product/testing/Screenshots.h"
#include "product/testing/TestProductUI.h"
#include "product/ui/CountdownDlg.h"
#include "product/ui/PopupDlg.h"
#include "product/ui/ProgressDlg.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/ModalDriver.h"
#include "ui/units/DialogUnits.h"
#include <gtest/gtest.h>
#include <memory>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

// Pixels of the window's control in the captured client area that differ from the colour.
int OtherPixelsOf(const CPixels& pixels, HWND dialog, HWND control, uint32_t rgb)
{
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, dialog, reinterpret_cast<POINT*>(&r), 2);
    return pixels.CountOther(r.left, r.top, r.right, r.bottom, rgb);
}

// The product's picture as the product puts it into its UI service's context.
void UseProductPicture(CUI& ui)
{
    std::unique_ptr<CBitmapResource> picture = GetResourceProvider().LoadBitmapResource(L"BMP_PRODUCT");
    ui.GetContext().m_picture.SetImage(picture ? picture->GetImage() : nullptr);
}

// The picture's name in the language: English ones keep the plain name.
std::wstring Named(const wchar_t* name, const wchar_t* language)
{
    return language == std::wstring(L"EN") ? name : std::wstring(name) + L"_" + language;
}

void InEveryLanguage(void (*show)(const wchar_t* language))
{
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        show(language);
    }
}

void ProgressDialogIn(const wchar_t* language)
{
    CTestProductUI service;
    service.m_language.Set(language);
    UseProductPicture(service.m_ui);
    std::unique_ptr<IProgressDlg> handle(
        service.m_ui.CreateProgressDlg(L"Encrypting the files of the safe.\n\nThis takes a few minutes.", 1));
    auto* dialog = dynamic_cast<CProgressDlg*>(handle.get());
    ASSERT_NE(dialog, nullptr);
    ICBFX* sink = handle->GetDispatcher();
    EXPECT_EQ(NotifyCBFX(sink, CBFX_BEGIN_RANGE, 100.0), 0);
    EXPECT_EQ(NotifyCBFX(sink, CBFX_POSITION, 40.0), 0);
    EXPECT_EQ(ReportLine(sink, CBFX_STATUS_TEXT, L"C:\\Documents\\Letters\\June.doc"), 0);
    PumpPending();
    HWND window = dialog->GetHandle();
    (void)CaptureClientArea(window);
    PumpPending();
    CPixels pixels = CaptureClientArea(window);
    EXPECT_TRUE(SaveShot(pixels, Named(L"dialogs_progress", language)));
    ExpectLayoutFits(window, ExtendedLayout());
    CProgressDlg::CPage& page = dialog->GetPage();
    // the filled part of the bar and the status text are drawn
    EXPECT_GT(OtherPixelsOf(pixels, window, page.GetControlWindow(page.GetBarId()), 0xFFFFFF), 100);
    EXPECT_GT(OtherPixelsOf(pixels, window, page.GetControlWindow(page.GetStatusId()), pixels.At(2, 120)), 20);
}

void AboutPageIn(const wchar_t* language)
{
    CTestProductUI service(R"(<Name value="Tavrix" info="Tavrix Privacy Suite"/>)");
    service.m_language.Set(language);
    CModalDriver driver({[&](HWND dialog) {
        CPixels pixels = CaptureClientArea(dialog);
        EXPECT_TRUE(SaveShot(pixels, Named(L"dialogs_about", language)));
        ExpectLayoutFits(dialog, ExtendedLayout());
        // the logo of the background at the top left, the product's picture below it
        RECT logo = {9, 11, 114, 37};
        ScaleRectByDialogBaseUnits(dialog, logo);
        EXPECT_GT(pixels.CountOther(logo.left, logo.top, logo.right, logo.bottom, 0xFFFFFF), 200);
        EXPECT_GT(pixels.CountOther(12, 45, 60, 93, pixels.At(11, 44)), 200);
        SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
    }});
    EXPECT_EQ(service.m_ui.ShowAbout(), RESULT_SUCCESS);
    EXPECT_TRUE(driver.RanAllSteps());
}

void CountdownAndPopupIn(const wchar_t* language)
{
    CTestProductUI service;
    service.m_language.Set(language);
    CModalDriver driver({[&](HWND dialog) {
        auto* countdown = dynamic_cast<CCountdownDlg*>(Zuli::CWnd::FromHandle(dialog));
        ASSERT_NE(countdown, nullptr);
        // the first tick writes the seconds line
        for (int i = 0; i < 200 && countdown->GetControlText(CCountdownDlg::SECONDS_ID).GetLength() < 2; ++i)
            SleepWithMessagePump(20);
        EXPECT_TRUE(SaveShot(CaptureClientArea(dialog), Named(L"dialogs_countdown", language)));
        ExpectLayoutFits(dialog, ExtendedLayout());
        SendMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
    }});
    EXPECT_EQ(service.m_ui.ShowCountdown(L"Windows will be shut down when the traces are erased.", 30, 1, L"", 0), 0);

    UseProductPicture(service.m_ui);
    std::unique_ptr<IPopupDlg> popup(service.m_ui.ShowPopupMessage(L"The safe \"Letters\" was closed."));
    popup->AnimateShow(100);
    PumpPending();
    HWND window = dynamic_cast<CPopupDlg*>(popup.get())->GetHandle();
    EXPECT_TRUE(SaveShot(CaptureClientArea(window), Named(L"dialogs_popup", language)));
    ExpectLayoutFits(window, ExtendedLayout());
}

} // namespace

TEST(DialogPictures, ProgressDialog)
{
    InEveryLanguage(ProgressDialogIn);
}

TEST(DialogPictures, AboutPage)
{
    InEveryLanguage(AboutPageIn);
}

TEST(DialogPictures, CountdownAndPopup)
{
    InEveryLanguage(CountdownAndPopupIn);
}
