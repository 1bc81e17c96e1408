// The band library's features.
#include "browserband/band/TavrixInternetExplorerPlugin.h"
#include "features/privatefavorites/feature/FeaturePrivateFavorites.h"
#include "features/securesurfing/feature/FeatureSecureSurfing.h"

namespace Velmorak {

void CTavrixInternetExplorerPlugin::RegisterBandFeatures(CProduct& product)
{
    product.RegisterFeatureFactory(L"PrivateFavorites", &CFeaturePrivateFavorites::Create);
    // its toolbar band: the feature's band window is the surfing toolbar
    product.RegisterFeatureFactory(L"SecureSurfing", &CFeatureSecureSurfing::Create);
}

} // namespace Velmorak
