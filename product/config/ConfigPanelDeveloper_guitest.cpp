// The developer pages on a real panel window of the dialog: the settings' controls and what OK
// writes, with the settings kept below a test key; the test buttons' captions.
#include "product/config/ConfigDlg.h"
#include "product/config/ConfigPanelDeveloper.h"
#include "core/registry/DeveloperConfig.h"
#include "core/testing/TestRegistryKey.h"
#include "ui/testing/TestForm.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;

namespace {

class ConfigPanelDeveloper : public ::testing::Test {
protected:
    void SetUp() override
    {
        RECT area = {20, 20, 620, 420};
        ASSERT_NE(nullptr, m_window.Create(nullptr, &area, L"", WS_POPUP | WS_VISIBLE | WS_CLIPCHILDREN));
        m_window.BeginForm(static_cast<HFONT>(GetStockObject(DEFAULT_GUI_FONT)));
    }
    void TearDown() override
    {
        if (m_window.GetHandle())
            DestroyWindow(m_window.GetHandle());
    }
    std::wstring Text(int id) { return m_window.GetControlText(id).GetBuffer(); }

    CLayoutBaseUnitScope m_units{8};
    TestWindows::CGdiplusSession m_gdiplus;
    CTestRegistryKey m_key;
    CDeveloperConfig m_settings{m_key.Path()};
    CConfigDlg::CPanel m_window;
};

} // namespace

TEST_F(ConfigPanelDeveloper, FourteenSettingsInTwoColumnsAndOKWritesEveryOne)
{
    m_settings.SetDWORD(L"Debug", 1);
    m_settings.SetDWORD(L"DialogFontSize", 12);
    m_settings.SetString(L"Language", L"FR");
    CConfigPanelDevSettings panel(&m_settings);
    panel.SetForm(&m_window);
    panel.CreateControls();
    ASSERT_EQ(14, panel.GetSettings().GetCount());
    for (int id = 0; id < 14; ++id)
        EXPECT_TRUE(m_window.HasControl(id)) << id;
    RECT left = m_window.GetControlRect(0), right = m_window.GetControlRect(5);
    EXPECT_LT(left.left, m_window.GetControlRect(1).left); // Debug left, Language right
    // one line: shell extension and update service, the next pair below them
    EXPECT_NEAR(m_window.GetControlRect(4).top, right.top, 8);
    EXPECT_GT(m_window.GetControlRect(6).top, right.top + 8);
    EXPECT_EQ(BST_CHECKED, m_window.GetCheck(0));
    // a text equal to a candidate shows that entry selected
    EXPECT_EQ(L"FR", Text(1));
    EXPECT_EQ(2, SendMessageW(m_window.GetControlWindow(1), CB_GETCURSEL, 0, 0));
    EXPECT_EQ(L"12", Text(3));

    SetWindowTextW(m_window.GetControlWindow(2), L"Courier New"); // typed, not chosen
    SendMessageW(m_window.GetControlWindow(3), CB_SETCURSEL, 9, 0);
    panel.Apply();
    EXPECT_EQ(1u, m_settings.GetDWORD(L"Debug", 7));
    EXPECT_EQ(std::wstring(L"Courier New"), std::wstring(m_settings.GetString(L"DialogFontName", L"").GetBuffer()));
    // a font size is stored as the number chosen, not as a check state
    EXPECT_EQ(9u, m_settings.GetDWORD(L"DialogFontSize", 7));
    for (const wchar_t* name : {L"ShowCoords", L"WriteUserLog", L"DisableShellExtension"}) {
        EXPECT_TRUE(m_settings.HasValueInRoots(L"", name, CONFIG_REQUEST_ALL)) << name;
        EXPECT_EQ(0u, m_settings.GetDWORD(name, 7)) << name;
    }
}

TEST_F(ConfigPanelDeveloper, TestDialogsHasSevenButtons)
{
    CConfigPanelTestDialogs panel;
    panel.SetForm(&m_window);
    panel.CreateControls();
    const wchar_t* captions[] = {L"CUI::GetRandomDataFromUser", L"CUI::GeneratePasswordDlg", L"CUI::GetPasswordDlg",
                                 L"CUI::GetNewPasswordDlg",     L"CUI::CreateWaitDlg",       L"CUI::CreateProgressDlg",
                                 L"CUI::ErrorDlg"};
    for (int i = 0; i < CConfigPanelTestDialogs::BUTTON_COUNT; ++i)
        EXPECT_EQ(captions[i], Text(panel.GetButtonId(i)));
}
