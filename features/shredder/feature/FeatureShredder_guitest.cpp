// Tests of the shredder feature's messages through the product's own UI service: the common
// dialog comes up in its modal loop and is read and closed with real messages.
#include "features/shredder/feature/FeatureShredder.h"
#include "core/base/Result.h"
#include "core/files/FileQuery.h"
#include "core/resources/StringTable.h"
#include "core/testing/TestFolder.h"
#include "product/config/ConfigPanel.h"
#include "features/shredder/testing/FakeShredRunSystem.h"
#include "features/shredder/testing/TestShredderConfig.h"
#include "features/shredder/testing/TestShredderProduct.h"
#include "product/testing/LanguageScope.h"
#include "ui/testing/ModalDriver.h"
#include "ui/testing/TestWindows.h"
#include <gtest/gtest.h>
#include <string>

using namespace Velmorak;
using namespace Velmorak::Shredder;
using namespace Velmorak::TestWindows;

namespace {


} // namespace

// A command an administrator forbade tells so in the warning with OK alone, answers 1 and leaves
// the files as they were.
TEST(ShredderFeatureMessages, ForbiddenCommandShowsTheLockedMessage)
{
    CLanguageScope language(L"EN");
    CTestShredderConfig settings;
    settings.Set(CTestShredderConfig::MACHINE_POLICIES, L"ProhibitShredderUse", 1);
    settings.Set(CTestShredderConfig::MACHINE_POLICIES, L"ProhibitFreeSpaceShredderUse", 1);
    CShredderTestProduct product(settings.config);
    CFakeShredRunSystem engine;
    CTestFolder folder;
    ASSERT_TRUE(folder.WriteFile(L"a.txt", "x", 1));
    TStrW file = folder.Path() + L"a.txt";
    file.Replace(L'/', L'\\');
    CShellSelection selection;
    selection.m_files.Add(file);
    selection.m_drives.Add(TStrW(L"C:"));
    selection.m_count = 1;
    const std::wstring locked(LoadStringTableText(L"IDS_DLG_FUNCTION_LOCKED_BY_ADMIN"));
    ASSERT_NE(locked, L"IDS_DLG_FUNCTION_LOCKED_BY_ADMIN") << "the shipped text";

    CFeatureShredder* feature = static_cast<CFeatureShredder*>(CFeatureShredder::Create());
    feature->SetProduct(&product);
    for (int command : {100, 101}) {
        SCOPED_TRACE(command);
        std::wstring shown;
        CModalDriver driver({[&](HWND dialog) {
            shown = ControlTexts(dialog);
            SendMessageW(GetDlgItem(dialog, IDOK), BM_CLICK, 0, 0);
        }});
        EXPECT_EQ(feature->InvokeShellCommand(selection, command), RESULT_ERROR);
        EXPECT_TRUE(driver.SawDialog());
        EXPECT_FALSE(driver.EndedByDriver());
        EXPECT_NE(shown.find(locked), std::wstring::npos) << std::string(shown.begin(), shown.end());
    }
    EXPECT_TRUE(engine.calls.empty());
    EXPECT_TRUE(IsFile(folder.Path() + L"a.txt"));
    feature->SetProduct(nullptr);
    feature->Release();
}

// The scheme page in the configuration dialog: the feature hands it out, the dialog shows it,
// a click on a scheme reaches the page through the dialog's panel window, and OK writes it.
TEST(ShredderConfigPage, TheSchemeClickedInTheDialogIsWrittenOnOK)
{
    CLanguageScope language(L"EN");
    CTestShredderConfig settings;
    CShredderTestProduct product(settings.config);
    CFeatureShredder* feature = static_cast<CFeatureShredder*>(CFeatureShredder::Create());
    feature->SetProduct(&product);
    TArray<IConfigPanel*, IConfigPanel*> panels;
    ASSERT_EQ(feature->GetConfigPanels(panels), RESULT_SUCCESS);
    ASSERT_EQ(panels.GetCount(), 1);
    CUI ui;
    ui.SetProduct(&product);
    for (int cancel : {1, 0}) {
        SCOPED_TRACE(cancel);
        CModalDriver driver({[](HWND) {}, [&](HWND dialog) {
                                 IConfigUI* page = panels[0]->GetConfigForm();
                                 ASSERT_NE(page, nullptr);
                                 EXPECT_TRUE(IsWindowVisible(page->GetFormWindow()));
                                 SendMessageW(page->GetControlWindow(CConfigPanelShredMode::BUTTON_FIRST_SCHEME + 2),
                                              BM_CLICK, 0, 0);
                                 const int button = cancel ? IDCANCEL : IDOK;
                                 PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(button, BN_CLICKED),
                                              LPARAM(GetDlgItem(dialog, button)));
                             }});
        EXPECT_EQ(ui.ShowConfiguration(&panels, 0, 0, L""), cancel ? RESULT_USER_CANCELED : 0);
        EXPECT_TRUE(driver.RanAllSteps());
        EXPECT_EQ(settings.UserSetting(L"Mode"), cancel ? 99u : 2u);
    }
    feature->SetProduct(nullptr);
    feature->Release();
}
