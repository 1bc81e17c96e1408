// The resident loop's frame.
#include "product/framework/ResidentFrame.h"
#include "product/framework/XMLProduct.h"

namespace Velmorak {

void RunResidentFrame(CXMLProduct& product, CFeature* feature, CProductUIFramework*& current)
{
    current = nullptr;
    if (feature)
        (void)product.ExecuteCommand(feature, L"");  // a start that failed leaves the agent running
    (void)product.MessageLoop();  // always 0
}

} // namespace Velmorak
