// Pictures of the compose window with a text and two files, in English and German, saved for
// people to look at, with the layout check: texts whole and apart.
#include "features/emailencryption/compose/DlgEmailEncryptionMakeMail.h"
#include "core/testing/LanguageScope.h"
#include "product/testing/Screenshots.h"
#include "product/testing/TestProductUI.h"
#include "ui/testing/LayoutCheck.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/RawTextKeys.h"
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace Velmorak;
using namespace Velmorak::EmailEncryption;
using namespace Velmorak::TestWindows;

TEST(ComposeDialogScreen, EnglishAndGerman)
{
    const struct {
        const wchar_t* language;
        const wchar_t* suffix;
    } cases[] = {{L"EN", L"_en"}, {L"DE", L"_de"}};
    for (const auto& c : cases) {
        CTestProductUI env;
        CLanguageScope scope(c.language);
        CUI ui;
        ui.CopyFrom(&env.m_ui);
        CDlgEmailEncryptionMakeMail dialog(ui);
        CModalDriver driver({[&](HWND window) {
            TArray<TStrW> files;
            files.Add(TStrW(L"C:/windows/win.ini"));
            files.Add(TStrW(L"C:/windows/system32/"));
            dialog.AddFiles(files);
            SetWindowTextW(dialog.GetControlWindow(CDlgEmailEncryptionMakeMail::ID_EDITTEXT),
                           L"The offer and the figures, as agreed.");
            PumpPending();
            EXPECT_TRUE(SaveShot(CaptureClientArea(window), std::wstring(L"emailencryption_compose") + c.suffix));
            // the buttons' texts keep their room inside the frames ("Verschlüsselt senden")
            CLayoutAllowance buttons;
            buttons.m_extended = true;
            ExpectLayoutFits(window, buttons);
            // every shown text found in the tables, the tool bar's buttons' too
            const std::vector<std::wstring> keys = RawTextKeys(window);
            EXPECT_TRUE(keys.empty()) << std::string(TStrA(keys.empty() ? L"" : keys.front().c_str()).GetBuffer());
            TArray<int, int> all;
            all.Add(0);
            all.Add(1);
            dialog.RemoveFiles(all);
            SetWindowTextW(dialog.GetControlWindow(CDlgEmailEncryptionMakeMail::ID_EDITTEXT), L"");
            PostMessageW(window, WM_CLOSE, 0, 0);
        }});
        (void)dialog.DoModal(nullptr);
        EXPECT_TRUE(driver.SawDialog() && !driver.EndedByDriver());
    }
}
