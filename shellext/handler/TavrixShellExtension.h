// CTavrixShellExtension: TavrixSE's context-menu handler, hosting the shredder and the file
// manager; no other feature can be made in its product.
#pragma once
#include "shellext/handler/PackedProductShellExtension.h"

namespace Velmorak {

class CTavrixShellExtension : public TPackedProductShellExtension<CTavrixShellExtension, CXMLProduct> {
public:
    void RegisterFeatures(CProduct& product);
};

} // namespace Velmorak
