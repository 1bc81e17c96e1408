// Velmorak::CProduct: the product. The window library asks it what IProductHost declares.
#pragma once
#include "ui/host/ProductHost.h"

namespace Velmorak {

class CProduct : public IProductHost {
};

} // namespace Velmorak
