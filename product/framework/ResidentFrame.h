// The tray frame of the resident loop, kept apart so that the loop itself stays free of the
// window library's frame classes.
#pragma once

namespace Velmorak {

class CFeature;
class CProductUIFramework;
class CXMLProduct;

// Constructs the product's tray frame, publishes it through current while it runs, creates its
// window, opens the feature (when given) in a process of its own and pumps messages until
// WM_QUIT; the frame is gone (icon removed, window destroyed) when this returns.
void RunResidentFrame(CXMLProduct& product, CFeature* feature, CProductUIFramework*& current);

} // namespace Velmorak
