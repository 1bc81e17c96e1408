// Pictures of every page of the safe setup wizard with the shipped English texts, taken while a
// new safe is set up (its formatting slowed by the stand-in engine) and while an existing
// container is taken over; saved under build/screenshots/safe_setup_*.png.
#include "features/safe/testing/SafeWizardTest.h"
#include "passwords/keydevices/KeyDeviceList.h"
#include "passwords/testing/KeyDevicePageDriver.h"
#include "product/testing/Screenshots.h"

namespace Velmorak {
namespace {

using namespace SafeTesting;
using namespace Safe;

const wchar_t kPassword[] = L"open sesame 7";
const wchar_t kNewPassword[] = L"Correct-Horse-Battery-73";

class SafeSetupPictures : public CSafeWizardTest {
protected:
    // Takes the picture of the page, then acts on it.
    CWizardScript::Step Shot(const wchar_t* titleKey, const wchar_t* name, std::function<void(HWND)> action)
    {
        return OnPage(titleKey, [this, name, action](HWND dialog) {
            EXPECT_TRUE(TestWindows::SaveShot(TestWindows::CaptureClientArea(dialog), name)) << name;
            m_shots.push_back(name);
            action(dialog);
        });
    }
    std::vector<std::wstring> m_shots;
};

TEST_F(SafeSetupPictures, NewSafe)
{
    SetEnvironmentVariableW(L"KRYVOL_STANDIN_CREATE_DELAY_MS", L"40");
    AddSafe(L"Private", kPassword);
    auto safes = Load();
    const std::wstring work = SystemPath(Container(L"Work.kbn"));
    CWizardScript script({
        Shot(L"IDS_SAFE_SETUP_WELCOME_TITLE", L"safe_setup_welcome", [](HWND d) { Press(d, WIZARD_NEXT); }),
        Shot(L"IDS_SAFE_SETUP_REUSE_TITLE", L"safe_setup_reuse", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_ID_TITLE", [](HWND d) { Type(d, SAFE_SETUP_EDIT, L"private"); }),
        Shot(L"IDS_SAFE_SETUP_ID_TITLE", L"safe_setup_id_exists",
             [](HWND d) { Type(d, SAFE_SETUP_EDIT, L"Work"); }),
        Shot(L"IDS_SAFE_SETUP_ID_TITLE", L"safe_setup_id", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_LOCATION_TITLE", [work](HWND d) { Type(d, SAFE_SETUP_EDIT, work); }),
        Shot(L"IDS_SAFE_SETUP_LOCATION_TITLE", L"safe_setup_location", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_SIZE_TITLE", [](HWND d) { MoveSlider(d, 0); }),
        Shot(L"IDS_SAFE_SETUP_SIZE_TITLE", L"safe_setup_size", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_GETNEWPASSWORD_TITLE",
               [](HWND d) {
                   Type(d, CTaskGetNewPassword::PASSWORD_BOX, kNewPassword);
                   Type(d, CTaskGetNewPassword::CONFIRM_BOX, kNewPassword);
               }),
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
    CWizardScript script({
        OnPage(L"IDS_SAFE_SETUP_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_REUSE_TITLE",
               [](HWND d) {
                   SendMessageW(Control(d, 1), BM_CLICK, 0, 0);
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_SAFE_SETUP_ID_TITLE",
               [](HWND d) {
                   Type(d, SAFE_SETUP_EDIT, L"Old");
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_SAFE_SETUP_REUSELOCATION_TITLE",
               [this, taken](HWND d) { Type(d, SAFE_SETUP_EDIT, SystemPath(taken)); }),
        Shot(L"IDS_SAFE_SETUP_REUSELOCATION_TITLE", L"safe_setup_reuselocation_inuse",
             [this, old](HWND d) { Type(d, SAFE_SETUP_EDIT, SystemPath(old)); }),
        Shot(L"IDS_SAFE_SETUP_REUSELOCATION_TITLE", L"safe_setup_reuselocation",
             [](HWND d) { Press(d, WIZARD_NEXT); }),
        Shot(L"IDS_SAFE_SETUP_REUSEFINISH_TITLE", L"safe_setup_reusefinish", [](HWND d) { Press(d, IDOK); }),
    });
    EXPECT_EQ(safes->CreateNewDrive(&m_ui, nullptr), RESULT_SUCCESS);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
    EXPECT_EQ(m_shots.size(), 3u);
}

// The finish page that names the key device which received the password.
TEST_F(SafeSetupPictures, KeyDeviceFinish)
{
    CKeyDeviceProduct product(m_key.Path());
    product.m_productUI = &m_ui;
    m_ui.SetProduct(&product);
    TestWindows::CFakeKeyDevice stick(L"Stick A", L"K:");
    TestWindows::CFakeSource source;
    source.m_devices = {&stick};
    RegisterKeyDeviceSource(&source);
    Safe::CMultidriveSafe safes(&product, &m_engine2, nullptr);
    const std::wstring keyed = SystemPath(Container(L"keyed.kbn"));
    CWizardScript script({
        OnPage(L"IDS_SAFE_SETUP_WELCOME_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_REUSE_TITLE", [](HWND d) { Press(d, WIZARD_NEXT); }),
        OnPage(L"IDS_SAFE_SETUP_ID_TITLE",
               [](HWND d) {
                   Type(d, SAFE_SETUP_EDIT, L"Keyed");
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_SAFE_SETUP_LOCATION_TITLE",
               [keyed](HWND d) {
                   Type(d, SAFE_SETUP_EDIT, keyed);
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_SAFE_SETUP_SIZE_TITLE",
               [](HWND d) {
                   MoveSlider(d, 0);
                   Press(d, WIZARD_NEXT);
               }),
        OnPage(L"IDS_SAFE_SETUP_GETNEWPASSWORD_TITLE",
               [](HWND d) {
                   Type(d, CTaskGetNewPassword::PASSWORD_BOX, kNewPassword);
                   Type(d, CTaskGetNewPassword::CONFIRM_BOX, kNewPassword);
                   SetKeyDeviceBox(d, true);
                   Press(d, WIZARD_NEXT);
               }),
        [](HWND d) {
            HWND tree = TestWindows::FindTree(d);
            if (!tree || TreeView_GetCount(tree) == 0)
                return false;
            TreeView_SelectItem(tree, TreeView_GetRoot(tree));
            Press(d, WIZARD_NEXT);
            return true;
        },
        [](HWND d) {
            std::wstring content = Key(L"IDS_SAFE_SETUP_FINISH_WITH_KEYDEVICE_CONTENT");
            content.replace(content.find(L"<KEYDEVICE/>"), 12, L"Stick A");
            if (TestWindows::ControlTexts(d).find(content) == std::wstring::npos)
                return false;
            return true;
        },
        Shot(L"IDS_SAFE_SETUP_FINISH_WITH_KEYDEVICE_TITLE", L"safe_setup_finish_with_keydevice",
             [](HWND d) { Press(d, IDOK); }),
    });
    EXPECT_EQ(safes.CreateNewDrive(&m_ui, nullptr), RESULT_SUCCESS);
    UnregisterKeyDeviceSource(&source);
    EXPECT_TRUE(script.RanAllSteps()) << script.StepsRun();
}

} // namespace
} // namespace Velmorak
