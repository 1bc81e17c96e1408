// The band library's features.
#include "browserband/band/TavrixInternetExplorerPlugin.h"
#include "features/privatefavorites/feature/FeaturePrivateFavorites.h"

namespace Velmorak {

void CTavrixInternetExplorerPlugin::RegisterBandFeatures(CProduct& product)
{
    product.RegisterFeatureFactory(L"PrivateFavorites", &CFeaturePrivateFavorites::Create);
}

} // namespace Velmorak
