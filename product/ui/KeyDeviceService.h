// What the UI service's key-device and get-password operations need from the password library
// (passwordpages/): as with PasswordService.h, a module that links that library installs the
// implementation at start-up and CUI forwards to it.
#pragma once
#include "core/placeholders/TagMap.h"
#include "core/text/Str.h"

namespace Velmorak {

class CUI;
class CPassword;
class IPasswordValidator;
class IKeyDevice;
class CTaskChain;

// The options of CUI::GetPasswordDlg.
struct CGetPasswordOptions {
    // Window properties set (value 1) on the page's window, one per name.
    CTagMap Properties;
    // The hosting dialog's caption; empty keeps the dialog's own.
    TStrW Caption;
    // Set: a password fetched from a key device is deleted from it once it was accepted.
    int RemoveFromKeyDevice = 0;
};

class IKeyDeviceService {
public:
    [[nodiscard]] virtual int GetPasswordDlg(CUI& ui, const wchar_t* prompt, CPassword& password, IPasswordValidator* validator,
                               const CGetPasswordOptions& options) = 0;
    [[nodiscard]] virtual int GetPasswordFromKeyDevice(CUI& ui, CPassword& password, IPasswordValidator* validator,
                                         IKeyDevice* device) = 0;
    [[nodiscard]] virtual int GetNewPasswordWithKeyDevice(CUI& ui, CPassword& password, IKeyDevice* device) = 0;
    virtual CTaskChain* CreateGetNewPasswordTaskChainKeyDevice(CUI& ui, CPassword& password, IKeyDevice* device) = 0;

protected:
    ~IKeyDeviceService() {}
};

// The installed implementation; null until a module installs one, and then the operations of
// CUI answer RESULT_NOT_INSTALLED (the chain factory null) and show nothing.
IKeyDeviceService* GetKeyDeviceService();
// null takes it away again. The caller keeps it alive while it is set.
void SetKeyDeviceService(IKeyDeviceService* service);

} // namespace Velmorak
