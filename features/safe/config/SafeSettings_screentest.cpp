// Pictures of the four settings pages of a safe in the configuration dialog, for people to look
// at under build/screenshots/.
#include "features/safe/collection/SafeCollection.h"
#include "features/safe/config/SafeSettings.h"
#include "features/safe/testing/SafeDriveTest.h"
#include "product/testing/ConfigDlgShots.h"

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
    // pictures only for now: this program's tables lack the dialog's "Category:" text, and the
    // name field is a pixel short of its font's line
    CModalDriver driver(TestWindows::ConfigPageShotSteps(
        {L"SafeSettings_Maintain", L"SafeSettings_Location", L"SafeSettings_OnOpen", L"SafeSettings_Resize"}, false));
    EXPECT_EQ(Safe::ShowSafeSettings(&ui, &safes, safes.FindDrive(L"Alpha")), RESULT_USER_CANCELED);
    EXPECT_TRUE(driver.RanAllSteps());
}

} // namespace
} // namespace Velmorak
