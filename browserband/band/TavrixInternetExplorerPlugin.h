// CTavrixInternetExplorerPlugin: the suite's browser band, hosting a feature of the band
// library's product (the private favorites as an Explorer bar, the secure surfing toolbar as a
// toolbar band).
#pragma once
#include "browserband/band/PackedProductInternetExplorerPlugin.h"

namespace Velmorak {

class CTavrixInternetExplorerPlugin
    : public TPackedProductInternetExplorerPlugin<CTavrixInternetExplorerPlugin, CXMLProduct> {
public:
    using TPackedProductInternetExplorerPlugin::TPackedProductInternetExplorerPlugin;

    // The features the band library offers: "PrivateFavorites" and "SecureSurfing".
    static void RegisterBandFeatures(CProduct& product);
};

} // namespace Velmorak
