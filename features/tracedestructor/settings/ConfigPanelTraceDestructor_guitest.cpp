// Tests of the trace destructor's configuration page, built and applied in a test form as the
// configuration dialog will: the boxes from the stored settings, their dependencies through
// real clicks, and what apply writes.
#include "features/tracedestructor/settings/ConfigPanelTraceDestructor.h"
#include "core/base/Result.h"
#include "core/registry/Registry.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/settings/TraceDestructorConfig.h"
#include "ui/testing/TestForm.h"
#include <gtest/gtest.h>

using namespace Velmorak;
using Panel = CConfigPanelTraceDestructor;

namespace {

// The configuration dialog's part: control events of the form go to the page.
class CPanelForm : public Zuli::TFormBase<IForm, TestWindows::CFormWindow> {
public:
    void OnControlEvent(int id, WORD code) override
    {
        if (m_panel)
            m_panel->OnControlEvent(id, code);
    }
    Panel* m_panel = nullptr;
};

class ConfigPanelTest : public TestWindows::TFormFixture<CPanelForm> {
protected:
    ConfigPanelTest() : m_settings(m_key.Path()), m_panel(m_settings) { m_form.m_panel = &m_panel; }

    void Click(int id)
    {
        SendMessageW(m_form.GetControlWindow(id), BM_CLICK, 0, 0);
        TestWindows::PumpPending();
    }
    DWORD Stored(const wchar_t* name)
    {
        DWORD value = 99;
        EXPECT_EQ(RegistryReadDWORD(HKEY_CURRENT_USER, m_key.Sub(L"TraceDestructor"), name, value), RESULT_SUCCESS)
            << name;
        return value;
    }
    void Store(const wchar_t* name, DWORD value)
    {
        ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"TraceDestructor"), name, value), RESULT_SUCCESS);
    }

    CLanguageScope m_language{L"EN"};
    CTestRegistryKey m_key;
    CTraceDestructorConfig m_settings;
    Panel m_panel;
};

} // namespace

TEST_F(ConfigPanelTest, EmptyRegistryTicksDetectionAndProgressWindowAndTheClickEnablesTheDependentBoxes)
{
    m_panel.Build(&m_form);
    const int ticked[] = {0, 1, 0, 0, 1};
    for (int id = 0; id < 5; ++id)
        EXPECT_EQ(m_form.GetCheck(id), ticked[id]) << "box " << id;
    EXPECT_FALSE(m_form.IsControlEnabled(Panel::BOX_BROWSER_EXIT_PORN));
    EXPECT_FALSE(m_form.IsControlEnabled(Panel::BOX_SHOW_PROGRESS));

    Click(Panel::BOX_BROWSER_EXIT);
    EXPECT_TRUE(m_form.IsControlEnabled(Panel::BOX_BROWSER_EXIT_PORN));
    EXPECT_TRUE(m_form.IsControlEnabled(Panel::BOX_SHOW_PROGRESS));
    Click(Panel::BOX_SHOW_PROGRESS);
    Click(Panel::BOX_BROWSER_EXIT);
    EXPECT_FALSE(m_form.IsControlEnabled(Panel::BOX_BROWSER_EXIT_PORN));
    EXPECT_FALSE(m_form.IsControlEnabled(Panel::BOX_SHOW_PROGRESS));
    EXPECT_EQ(m_form.GetCheck(Panel::BOX_SHOW_PROGRESS), 0) << "disabling keeps the tick as it was";

    Click(Panel::BOX_PORN_DETECTION);
    m_panel.Apply();
    EXPECT_EQ(Stored(L"HideUnsupportedTraces"), 0u);
    EXPECT_EQ(Stored(L"HidePornDetection"), 1u) << "box 1 says detection is on";
    EXPECT_EQ(Stored(L"AutoDestroyOnBrowserExit"), 0u);
    EXPECT_EQ(Stored(L"AutoDestroyOnBrowserExitIfPornDetected"), 0u);
    EXPECT_EQ(Stored(L"ShowProgressWindowOnAutomaticDestruction"), 0u);
}

TEST_F(ConfigPanelTest, WithoutTheBrowserExitOptionBoxesTwoToFourAreHiddenAndWrittenBackUnchanged)
{
    Store(L"AutoDestroyOnBrowserExit", 1);
    Store(L"AutoDestroyOnBrowserExitIfPornDetected", 1);
    Store(L"ShowProgressWindowOnAutomaticDestruction", 0);
    m_panel.SetBrowserExitAvailable(FALSE);
    m_panel.Build(&m_form);
    for (int id : {Panel::BOX_BROWSER_EXIT, Panel::BOX_BROWSER_EXIT_PORN, Panel::BOX_SHOW_PROGRESS})
        EXPECT_FALSE(IsWindowVisible(m_form.GetControlWindow(id))) << "box " << id;
    EXPECT_TRUE(IsWindowVisible(m_form.GetControlWindow(Panel::BOX_HIDE_UNSUPPORTED)));
    m_panel.Apply();
    EXPECT_EQ(Stored(L"AutoDestroyOnBrowserExit"), 1u);
    EXPECT_EQ(Stored(L"AutoDestroyOnBrowserExitIfPornDetected"), 1u);
    EXPECT_EQ(Stored(L"ShowProgressWindowOnAutomaticDestruction"), 0u);
}
