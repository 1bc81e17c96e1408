// Pictures of the main dialog's two panels, in English and German, over the 2D map and over the
// globe of the stand-in 3D library beside the program, saved for people to look at, with the
// layout check: every control of the shown panel inside it, texts whole and apart. The proxy is
// on, so that the server in use, the real address and an application's icon show.
#include "features/securesurfing/service/DlgSecureSurfingTesting.h"
#include "features/securesurfing/globe/GlobeTesting.h"
#include "product/testing/Screenshots.h"
#include "ui/testing/LayoutCheck.h"

using namespace Velmorak;
using namespace Velmorak::SecureSurfing;
using namespace Velmorak::SecureSurfing::Testing;

namespace {

using SecureSurfingMainDlgScreen = CMainDlgTest;

TEST_F(SecureSurfingMainDlgScreen, BothPanelsOnTheMapAndTheGlobe)
{
    AddManyServers();
    AddServer({L"paris", L"Paris", L"FR", L"-48.85", L"2.35", 80, 0});
    CurrentProxy(L"paris");
    // the map's pictures first: without OpenGL the globe's part ends the program as skipped
    for (const bool globe : {false, true}) {
        if (globe)
            GlobeTesting::SkipWithoutOpenGL();
        CShowGlobeItem showGlobe(m_product.get()->GetConfig());
        showGlobe.WriteUser(globe ? 1 : 0);
        for (const wchar_t* language : PICTURE_LANGUAGES) {
            SCOPED_TRACE(LanguageName(language) + (globe ? " globe" : " map"));
            CLanguageScope scope(language);
            const std::wstring name = std::wstring(L"securesurfing_main_") + (globe ? L"globe_" : L"map_") +
                                      (language[0] == L'E' ? L"en" : L"de");
            bool usedGlobe = !globe, sawIcon = false;
            // on: closing the dialog before switched it off
            ASSERT_EQ(RegistryWriteDWORD(HKEY_CURRENT_USER, m_key.Sub(L"SecureSurfing/Proxy"), L"Active", 1), 0);
            Run(0, {[&](HWND) {
                        // this program surfs through the proxy: its icon shows at the next refresh
                        AddActiveProcess(GetCurrentProcessId());
                    },
                    [&](HWND dialog) {
                        if (!Shown(CDlgSecureSurfing::ID_LABEL_IP) || !HasPicture(CDlgSecureSurfing::ID_IMAGE_APPICON0)) {
                            CModalDriver::Again();
                            return;
                        }
                        usedGlobe = m_dialog->UsesGlobe();
                        sawIcon = true;
                        PumpPending();
                        TestWindows::CPixels shot = CaptureClientArea(dialog);
                        if (usedGlobe)
                            GlobeTesting::PasteGlobe(shot, dialog, m_dialog->GetGlobe().GetHandle());
                        EXPECT_TRUE(SaveShot(shot, name + L"_anonymity"));
                        TestWindows::CLayoutAllowance extended;
                        extended.m_extended = true;
                        ExpectLayoutFits(dialog, extended);
                        m_dialog->ShowPanel(1);
                        PumpPending();
                        EXPECT_TRUE(SaveShot(CaptureClientArea(dialog), name + L"_filters"));
                        ExpectLayoutFits(dialog, extended);
                        m_ui->m_yes = 1;
                        Close(dialog);
                    }});
            EXPECT_EQ(usedGlobe, globe);
            EXPECT_TRUE(sawIcon);
        }
    }
}

} // namespace
