// The password manager window as the feature starts it: one function the window's library
// installs, so that the feature does not depend on the window.
#pragma once

namespace Velmorak {

class CUI;

namespace PasswordManager {

class CPasswordManager;

// Runs the password manager window modally in the feature process and returns when it closed.
// manager: the feature's object, for the window's own start of the station methods.
using PasswordManagerWindowRunner = int (*)(CPasswordManager& manager, CUI& ui);

// Installs the window; null restores the placeholder, which shows no window and answers 0.
void SetPasswordManagerWindowRunner(PasswordManagerWindowRunner runner);
int RunPasswordManagerWindow(CPasswordManager& manager, CUI& ui);

} // namespace PasswordManager
} // namespace Velmorak
