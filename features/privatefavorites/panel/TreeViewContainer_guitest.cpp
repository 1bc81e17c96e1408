// The automatic lock of the store when the browser panels go out of sight.
#include "features/privatefavorites/panel/TreeViewContainer.h"
#include "product/testing/TestProduct.h"
#include <gtest/gtest.h>

namespace Velmorak {
namespace PrivateFavorites {
namespace {

TEST(PrivateFavoritesPanel, HidingABrowserPanelLocksWhenAtMostOneIsLeftTheStandaloneWindowNever)
{
    const struct {
        const char* name;
        int browserHosted;
        int othersVisible; // panels of other windows counted in the block
        int locked;        // expected after the panel is hidden
    } cases[] = {
        {"the last browser panel", 1, 0, 1},
        {"a browser panel beside one other", 1, 1, 1},
        {"a browser panel beside two others", 1, 2, 0},
        {"the standalone window, the last panel", 0, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        CTestProductFolder folder(ProductXml(UniqueProductId("pfpanel"), "<Name value=\"Tavrix\"/>"));
        CProductHolder product(folder.NewProduct());
        ASSERT_TRUE(product);
        CUI ui;
        ui.SetProduct(product.get());
        HWND host = CreateWindowExW(0, L"STATIC", L"", WS_OVERLAPPEDWINDOW, 0, 0, 300, 400, nullptr, nullptr, nullptr,
                                    nullptr);
        CPrivateFavoritesTreeViewContainer panel(c.browserHosted);
        const RECT rect = {0, 0, 300, 400};
        ASSERT_NE(panel.Create(host, rect, &ui), nullptr);
        SharedFavoritesData& shared = panel.GetTree().GetSharedData();
        for (int i = 0; i < c.othersVisible; ++i)
            shared.AddVisiblePanel();

        ShowWindow(host, SW_SHOWNOACTIVATE);
        ShowWindow(panel.GetWindow(), SW_SHOWNOACTIVATE);
        panel.UpdateVisiblePanelCount();
        EXPECT_EQ(shared.GetVisiblePanelCount(), c.othersVisible + 1);
        shared.SetUnlocked();
        shared.SetPassword(L"secret");

        ShowWindow(panel.GetWindow(), SW_HIDE);
        panel.UpdateVisiblePanelCount();
        EXPECT_EQ(shared.GetVisiblePanelCount(), c.othersVisible);
        EXPECT_EQ(shared.IsUnlocked(), c.locked ? 0 : 1);
        TStrW password;
        shared.GetPassword(password);
        EXPECT_EQ(password.IsEmpty(), c.locked != 0);
        panel.Destroy();
        DestroyWindow(host);
    }
}

} // namespace
} // namespace PrivateFavorites
} // namespace Velmorak
