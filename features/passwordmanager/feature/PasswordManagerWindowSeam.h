// The password manager window as the feature starts it: one function the window's library
// installs, so that the feature does not depend on the window.
#pragma once

namespace Velmorak {

class CFeaturePasswordManager;
class CUI;

namespace PasswordManager {

// Runs the password manager window modally in the feature process and returns when it closed.
// feature: its password manager object, the station methods (StartResidentServices(0), or a
// CPasswordManagerPeers of the window's own manager), its station and IsWindowOpen; ui: the
// feature's UI service.
using PasswordManagerWindowRunner = int (*)(CFeaturePasswordManager& feature, CUI& ui);

// Installs the window; null restores the placeholder, which shows no window and answers 0.
void SetPasswordManagerWindowRunner(PasswordManagerWindowRunner runner);
[[nodiscard]] int RunPasswordManagerWindow(CFeaturePasswordManager& feature, CUI& ui);

} // namespace PasswordManager
} // namespace Velmorak
