// The password manager window as the feature's process shows it: the program installs it once
// at start, before the product runs.
#pragma once

namespace Velmorak {
namespace PasswordManager {

// The feature's main step then shows the window over the product's password manager host,
// with the manager's methods on the product station for as long as the window exists.
void InstallPasswordManagerWindow();

} // namespace PasswordManager
} // namespace Velmorak
