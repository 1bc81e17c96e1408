// The main window asked for while one is open: the open one, published under the dialog's
// station name, comes to the front and no second dialog starts.
#include "features/tracedestructor/feature/FeatureTraceDestructor.h"
#include "core/base/Result.h"
#include "core/ipc/IPCStationEvents.h"
#include "core/registry/Config.h"
#include "core/system/MemoryMapping.h"
#include "core/testing/TestRegistryKey.h"
#include "features/tracedestructor/erase/DialogStation.h"
#include "features/tracedestructor/testing/TestTraceDestructorProduct.h"
#include "features/tracedestructor/testing/TestTraces.h"
#include "product/testing/LanguageScope.h"
#include <gtest/gtest.h>
#include <cstdint>

using namespace Velmorak;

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
