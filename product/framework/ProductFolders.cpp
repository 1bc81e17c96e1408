// The product's own folders below the system's.
#include "product/framework/ProductFolders.h"
#include "core/files/KnownFolders.h"
#include "core/registry/UserFolders.h"
#include "product/framework/Product.h"

namespace Velmorak {

TStrW ProductFolderBelow(const TStrW& folder, const TStrW& below)
{
    if (folder.IsEmpty() || below.IsEmpty())
        return TStrW();
    return folder + below;
}

TStrW CProduct::GetTemporaryDirectory()
{
    return ProductFolderBelow(GetWindowsTempDir(), GetWorkingDirectory());
}

TStrW CProduct::GetUserApplicationDataDirectory()
{
    return ProductFolderBelow(GetUserApplicationDataDir(), GetCompanyKeyPrefix());
}

} // namespace Velmorak
