// Tests of the generated key-device password as the UI service runs it (CUI::GetNewPasswordWithKeyDevice):
// the real wizard waits for the device, takes the posted mouse moves as random data, writes the
// password to the device and shows it; a write that fails ends it as cancelled.
#include "passwordpages/keydevicepages/NewPasswordWithKeyDevice.h"
#include "passwordpages/testing/KeyDeviceUiFixture.h"
#include "passwords/policy/PasswordPolicy.h"
#include "passwords/testing/KeyDevicePageDriver.h"
#include "product/ui/Wizard.h"
#include "ui/testing/ModalDriver.h"
#include <gtest/gtest.h>
#include <cwctype>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::TestWindows;

namespace {

// A device that is attached only once the test says so.
class CPluggedDevice : public CFakeKeyDevice {
public:
    CPluggedDevice() : CFakeKeyDevice(L"USB stick (E:)", L"E:", KEYDEVICE_MEDIA_REMOVABLE) {}
    int IsPresent() override
    {
        ++m_asked;
        return m_present;
    }
    int m_present = 0;
    int m_asked = 0;
};

CWizard* WizardOf(HWND dialog)
{
    return dynamic_cast<CWizard*>(Zuli::CWnd::FromHandle(dialog));
}

CGetNewPasswordTaskChainKeyDevice* ChainOf(HWND dialog)
{
    CWizard* wizard = WizardOf(dialog);
    return wizard ? dynamic_cast<CGetNewPasswordTaskChainKeyDevice*>(wizard->GetCurrentTask()) : nullptr;
}

// The wizard shows the page that the choice picks of its chain, built and running.
template <class PICK>
std::function<bool(HWND)> Shows(PICK pick)
{
    return [pick](HWND dialog) {
        CGetNewPasswordTaskChainKeyDevice* chain = ChainOf(dialog);
        return chain && WizardOf(dialog)->IsPageShown() && chain->GetCurrentTask() == &pick(*chain);
    };
}

const auto kWaitPage = [](CGetNewPasswordTaskChainKeyDevice& chain) -> ITask& { return chain.WaitPage(); };
const auto kRandomPage = [](CGetNewPasswordTaskChainKeyDevice& chain) -> ITask& { return chain.RandomPage(); };
const auto kOutputPage = [](CGetNewPasswordTaskChainKeyDevice& chain) -> ITask& { return chain.OutputPage(); };

// The same hundred and more moves each time: each gives a byte other than the one before.
void MoveTheMouse(HWND wizard)
{
    for (int i = 0; i < 120; ++i)
        SendMessageW(wizard, WM_MOUSEMOVE, 0, MAKELPARAM(0x10 + i, 0));
}

bool IsLettersAndDigits(const std::wstring& text)
{
    for (wchar_t c : text)
        if (!iswalnum(c) || c > 0x7F)
            return false;
    return true;
}

CPassword OldPassword()
{
    CPassword password;
    password.SetID(TStrW(L"Safe_X"));
    password.SetType(TStrW(PASSWORD_TYPE_KEY_DEVICE));
    password.SetPassword(TStrW(L"old text"));
    return password;
}

} // namespace

class NewPasswordWithKeyDevice : public CKeyDeviceUiFixture {
protected:
    NewPasswordWithKeyDevice() : CKeyDeviceUiFixture(false) {}
    void SetUp() override
    {
        // the real pointer away from the wizard: only the test's moves reach it
        SetCursorPos(0, 0);
        CKeyDeviceUiFixture::SetUp();
    }
};

// The device comes while the wizard waits: the wizard moves on by itself, the mouse gives the
// random data, and the device holds the shown password under the caller's own identifier. A
// second run on a device present from the start passes the waiting page at once, and the same
// moves give another password.
TEST_F(NewPasswordWithKeyDevice, WaitsForTheDeviceAndStoresTheGeneratedPassword)
{
    CPluggedDevice device;
    std::wstring shown[2];
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        CPassword password = OldPassword();
        bool nextWhileWaiting = true;
        int askedBeforeInsert = 0;
        std::vector<CPhase> steps;
        if (run == 0)
            steps.push_back({Shows(kWaitPage), [&](HWND dialog) {
                                 nextWhileWaiting = IsWindowEnabled(GetDlgItem(dialog, WIZARD_NEXT)) != FALSE;
                                 askedBeforeInsert = device.m_asked;
                                 device.m_present = 1;
                             }});
        steps.push_back({Shows(kRandomPage), [](HWND dialog) { MoveTheMouse(dialog); }});
        steps.push_back({Shows(kOutputPage), [&](HWND dialog) {
                             shown[run] = ChainOf(dialog)->OutputPage().GetPassword().GetBuffer();
                             Click(dialog, WIZARD_FINALIZE);
                         }});
        CPhases phases(steps);
        CModalDriver driver(phases.Steps());
        EXPECT_EQ(m_ui.GetNewPasswordWithKeyDevice(password, &device), RESULT_SUCCESS);
        EXPECT_TRUE(phases.AllDone());
        if (run == 0) {
            EXPECT_FALSE(nextWhileWaiting);
            EXPECT_GE(askedBeforeInsert, 1);
        }
        EXPECT_EQ(shown[run].size(), 32u);
        EXPECT_TRUE(IsLettersAndDigits(shown[run])) << shown[run];
        EXPECT_EQ(std::wstring(password.GetPassword().GetBuffer()), shown[run]);
        // identifier and type stay the caller's, and the device uses that identifier as it is
        EXPECT_EQ(password.GetID(), L"Safe_X");
        EXPECT_EQ(password.GetType(), PASSWORD_TYPE_KEY_DEVICE);
        ASSERT_EQ(device.m_stored.count(L"Safe_X"), 1u);
        EXPECT_EQ(device.m_stored[L"Safe_X"], shown[run]);
        EXPECT_EQ(device.m_stored.size(), 1u);
    }
    EXPECT_NE(shown[0], shown[1]);
}

// A write that fails must not leave the caller with a password that nobody has: the error names
// the device's code, the wizard ends as cancelled before the password is shown, and the caller's
// password keeps its text.
TEST_F(NewPasswordWithKeyDevice, AFailedWriteShowsTheErrorAndCancels)
{
    CPluggedDevice device;
    device.m_present = 1;
    device.m_storeResult = RESULT_FILE_WRITE_ERROR;
    CPassword password = OldPassword();
    HWND wizard = nullptr;
    std::wstring message;
    bool outputShown = false;
    CPhases phases({
        {Shows(kRandomPage),
         [&](HWND dialog) {
             wizard = dialog;
             MoveTheMouse(dialog);
         }},
        {[&](HWND dialog) {
             outputShown = outputShown || Shows(kOutputPage)(dialog);
             return wizard && dialog != wizard;
         },
         [&](HWND error) {
             message = DialogTexts(error);
             Click(error, IDOK);
         }},
    });
    CModalDriver driver(phases.Steps());
    EXPECT_EQ(m_ui.GetNewPasswordWithKeyDevice(password, &device), RESULT_USER_CANCELED);
    EXPECT_TRUE(phases.AllDone());
    EXPECT_FALSE(outputShown);
    EXPECT_NE(message.find(L"could not be written"), std::wstring::npos) << message;
    EXPECT_NE(message.find(std::to_wstring(RESULT_FILE_WRITE_ERROR)), std::wstring::npos) << message;
    EXPECT_EQ(password.GetPassword(), L"old text");
    EXPECT_TRUE(device.m_stored.empty());
}

// A device that never comes keeps the waiting page until the user cancels; the window goes on
// answering meanwhile, and nothing is written or changed.
TEST_F(NewPasswordWithKeyDevice, CancelWhileWaitingChangesNothing)
{
    CPluggedDevice device;
    CPassword password = OldPassword();
    HWND wizard = nullptr;
    int askedAtCancel = 0;
    CPhases phases({
        {Shows(kWaitPage), [&](HWND dialog) { wizard = dialog; }},
        // some polls later
        {[&](HWND) { return device.m_asked >= 3; },
         [&](HWND dialog) {
             askedAtCancel = device.m_asked;
             Click(dialog, WIZARD_CANCEL);
         }},
        {[&](HWND dialog) { return dialog != wizard; }, [](HWND question) { Click(question, IDOK); }},
    });
    CModalDriver driver(phases.Steps());
    EXPECT_EQ(m_ui.GetNewPasswordWithKeyDevice(password, &device), RESULT_USER_CANCELED);
    EXPECT_GE(askedAtCancel, 3);
    EXPECT_EQ(password.GetPassword(), L"old text");
    EXPECT_TRUE(device.m_stored.empty());
}
