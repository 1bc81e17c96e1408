// IPasswordManagerHost: what the password manager asks of the program around it.
#pragma once
#include "core/text/Str.h"

namespace Velmorak {

class CConfig;
class IPasswordPolicy;

namespace PasswordManager {

// The product answers these for the feature's and the window's managers; tests answer them
// with folders and keys of their own.
class IPasswordManagerHost {
public:
    // The configuration the settings are bound to.
    virtual CConfig* GetConfig() = 0;
    // The user's application-data folder of the product, '/' form ending with '/'.
    virtual TStrW GetUserDataFolder() = 0;
    // 5 for the resident process; it never writes the database.
    [[nodiscard]] virtual int GetRunMode() = 0;
    // The key below HKEY_CURRENT_USER where the product's predecessor kept its password-manager
    // settings ('/' form); empty when the product has no predecessor.
    virtual TStrW GetPredecessorSettingsKey() = 0;
    // The product's display name, for the texts that name it.
    virtual TStrW GetProductName() = 0;
    // The rules new database passwords must follow; null checks none. Owned by the host.
    virtual IPasswordPolicy* GetPasswordPolicy() = 0;

protected:
    ~IPasswordManagerHost() {}
};

} // namespace PasswordManager
} // namespace Velmorak
