// Pictures of every page of the safe setup wizard with the shipped English and German texts,
// taken while a new safe is set up (its formatting slowed by the stand-in engine) and while an
// existing container is taken over; saved under build/screenshots/safe_setup_*_<language>.png.
// Each page's layout is checked as its picture is taken.
#include "features/safe/testing/SafeWizardTest.h"
#include "product/testing/Screenshots.h"
#include "ui/testing/LayoutCheck.h"

namespace Velmorak {
namespace {

using namespace SafeTesting;
using namespace Safe;

const wchar_t kPassword[] = L"open sesame 7";

class SafeSetupPictures : public CSafeWizardTest {
protected:
    // Takes the picture of the page and checks its layout, then acts on it.
    CWizardScript::Step Shot(const wchar_t* titleKey, const wchar_t* name, std::function<void(HWND)> action)
    {
        const std::wstring picture = std::wstring(name) + L"_" + m_shotLanguage;
        return OnPage(titleKey, [this, picture, action](HWND dialog) {
            EXPECT_TRUE(TestWindows::SaveShot(TestWindows::CaptureClientArea(dialog), picture)) << picture;
            TestWindows::ExpectLayoutFits(dialog, TestWindows::ExtendedLayout());
            m_shots.push_back(picture);
            action(dialog);
        });
    }
    std::vector<std::wstring> m_shots;
    const wchar_t* m_shotLanguage = L"EN";
    // A new safe from the first page to the last, each page's picture taken.
    void NewSafeIn(const wchar_t* language);
};

TEST_F(SafeSetupPictures, NewSafe)
{
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_CREATE_DELAY_MS", L"40");
    AddSafe(L"Private", kPassword);
    for (const wchar_t* language : TestWindows::PICTURE_LANGUAGES) {
        SCOPED_TRACE(TestWindows::LanguageName(language));
        m_language.Set(language);
        m_shotLanguage = language;
        m_shots.clear();
        NewSafeIn(language);
    }
}

void SafeSetupPictures::NewSafeIn(const wchar_t* language)
{
    auto safes = Load();
    // a safe of its own per language: the name of the first one is taken by then
    const std::wstring name = std::wstring(L"Work") + language;
    const std::wstring work = SystemPath(Container((name + L".kbn").c_str()));
    CWizardScript script({
        Shot(L"IDS_SAFE_SETUP_WELCOME_TITLE", L"safe_setup_welcome", [](HWND d) { Press(d, WIZARD_NEXT); }),
        Shot(L"IDS_SAFE_SETUP_REUSE_TITLE", L"safe_setup_reuse", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_ID_TITLE", [](HWND d) { Type(d, SAFE_SETUP_EDIT, L"private"); }),
        Shot(L"IDS_SAFE_SETUP_ID_TITLE", L"safe_setup_id_exists",
             [name](HWND d) { Type(d, SAFE_SETUP_EDIT, name); }),
        Shot(L"IDS_SAFE_SETUP_ID_TITLE", L"safe_setup_id", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_LOCATION_TITLE", [work](HWND d) { Type(d, SAFE_SETUP_EDIT, work); }),
        Shot(L"IDS_SAFE_SETUP_LOCATION_TITLE", L"safe_setup_location", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_SIZE_TITLE", [](HWND d) { MoveSlider(d, 0); }),
        Shot(L"IDS_SAFE_SETUP_SIZE_TITLE", L"safe_setup_size", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_GETNEWPASSWORD_TITLE",
               [](HWND d) { EnterNewPassword(d, false); }),
        Shot(L"IDS_SAFE_SETUP_GETNEWPASSWORD_TITLE", L"safe_setup_getnewpassword",
             [](HWND d) { Press(d, WIZARD_NEXT); }),
        [](HWND d) {
            // once the bar has moved and the status line shows
            return ShowsPage(d, L"IDS_SAFE_SETUP_FORMATTING_TITLE") &&
                   TestWindows::ControlTexts(d).find(L" " + Wide(FormatSizeMiB(2))) != std::wstring::npos;
        },
        Shot(L"IDS_SAFE_SETUP_FORMATTING_TITLE", L"safe_setup_formatting", [](HWND) {}),
        Shot(L"IDS_SAFE_SETUP_FINISH_TITLE", L"safe_setup_finish", [](HWND d) { Press(d, IDOK); }),
    });
    EXPECT_EQ(safes->CreateNewDrive(&m_ui, nullptr), RESULT_SUCCESS);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_EQ(m_shots.size(), 9u);
}

TEST_F(SafeSetupPictures, ReusedContainer)
{
    const TStrW taken = AddSafe(L"Private", kPassword);
    const TStrW old = NewContainer(L"old.kbn", kPassword);
    auto safes = Load();
    m_ui.m_passwords = {kPassword};
    std::vector<CWizardScript::Step> steps = ReuseSteps(L"Old");
    const std::vector<CWizardScript::Step> more = {
        OnPage(L"IDS_SAFE_SETUP_REUSELOCATION_TITLE",
               [this, taken](HWND d) { Type(d, SAFE_SETUP_EDIT, SystemPath(taken)); }),
        Shot(L"IDS_SAFE_SETUP_REUSELOCATION_TITLE", L"safe_setup_reuselocation_inuse",
             [this, old](HWND d) { Type(d, SAFE_SETUP_EDIT, SystemPath(old)); }),
        Shot(L"IDS_SAFE_SETUP_REUSELOCATION_TITLE", L"safe_setup_reuselocation",
             [](HWND d) { Press(d, WIZARD_NEXT); }),
        Shot(L"IDS_SAFE_SETUP_REUSEFINISH_TITLE", L"safe_setup_reusefinish", [](HWND d) { Press(d, IDOK); }),
    };
    steps.insert(steps.end(), more.begin(), more.end());
    CWizardScript script(steps);
    EXPECT_EQ(safes->CreateNewDrive(&m_ui, nullptr), RESULT_SUCCESS);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_EQ(m_shots.size(), 3u);
}

// The finish page that names the key device which received the password.
TEST_F(SafeSetupPictures, KeyDeviceFinish)
{
    CKeyDeviceScope keyDevices(m_key.Path(), m_ui);
    Safe::CMultidriveSafe safes(&keyDevices.m_product, &m_engine2, nullptr);
    std::vector<CWizardScript::Step> steps = NewSafeSteps(L"Keyed", SystemPath(Container(L"keyed.kbn")), true);
    steps.push_back(OnKeyDeviceSelection(ChooseFirstKeyDevice));
    steps.push_back([](HWND d) {
        std::wstring content = Key(L"IDS_SAFE_SETUP_FINISH_WITH_KEYDEVICE_CONTENT");
        content.replace(content.find(L"<KEYDEVICE/>"), 12, L"Stick A");
        return TestWindows::ControlTexts(d).find(content) != std::wstring::npos;
    });
    steps.push_back(Shot(L"IDS_SAFE_SETUP_FINISH_WITH_KEYDEVICE_TITLE", L"safe_setup_finish_with_keydevice",
                         [](HWND d) { Press(d, IDOK); }));
    CWizardScript script(steps);
    EXPECT_EQ(safes.CreateNewDrive(&m_ui, nullptr), RESULT_SUCCESS);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
}

} // namespace
} // namespace Velmorak
