// Pictures of the configuration dialog with each of its own pages selected, for people to look
// at under build/screenshots/.
#include "product/config/ConfigDlg.h"
#include "core/testing/TestRegistryKey.h"
#include "product/testing/Screenshots.h"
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
    const wchar_t* names[] = {L"ConfigDlg_General", L"ConfigDlg_Developer", L"ConfigDlg_TestDialogs"};
    const CModalDriver::Step settle = [](HWND) {};
    std::vector<CModalDriver::Step> steps = {settle, settle};
    for (int page = 0; page < 3; ++page) {
        steps.push_back([page](HWND dialog) {
            HWND tree = GetDlgItem(dialog, CConfigDlg::TREE_ID);
            HTREEITEM item = TreeView_GetRoot(tree);
            for (int i = 0; i < page; ++i)
                item = TreeView_GetNextSibling(tree, item);
            TreeView_SelectItem(tree, item);
        });
        steps.push_back(settle);
        steps.push_back([&, page](HWND dialog) {
            EXPECT_TRUE(TestWindows::SaveShot(TestWindows::CaptureClientArea(dialog), names[page]));
        });
    }
    steps.push_back([](HWND dialog) { PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0); });
    CModalDriver driver(steps);
    EXPECT_EQ(RESULT_USER_CANCELED, env.m_ui.ShowConfiguration(nullptr, 1, 1, L""));
    EXPECT_TRUE(driver.RanAllSteps());
}
