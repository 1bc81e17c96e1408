// IStorePasswordPrompt: what the store's readers and writers ask for its password and report
// failures through. The tree hands in its dialogs (CStorePasswordDialogs); a test, fixed answers.
#pragma once

namespace Velmorak {
class CPassword;
namespace PrivateFavorites {

enum : int {
    STORE_PASSWORD_NEW = 0,      // AskStorePassword: a new password is chosen
    STORE_PASSWORD_EXISTING = 1, // AskStorePassword: the password of the existing store
};

class IStorePasswordPrompt {
public:
    virtual ~IStorePasswordPrompt() = default;
    // Nonzero when the password object now holds a password (the shared one, or a typed one,
    // which is then shared). attempt counts the passwords the file refused before.
    [[nodiscard]] virtual int AskStorePassword(CPassword& password, int mode, int attempt) = 0;
    // The file refused the password: no panel may use it any more.
    virtual void ForgetPassword() = 0;
    // A read or write of the store failed with the code.
    virtual void ShowError(int result) = 0;
};

} // namespace PrivateFavorites
} // namespace Velmorak
