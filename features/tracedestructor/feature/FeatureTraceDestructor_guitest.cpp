// The main window asked for while one is open: the open one, published under the dialog's
// station name, comes to the front and no second dialog starts.
#include "features/tracedestructor/feature/FeatureTraceDestructor.h"
#include "core/base/Result.h"
#include "core/ipc/IPCStationEvents.h"
#include "core/registry/Config.h"
#include "core/system/MemoryMapping.h"
#include "core/testing/LanguageScope.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/erase/DialogStation.h"
#include "features/tracedestructor/testing/TestTraceDestructorProduct.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "ui/testing/ModalDriver.h"
#include <gtest/gtest.h>
#include <cstdint>

using namespace Velmorak;
using TestWindows::CModalDriver;

TEST(FeatureTraceDestructorMainWindow, SecondRequestBringsTheOpenDialogForward)
{
    CLanguageScope language(L"EN");
    CTestRegistryKey key;
    CConfig configuration(key.Sub(L"Settings/"));
    CTraceTestProduct product(configuration);
    CTestFeatureTraceDestructor feature([](CAllTraceApplicationGroups& groups) {
        groups.AddGroup(new CTestGroup(L"Windows", {[] { return new CTestTrace(L"A", TRUE); }}));
    });
    feature.SetProduct(&product);
    CScriptedMainDlgTraceDestructor& controller = feature.Controller();

    // none open: the dialog runs, with the detection asked for
    EXPECT_EQ(feature.ShowMainUI(), RESULT_SUCCESS);
    EXPECT_EQ(controller.m_mainDialogs, std::vector<int>{1});

    // one open, hidden behind others: it is shown, and no second one runs
    HWND open = CreateWindowExW(0, L"STATIC", L"open main dialog", WS_POPUP, 10, 10, 200, 100, nullptr, nullptr,
                                nullptr, nullptr);
    ASSERT_NE(open, nullptr);
    CMemoryMapping published;
    ASSERT_EQ(published.Create(MakeDialogStationName(&controller, L"MainDlg"), sizeof(uint32_t)), RESULT_SUCCESS);
    *static_cast<uint32_t*>(published.Data()) = WindowToWire(open);
    ASSERT_FALSE(IsWindowVisible(open));

    EXPECT_EQ(feature.ShowMainUI(), RESULT_SUCCESS);
    EXPECT_EQ(controller.m_mainDialogs, std::vector<int>{1}) << "a second main dialog was started";
    EXPECT_TRUE(IsWindowVisible(open));

    // a window that has gone leaves a stale handle: a new dialog runs
    DestroyWindow(open);
    EXPECT_EQ(feature.ShowMainUI(), RESULT_SUCCESS);
    EXPECT_EQ(controller.m_mainDialogs, (std::vector<int>{1, 1}));
}

// The settings page in the configuration dialog: the feature hands it out, a click on the
// browser-exit box reaches the page through the dialog's panel window and enables the boxes
// that depend on it, and OK writes the boxes.
TEST(TraceDestructorConfigPage, TheBrowserExitBoxClickedInTheDialogEnablesItsBoxesAndIsWrittenOnOK)
{
    CLanguageScope language(L"EN");
    CTestRegistryKey key;
    CConfig configuration(key.Sub(L"Settings/"));
    CTraceTestProduct product(configuration);
    CTestFeatureTraceDestructor feature([](CAllTraceApplicationGroups& groups) {
        groups.AddGroup(new CTestGroup(L"Windows", {[] { return new CTestTrace(L"A", TRUE); }}));
    });
    feature.SetProduct(&product);
    TArray<IConfigPanel*, IConfigPanel*> panels;
    ASSERT_EQ(feature.GetConfigPanels(panels), RESULT_SUCCESS);
    ASSERT_EQ(panels.GetCount(), 1);
    CUI ui;
    (void)ui.SetProduct(&product); // the answer is the interface version; a mismatch was reported
    using Page = CConfigPanelTraceDestructor;
    BOOL enabledBefore = TRUE, enabledAfter = FALSE;
    CModalDriver driver({[](HWND) {}, [&](HWND dialog) {
                             IConfigUI* page = panels[0]->GetConfigForm();
                             ASSERT_NE(page, nullptr);
                             enabledBefore = page->IsControlEnabled(Page::BOX_SHOW_PROGRESS);
                             SendMessageW(page->GetControlWindow(Page::BOX_BROWSER_EXIT), BM_CLICK, 0, 0);
                             enabledAfter = page->IsControlEnabled(Page::BOX_SHOW_PROGRESS);
                             PostMessageW(dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), LPARAM(GetDlgItem(dialog, IDOK)));
                         }});
    EXPECT_EQ(ui.ShowConfiguration(&panels, 0, 0, L""), 0);
    EXPECT_TRUE(driver.RanAllSteps());
    EXPECT_FALSE(enabledBefore);
    EXPECT_TRUE(enabledAfter);
    EXPECT_TRUE(feature.Controller().GetSettings().GetAutoDestroyOnBrowserExit());
    feature.SetProduct(nullptr);
}
