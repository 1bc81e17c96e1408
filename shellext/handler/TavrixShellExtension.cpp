// The features TavrixSE hosts.
#include "shellext/handler/TavrixShellExtension.h"
#include "features/filemanager/feature/FeatureFileManager.h"
#include "features/shredder/feature/FeatureShredder.h"

namespace Velmorak {

void CTavrixShellExtension::RegisterFeatures(CProduct& product)
{
    product.RegisterFeatureFactory(L"Shredder", &CFeatureShredder::Create);
    product.RegisterFeatureFactory(L"FileManager", &CFeatureFileManager::Create);
}

} // namespace Velmorak
