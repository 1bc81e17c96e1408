// Pictures of the update wizard's seven pages in English and German, for people to look at,
// taken in the product's own runs: the user's run from the welcome page to the finished
// installation, a run whose server cannot be reached, and an automatic run whose download is
// not the offered file. Each page's layout is checked as its picture is taken.
#include "features/update/testing/UpdateWizardTest.h"
#include "core/base/Result.h"
#include "core/testing/LanguageScope.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

using Driver = CUpdateWizardDriver;

std::wstring Named(const wchar_t* name, const wchar_t* language)
{
    return language == std::wstring(L"EN") ? name : std::wstring(name) + L"_" + language;
}

void Shot(HWND window, const std::wstring& name)
{
    RedrawWindow(window, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_ALLCHILDREN | RDW_UPDATENOW);
    PumpPending();
    EXPECT_TRUE(SavePng(CaptureWindow(window), name.c_str())) << "shot";
    CLayoutAllowance allowance;
    allowance.m_extended = true;
    ExpectLayoutFits(window, allowance);
}

class UpdateWizardShots : public ::testing::Test {
protected:
    void SetUp() override
    {
        const std::string why = CUpdateWizardSite("UpdShots").Why();
        if (!why.empty())
            GTEST_SKIP() << why;
    }
    void WizardIn(const wchar_t* language);

    CGdiplusSession m_gdiplus;
};

} // namespace

TEST_F(UpdateWizardShots, AllPages)
{
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        CLanguageScope scope(language);
        WizardIn(language);
    }
}

void UpdateWizardShots::WizardIn(const wchar_t* language)
{
    CUpdateWizardSite run("UpdShots");
    CLanguageScope scope(language);   // the site starts in English
    CSystemMsiexec msiexec(CSystemMsiexec::RECORDING);
    ASSERT_TRUE(msiexec.Ready());
    CRecordedRestart restart;
    const std::string sha = run.ServeSetup(L"TavrixSetup.exe");
    ASSERT_FALSE(sha.empty());
    ASSERT_TRUE(run.Offer(run.Url("/file/TavrixSetup.exe"), sha,
                          "ProductCriticalUpdateVersion=8.2.0\r\nMessageLine0=This update closes a security gap.\r\n"
                          "MessageLine1=Please install it soon.\r\n"));
    // slow answers, so that the working pages stay long enough for their pictures
    ASSERT_TRUE(run.Site().Root().WriteFile(L"delay", "700", 3));

    // the user's run: AlwaysCheck is missing, so the box starts ticked
    bool ticked = false;
    std::wstring available;
    {
        Driver driver({
            {L"IDS_ProductUpdate_Welcome_TITLE", [&](HWND wizard) {
                HWND box = ControlWithText(wizard, L"IDS_ProductUpdate_Welcome_ALWAYSCHECK");
                ticked = box && SendMessageW(box, BM_GETCHECK, 0, 0) == BST_CHECKED;
                Shot(wizard, Named(L"update_welcome", language));
                Driver::Click(wizard, WIZARD_NEXT);
            }},
            {L"IDS_ProductUpdate_UpdateCheck_TITLE", [&](HWND wizard) { Shot(wizard, Named(L"update_check", language)); }},
            {L"IDS_ProductUpdate_Available_TITLE", [&](HWND wizard) {
                available = WindowTexts(wizard);
                Shot(wizard, Named(L"update_available", language));
                Driver::Click(wizard, WIZARD_NEXT);
            }},
            {L"IDS_ProductUpdate_Download_TITLE", [&](HWND wizard) {
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(wizard, WIZARD_NEXT)));
                Shot(wizard, Named(L"update_download", language));
            }},
            {L"IDS_ProductUpdate_Finish_TITLE", [&](HWND wizard) {
                Shot(wizard, Named(L"update_finish", language));
                Driver::Click(wizard, WIZARD_FINALIZE);
            }},
        });
        EXPECT_EQ(run.UI().RunProductUpdate(1), RESULT_SUCCESS);
        EXPECT_TRUE(driver.RanAllSteps());
    }
    EXPECT_TRUE(ticked);
    DWORD value = 0;
    EXPECT_TRUE(run.ReadSetting(L"AlwaysCheck", value) && value == 1);
    // the product 8.1.9 lies below the critical version: the message is shown
    EXPECT_NE(available.find(L"This update closes a security gap. Please install it soon."), std::wstring::npos);
    EXPECT_EQ(CRecordedRestart::Calls(), 1);
    ASSERT_TRUE(run.Site().Root().WriteFile(L"delay", "0", 1));

    // an automatic run whose download is not the file the information names
    run.SetSetting(L"NextCheck", 0);
    ASSERT_TRUE(run.Offer(run.Url("/file/TavrixSetup.exe"), std::string(64, '0')));
    {
        Driver driver({
            {L"IDS_ProductUpdate_Available_TITLE", [&](HWND wizard) { Driver::Click(wizard, WIZARD_NEXT); }},
            {L"IDS_ProductUpdate_Failed_TITLE", [&](HWND wizard) {
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(wizard, WIZARD_FINALIZE)));
                EXPECT_FALSE(IsWindowEnabled(GetDlgItem(wizard, WIZARD_BACK)));
                Shot(wizard, Named(L"update_failed", language));
                Driver::Click(wizard, WIZARD_CANCEL);
            }},
        });
        EXPECT_EQ(run.UI().RunProductUpdate(0), RESULT_USER_CANCELED);
        EXPECT_TRUE(driver.RanAllSteps());
    }
    EXPECT_EQ(run.Recorded().size(), 2u);   // only the first run removed and installed

    // the user's run against a server that does not answer
    static_cast<CUpdateTestProduct*>(run.Product())->m_host = L"127.0.0.1:1";
    {
        Driver driver({
            {L"IDS_ProductUpdate_Welcome_TITLE", [&](HWND wizard) { Driver::Click(wizard, WIZARD_NEXT); }},
            {L"IDS_ProductUpdate_NoUpdate_TITLE", [&](HWND wizard) {
                Shot(wizard, Named(L"update_noupdate", language));
                Driver::Click(wizard, WIZARD_FINALIZE);
            }},
        });
        EXPECT_EQ(run.UI().RunProductUpdate(1), RESULT_USER_CANCELED);
        EXPECT_TRUE(driver.RanAllSteps());
    }
}

// A build without the maker's update key: the user's check ends on the Failed page with its own
// text, never on "no update", and asks the server nothing.
TEST_F(UpdateWizardShots, BuildWithoutUpdateKey)
{
    for (const wchar_t* language : PICTURE_LANGUAGES) {
        SCOPED_TRACE(LanguageName(language));
        CUpdateWizardSite run("UpdShots", false);
        CLanguageScope scope(language);
        ASSERT_TRUE(run.Offer(run.Url("/file/TavrixSetup.exe"), std::string(64, '0')));
        std::wstring texts;
        Driver driver({
            {L"IDS_ProductUpdate_Welcome_TITLE", [&](HWND wizard) { Driver::Click(wizard, WIZARD_NEXT); }},
            {L"IDS_ProductUpdate_Failed_TITLE", [&](HWND wizard) {
                texts = WindowTexts(wizard);
                Shot(wizard, Named(L"update_nokey", language));
                Driver::Click(wizard, WIZARD_CANCEL);
            }},
        });
        EXPECT_EQ(run.UI().RunProductUpdate(1), RESULT_USER_CANCELED);
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_NE(texts.find(Driver::TitleMarker(L"IDS_UPDATER_ERR_NO_UPDATE_KEY")), std::wstring::npos)
            << WideToUtf8(texts);
        EXPECT_EQ(run.Requests("/file/TavrixSetup.exe"), 0u);
        EXPECT_EQ(run.Site().Server().Requests(), "");
    }
}
