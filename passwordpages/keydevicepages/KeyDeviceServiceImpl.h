// The UI service's get-password and key-device operations (product/ui/KeyDeviceService.h), made
// of this library's pages.
#pragma once
#include "product/ui/KeyDeviceService.h"

namespace Velmorak {

class CKeyDeviceServiceImpl : public IKeyDeviceService {
public:
    [[nodiscard]] int GetPasswordDlg(CUI& ui, const wchar_t* prompt, CPassword& password, IPasswordValidator* validator,
                       const CGetPasswordOptions& options) override;
    [[nodiscard]] int GetPasswordFromKeyDevice(CUI& ui, CPassword& password, IPasswordValidator* validator,
                                 IKeyDevice* device) override;
    [[nodiscard]] int GetNewPasswordWithKeyDevice(CUI& ui, CPassword& password, IKeyDevice* device) override;
    CTaskChain* CreateGetNewPasswordTaskChainKeyDevice(CUI& ui, CPassword& password, IKeyDevice* device) override;
};

// The password from the key device after the insert request; the password page with the
// fallback text when the user gave up waiting, the device could not deliver or the validator
// refused what it delivered.
[[nodiscard]] int GetPasswordFromKeyDevice(CUI& ui, CPassword& password, IPasswordValidator* validator, IKeyDevice* device);

// Makes this module's pages the ones CUI's get-password and key-device operations reach, and
// lets a new password chosen for a key device be stored on one; once at start-up by every
// module that links this library, after InstallPasswordService.
void InstallKeyDeviceService();

} // namespace Velmorak
