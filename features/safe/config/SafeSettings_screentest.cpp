// Pictures of the four settings pages of a safe in the configuration dialog, for people to look
// at under build/screenshots/.
#include "features/safe/collection/SafeCollection.h"
#include "features/safe/config/SafeSettings.h"
#include "features/safe/testing/SafeDriveTest.h"
#include "product/config/ConfigDlg.h"
#include "product/testing/Screenshots.h"
#include "ui/testing/ModalDriver.h"
#include <commctrl.h>

namespace Velmorak {
namespace {

using namespace SafeTesting;
using TestWindows::CModalDriver;

class SafeSettingsScreens : public CSafeDriveTest {
};

TEST_F(SafeSettingsScreens, EveryPage)
{
    const TStrW file = NewContainer(L"alpha.kbn", L"open sesame 7");
    Safe::CSecureDriveConfig config;
    config.SetPath(m_key.Sub(L"Safe/Enum/key-1"));
    config.SetID(L"Alpha");
    config.SetFile(file);
    config.SetExecuteOnOpen(L"C:\\Program Files\\Notes\\notes.exe");
    config.SetDisplayOnOpen(1);
    Safe::CMultidriveSafe safes(&m_product, &m_engine2, nullptr);
    CUI ui;
    ui.SetProduct(&m_product);
    const wchar_t* names[] = {L"SafeSettings_Maintain", L"SafeSettings_Location", L"SafeSettings_OnOpen",
                              L"SafeSettings_Resize"};
    const CModalDriver::Step settle = [](HWND) {};
    std::vector<CModalDriver::Step> steps = {settle, settle};
    for (int page = 0; page < 4; ++page) {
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
    EXPECT_EQ(Safe::ShowSafeSettings(&ui, &safes, safes.FindDrive(L"Alpha")), RESULT_USER_CANCELED);
    EXPECT_TRUE(driver.RanAllSteps());
}

} // namespace
} // namespace Velmorak
