// Pictures of the configuration dialog with each of its own pages selected, in English and in
// German, for people to look at under build/screenshots/, each page's layout checked.
#include "product/config/ConfigDlg.h"
#include "core/testing/TestRegistryKey.h"
#include "product/testing/ConfigDlgShots.h"
#include "product/testing/TestProductUI.h"
#include "ui/testing/ModalDriver.h"
#include <gtest/gtest.h>
#include <commctrl.h>

using namespace Velmorak;
using TestWindows::CModalDriver;

TEST(ConfigDlgScreen, EveryPage)
{
    for (const wchar_t* language : {L"EN", L"DE"}) {
        SCOPED_TRACE(std::string(TStrA(TStrW(language)).GetBuffer()));
        CTestProductUI env("<Name value=\"Tavrix\"/><Languages><Language value=\"EN\"/><Language value=\"DE\"/></Languages>"
                           "<Properties><bAllowUpdate value=\"1\"/></Properties>");
        env.m_language.Set(language);
        const std::wstring suffix = std::wstring(L"_") + language;
        CModalDriver driver(TestWindows::ConfigPageShotSteps(
            {L"ConfigDlg_General" + suffix, L"ConfigDlg_Developer" + suffix, L"ConfigDlg_TestDialogs" + suffix}));
        EXPECT_EQ(RESULT_USER_CANCELED, env.m_ui.ShowConfiguration(nullptr, 1, 1, L""));
        EXPECT_TRUE(driver.RanAllSteps());
    }
}
