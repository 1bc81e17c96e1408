// Tests of the shredder's scheme page in a small host that does what the configuration dialog
// does: the page builds its controls once, and the host's OK button asks the page for errors
// and then applies it. Clicks are real button clicks on the form's window.
#include "features/shredder/settings/ConfigPanelShredMode.h"
#include "core/base/Result.h"
#include "core/resources/StringTable.h"
#include "core/testing/LanguageScope.h"
#include "features/shredder/testing/TestShredderConfig.h"
#include "ui/testing/TestForm.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using namespace Velmorak::Shredder;
using Panel = CConfigPanelShredMode;

namespace {

const int OK_BUTTON = 1;

// The configuration dialog's part: the page's controls and an OK button in one form.
class CPanelHost : public Zuli::TFormBase<IForm, TestWindows::CFormWindow> {
public:
    void OnControlEvent(int id, WORD code) override
    {
        if (id == OK_BUTTON && code == BN_CLICKED) {
            if (m_panel->HasPanelError() == 0 && m_panel->ApplyPanel() == RESULT_SUCCESS)
                ++m_applied;
            return;
        }
        m_panel->OnControlEvent(id, code);
    }
    Panel* m_panel = nullptr;
    int m_applied = 0;
};

class ShredModePanel : public TestWindows::TFormFixture<CPanelHost> {
protected:
    ShredModePanel() { m_form.m_panel = &m_panel; }
    void Build()
    {
        m_panel.TakeConfiguration(m_settings.config);
        ASSERT_EQ(m_panel.CreatePanelControls(&m_form), RESULT_SUCCESS);
        m_form.AddPushButton(OK_BUTTON, L"OK", 0);
    }
    void Click(int id)
    {
        SendMessageW(m_form.GetControlWindow(id), BM_CLICK, 0, 0);
        TestWindows::PumpPending();
    }
    std::string States()
    {
        std::string text;
        for (int id = 10; id <= 12; ++id)
            text += std::to_string(m_form.GetCheck(id)) + (m_form.IsControlEnabled(id) ? "e " : "d ");
        return text;
    }

    CLanguageScope m_language{L"EN"};
    CTestShredderConfig m_settings;
    Panel m_panel;
};

} // namespace

TEST_F(ShredModePanel, StoredSchemeIsCheckedAndTheClickedOneIsApplied)
{
    m_settings.Set(CTestShredderConfig::USER_SETTINGS, L"Mode", 1);
    Build();
    EXPECT_EQ(States(), "0e 1e 0e ");
    EXPECT_EQ(m_form.GetControlText(12), LoadStringTableText(L"IDS_CONFIGPANEL_SHREDMODE_2"));
    Click(12);
    EXPECT_EQ(States(), "0e 0e 1e ");
    EXPECT_EQ(m_settings.UserSetting(L"Mode"), 1u) << "nothing is written before OK";
    Click(OK_BUTTON);
    EXPECT_EQ(m_form.m_applied, 1);
    EXPECT_EQ(m_settings.UserSetting(L"Mode"), 2u);
}

// The policy's scheme is shown, the buttons are locked, and OK copies the policy's scheme to the
// user's own settings.
TEST_F(ShredModePanel, PolicyLocksTheChoiceAndIsCopiedOnApply)
{
    m_settings.Set(CTestShredderConfig::MACHINE_POLICIES, L"UseModePolicy", 1);
    m_settings.Set(CTestShredderConfig::MACHINE_POLICIES, L"Mode", 2);
    m_settings.Set(CTestShredderConfig::USER_SETTINGS, L"Mode", 0);
    Build();
    EXPECT_EQ(States(), "0d 0d 1d ");
    Click(OK_BUTTON);
    EXPECT_EQ(m_settings.UserSetting(L"Mode"), 2u);
}

// A missing "Mode" checks the first button; a scheme the page does not offer (zeros, set
// outside the program) checks none and is written back as it was.
TEST_F(ShredModePanel, MissingSchemeChecksTheFirstButton)
{
    Build();
    EXPECT_EQ(States(), "1e 0e 0e ");
    Click(OK_BUTTON);
    EXPECT_EQ(m_settings.UserSetting(L"Mode"), 0u);
}

TEST_F(ShredModePanel, SchemeOutsideTheButtonsIsKept)
{
    m_settings.Set(CTestShredderConfig::USER_SETTINGS, L"Mode", 3);
    Build();
    EXPECT_EQ(States(), "0e 0e 0e ");
    Click(OK_BUTTON);
    EXPECT_EQ(m_settings.UserSetting(L"Mode"), 3u);
}
