// Tests of the controller without an erase: the configuration page it hands to the
// configuration dialog follows the product's browser-exit switch.
#include "features/tracedestructor/controller/TraceDestructor.h"
#include "core/base/Result.h"
#include "product/testing/TestProduct.h"
#include <gtest/gtest.h>

using namespace Velmorak;

TEST(TraceDestructorPanel, RegisteredPageOffersBrowserExitAsTheProductSays)
{
    const struct {
        const char* name;
        const char* properties;
        BOOL available;
    } rows[] = {
        {"no property", "", TRUE},
        {"switched off", R"(<Properties><TraceDestructor_bIsCheckOnExitBrowserActivated value="0"/></Properties>)", FALSE},
        {"switched on", R"(<Properties><TraceDestructor_bIsCheckOnExitBrowserActivated value="1"/></Properties>)", TRUE},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        CTestProductFolder folder(ProductXml("T", row.properties));
        ASSERT_TRUE(folder.Written());
        CProductHolder product(folder.NewProduct());
        ASSERT_TRUE(product);
        CTraceDestructor controller;
        (void)controller.SetProduct(product.get());
        TArray<CConfigPanelTraceDestructor*, CConfigPanelTraceDestructor*> panels;
        EXPECT_EQ(controller.RegisterConfigPanel(panels), RESULT_SUCCESS);
        ASSERT_EQ(panels.GetCount(), 1);
        EXPECT_EQ(panels[0], &controller.GetConfigPanel());
        EXPECT_EQ(panels[0]->IsBrowserExitAvailable(), row.available);
    }
}
