// Pictures of the configuration dialog with each of its own pages selected, for people to look
// at under build/screenshots/.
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
    CTestProductUI env("<Name value=\"Tavrix\"/><Languages><Language value=\"EN\"/><Language value=\"DE\"/></Languages>"
                       "<Properties><bAllowUpdate value=\"1\"/></Properties>");
    CModalDriver driver(TestWindows::ConfigPageShotSteps({L"ConfigDlg_General", L"ConfigDlg_Developer", L"ConfigDlg_TestDialogs"}));
    EXPECT_EQ(RESULT_USER_CANCELED, env.m_ui.ShowConfiguration(nullptr, 1, 1, L""));
    EXPECT_TRUE(driver.RanAllSteps());
}
