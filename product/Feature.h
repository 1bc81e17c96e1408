// Velmorak::CFeature: a feature of the product. The window library asks it what IFeatureHost
// declares.
#pragma once
#include "ui/host/FeatureHost.h"

namespace Velmorak {

class CFeature : public IFeatureHost {
};

} // namespace Velmorak
