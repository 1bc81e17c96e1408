// Pictures of the new-password page, the generator's setup page and the random-data dialog
// halfway, saved for people to look at (build/screenshots/passwords_*.png), with checks that the
// meter and the picture show what the page and the dialog say.
#include "core/registry/Config.h"
#include "passwordpages/pages/GeneratePasswordPages.h"
#include "passwordpages/pages/PasswordServiceImpl.h"
#include "passwordpages/pages/RandomDataDlg.h"
#include "passwordpages/pages/TaskGetNewPassword.h"
#include "passwords/policy/PasswordPolicy.h"
#include "product/testing/Screenshots.h"
#include "product/testing/TestProduct.h"
#include "product/ui/CommonDlg.h"
#include "product/ui/LocalizedText.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include "ui/units/DialogFont.h"
#include <gtest/gtest.h>
#include <commctrl.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

// The client area of the dialog, drawn and on top.
CPixels Shoot(HWND dialog, const std::wstring& name)
{
    SetWindowPos(dialog, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    RedrawWindow(dialog, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    GdiFlush();
    RECT client;
    GetClientRect(dialog, &client);
    MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
    CPixels pixels = CaptureScreen(client);
    EXPECT_TRUE(SaveShot(pixels, name));
    return pixels;
}

template <class PAGE>
PAGE* PageOf(HWND dialog)
{
    auto* host = dynamic_cast<CCommonDlg*>(Zuli::CWnd::FromHandle(dialog));
    return host ? dynamic_cast<PAGE*>(host->GetCurrentTask()) : nullptr;
}

// Pixels of the area whose colour is mainly green (the lit segments' face).
int GreenPixels(const CPixels& pixels, const RECT& area)
{
    int green = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t c = pixels.At(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            green += g > 150 && r < 170 && b < 130 ? 1 : 0;
        }
    return green;
}

// Pixels of the area whose red, green and blue differ by more than a few steps.
int ColouredPixels(const CPixels& pixels, const RECT& area)
{
    int coloured = 0;
    for (int y = area.top; y < area.bottom; ++y)
        for (int x = area.left; x < area.right; ++x) {
            const uint32_t c = pixels.At(x, y);
            const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
            const int high = r > g ? (r > b ? r : b) : (g > b ? g : b), low = r < g ? (r < b ? r : b) : (g < b ? g : b);
            coloured += high - low > 8 ? 1 : 0;
        }
    return coloured;
}

} // namespace

class PasswordPictures : public testing::Test {
protected:
    void SetUp() override
    {
        INITCOMMONCONTROLSEX controls = {sizeof(controls), ICC_BAR_CLASSES | ICC_UPDOWN_CLASS};
        InitCommonControlsEx(&controls);
        InstallPasswordService();
        m_ui.GetContext().m_text = L"Tavrix";
        m_ui.GetContext().m_font = m_font;
        m_policy.AddSupportedType(PASSWORD_TYPE_TEXT);
    }
    void TearDown() override
    {
        SetPasswordService(nullptr);
        DeleteObject(m_font);
    }

    CGdiplusSession m_gdiplus;
    CLanguageScope m_language{L"EN"};
    CConfig m_config{L"Software/VelmorakTest/PasswordPictures"};
    CPasswordPolicy m_policy{&m_config};
    // the font the product gives its dialogs: a smaller one would hide a text that runs long
    HFONT m_font = CreateProductDialogFont();
    CUI m_ui;

    // The page with the password manager's text for a new database, its picture saved as name.
    void ShowNewPasswordPage(const std::wstring& name);
};

// The page as the password manager shows it for a new database, in each language: its long
// text above the fields, the key-device box, the meter and its verdict all inside the dialog,
// above the button band.
TEST_F(PasswordPictures, NewPasswordPageInEveryLanguage)
{
    m_policy.AddSupportedType(PASSWORD_TYPE_KEY_DEVICE);
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        m_language.Set(language);
        ShowNewPasswordPage(std::wstring(L"passwords_newpassword_") + language);
    }
}

void PasswordPictures::ShowNewPasswordPage(const std::wstring& name)
{
    CPixels pixels;
    RECT meter = {};
    int lit = -1;
    CModalDriver driver({
        [&](HWND dialog) {
            CTaskGetNewPassword* page = PageOf<CTaskGetNewPassword>(dialog);
            ASSERT_NE(page, nullptr);
            SetWindowTextW(page->GetControlWindow(CTaskGetNewPassword::PASSWORD_BOX), L"Gl4cier-Orbit!7");
            SetWindowTextW(page->GetControlWindow(CTaskGetNewPassword::CONFIRM_BOX), L"Gl4cier-Orbit!7");
            lit = page->GetLitSegments();
            RECT first, last;
            GetWindowRect(page->GetControlWindow(CTaskGetNewPassword::FIRST_SEGMENT), &first);
            GetWindowRect(page->GetControlWindow(CTaskGetNewPassword::FIRST_SEGMENT + 4), &last);
            RECT client;
            GetClientRect(dialog, &client);
            MapWindowPoints(dialog, nullptr, reinterpret_cast<POINT*>(&client), 2);
            meter = {first.left - client.left, first.top - client.top, last.right - client.left,
                     last.bottom - client.top};
        },
        [&](HWND dialog) {
            pixels = Shoot(dialog, name);
            CTaskGetNewPassword* page = PageOf<CTaskGetNewPassword>(dialog);
            ASSERT_NE(page, nullptr);
            ASSERT_TRUE(IsWindowVisible(page->GetControlWindow(CTaskGetNewPassword::KEY_DEVICE_BOX)));
            ExpectLayoutFits(dialog, ExtendedLayout());
            // what the page shows stands above the band of the buttons
            RECT button;
            GetWindowRect(GetDlgItem(dialog, IDOK), &button);
            for (int id : {int(CTaskGetNewPassword::QUALITY_TEXT), int(CTaskGetNewPassword::KEY_DEVICE_BOX),
                           int(CTaskGetNewPassword::CONFIRM_BOX)}) {
                RECT control;
                GetWindowRect(page->GetControlWindow(id), &control);
                EXPECT_LT(control.bottom, button.top - 8) << "control " << id;
            }
            PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        },
    });
    CPassword password;
    (void)m_ui.GetNewPasswordDlg(LoadStringFormated(L"IDS_HVR_DLG_SETPW"), password, &m_policy, CNewPasswordOptions());
    ASSERT_TRUE(driver.RanAllSteps());
    // 15 characters of all four kinds: 94 bits, 60 %, three of five segments lit
    EXPECT_EQ(lit, 3);
    ASSERT_GT(meter.right, meter.left);
    const int width = (meter.right - meter.left) / 5;
    EXPECT_GT(GreenPixels(pixels, {meter.left, meter.top, meter.left + 3 * width, meter.bottom}), 3 * width);
    EXPECT_EQ(GreenPixels(pixels, {meter.left + 3 * width + 2, meter.top, meter.right, meter.bottom}), 0);
}

TEST_F(PasswordPictures, GeneratorSetupPage)
{
    std::wstring strength;
    CModalDriver driver({
        [&](HWND dialog) {
            CTaskGeneratePasswordSetup* page = PageOf<CTaskGeneratePasswordSetup>(dialog);
            ASSERT_NE(page, nullptr);
            SetWindowTextW(page->GetControlWindow(CTaskGeneratePasswordSetup::LENGTH_BOX), L"16");
            strength = page->GetStrengthText().GetBuffer();
        },
        [&](HWND dialog) {
            Shoot(dialog, L"passwords_generator");
            PostMessageW(GetDlgItem(dialog, IDCANCEL), BM_CLICK, 0, 0);
        },
    });
    TStrW password;
    EXPECT_EQ(m_ui.GeneratePasswordDlg(password), RESULT_USER_CANCELED);
    ASSERT_TRUE(driver.RanAllSteps());
    EXPECT_EQ(strength, L"100 bits");   // 16 x log2 79 = 100.9
}

TEST_F(PasswordPictures, RandomDataDialogHalfway)
{
    CPixels pixels;
    int pictureHeight = 0;
    CModalDriver driver({
        [&](HWND dialog) {
            for (int x = 1; x <= 50; ++x)
                SendMessageW(dialog, WM_MOUSEMOVE, 0, MAKELPARAM(x * 3, 7));
        },
        [&](HWND dialog) {
            // the picture fills the client area's width at the top
            RECT client;
            GetClientRect(dialog, &client);
            pictureHeight = client.bottom * 160 / (160 + 119);
            pixels = Shoot(dialog, L"passwords_randomdata");
            IForm* random = dynamic_cast<CRandomDataDlg*>(Zuli::CWnd::FromHandle(dialog));
            ASSERT_NE(random, nullptr);
            PostMessageW(random->GetControlWindow(CRandomDataDlg::CANCEL_BUTTON), BM_CLICK, 0, 0);
        },
    });
    CVariant data;
    data.SetBinary("12345678", 8);
    EXPECT_EQ(m_ui.GetRandomDataFromUser(data), RESULT_USER_CANCELED);
    ASSERT_TRUE(driver.RanAllSteps());
    EXPECT_FALSE(driver.EndedByDriver());
    ASSERT_GT(pixels.m_width, 100);
    // halfway back to its colours: far from grey, yet no longer in full colour
    const RECT picture = {0, 0, pixels.m_width, pictureHeight - 2};
    const int area = pixels.m_width * (pictureHeight - 2);
    EXPECT_GT(ColouredPixels(pixels, picture), area / 2);
}
