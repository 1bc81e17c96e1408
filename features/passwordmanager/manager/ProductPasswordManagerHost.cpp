#include "features/passwordmanager/manager/ProductPasswordManagerHost.h"
#include "core/base/Result.h"
#include "core/files/Path.h"
#include "features/passwordmanager/settings/PasswordManagerConfigItems.h"
#include "product/feature/Feature.h"
#include "product/framework/Product.h"

namespace Velmorak {
namespace PasswordManager {

CProductPasswordManagerHost::CProductPasswordManagerHost(CProduct& product, CFeature* feature)
    : m_product(product), m_feature(feature)
{
}

CConfig* CProductPasswordManagerHost::GetConfig() { return m_product.GetConfig(); }

TStrW CProductPasswordManagerHost::GetUserDataFolder() { return m_product.GetUserApplicationDataDirectory(); }

int CProductPasswordManagerHost::GetRunMode() { return m_product.GetRunMode(); }

TStrW CProductPasswordManagerHost::GetPredecessorSettingsKey()
{
    TArray<TStrW> ids;
    (void)m_product.GetPredecessorIDs(ids);  // always 0
    TStrW path;
    if (ids.GetCount() == 0 || m_product.GetPredecessorConfigPath(ids[0], path) != RESULT_SUCCESS || path.IsEmpty())
        return TStrW();
    const TStrW id = m_feature ? m_feature->GetID() : TStrW(PASSWORDMANAGER_CONFIGKEY);
    return MakeSlashDirectoryPath(path) + id;
}

TStrW CProductPasswordManagerHost::GetProductName() { return m_product.GetVerboseName(0); }

IPasswordPolicy* CProductPasswordManagerHost::GetPasswordPolicy()
{
    return m_product.GetPasswordPolicyForFeature(m_feature);
}

} // namespace PasswordManager
} // namespace Velmorak
