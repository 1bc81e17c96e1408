// Pictures of the four settings pages of a safe in the configuration dialog, in English and
// German, for people to look at under build/screenshots/, each page's layout checked.
#include "features/safe/collection/SafeCollection.h"
#include "features/safe/config/SafeSettings.h"
#include "features/safe/testing/SafeDriveTest.h"
#include "product/testing/ConfigDlgShots.h"
#include "core/testing/LanguageScope.h"
#include "product/testing/TestUIContext.h"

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
    (void)ui.SetProduct(&m_product); // the answer is the interface version; a mismatch was reported
    // the dialog font the product gives its UI service
    CTestUIContext context;
    context.ApplyTo(ui);
    for (const wchar_t* language : TestWindows::PICTURE_LANGUAGES) {
        SCOPED_TRACE(TestWindows::LanguageName(language));
        CLanguageScope scope(language);
        const std::wstring suffix = language == std::wstring(L"EN") ? L"" : std::wstring(L"_") + language;
        CModalDriver driver(TestWindows::ConfigPageShotSteps({L"SafeSettings_Maintain" + suffix,
                                                              L"SafeSettings_Location" + suffix,
                                                              L"SafeSettings_OnOpen" + suffix,
                                                              L"SafeSettings_Resize" + suffix}));
        EXPECT_EQ(Safe::ShowSafeSettings(&ui, &safes, safes.FindDrive(L"Alpha")), RESULT_USER_CANCELED);
        EXPECT_TRUE(driver.RanAllSteps());
    }
}

} // namespace
} // namespace Velmorak
