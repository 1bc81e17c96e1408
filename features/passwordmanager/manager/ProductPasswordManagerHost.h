// CProductPasswordManagerHost: the product's answers to what the password manager asks.
#pragma once
#include "features/passwordmanager/manager/PasswordManagerHost.h"

namespace Velmorak {

class CFeature;
class CProduct;

namespace PasswordManager {

// The product and the feature outlive the host. Without a feature the host answers for the
// feature id "PasswordManager" and the product's typed-password policy.
class CProductPasswordManagerHost : public IPasswordManagerHost {
public:
    CProductPasswordManagerHost(CProduct& product, CFeature* feature);
    virtual ~CProductPasswordManagerHost() {}

    CConfig* GetConfig() override;
    TStrW GetUserDataFolder() override;
    [[nodiscard]] int GetRunMode() override;
    // The first predecessor's configuration path, '/' form with a trailing '/', followed by the
    // feature id; empty without a predecessor or when its path is empty.
    TStrW GetPredecessorSettingsKey() override;
    TStrW GetProductName() override;
    IPasswordPolicy* GetPasswordPolicy() override;

private:
    CProduct& m_product;
    CFeature* m_feature;
};

} // namespace PasswordManager
} // namespace Velmorak
