// The resident loop's frame: the product's tray icon and menu while the agent pumps.
#include "product/framework/ResidentFrame.h"
#include "product/framework/XMLProduct.h"
#include "ui/tray/ProductUIFramework.h"

namespace Velmorak {

void RunResidentFrame(CXMLProduct& product, CFeature* feature, CProductUIFramework*& current)
{
    CProductUIFramework frame;
    current = &frame;
    if (!frame.IsRunning()) {
        frame.SetProduct(&product);
        // without its window the agent still runs; it only has no icon and no timers
        (void)frame.Create();
        frame.SetRunning(true);
        if (feature)
            (void)product.ExecuteCommand(feature, L"");  // a start that failed leaves the agent running
        (void)product.MessageLoop();  // always 0
    }
    current = nullptr;
}

} // namespace Velmorak
