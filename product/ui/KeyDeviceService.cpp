// The UI service's key-device and get-password operations, forwarded to the implementation the
// module installed.
#include "product/ui/KeyDeviceService.h"
#include "core/base/Result.h"
#include "product/ui/UI.h"

namespace Velmorak {

namespace {

IKeyDeviceService* g_keyDeviceService = nullptr;

} // namespace

IKeyDeviceService* GetKeyDeviceService()
{
    return g_keyDeviceService;
}

void SetKeyDeviceService(IKeyDeviceService* service)
{
    g_keyDeviceService = service;
}

int CUI::GetPasswordDlg(const wchar_t* prompt, CPassword& password, IPasswordValidator* validator,
                        const CGetPasswordOptions& options)
{
    IKeyDeviceService* service = GetKeyDeviceService();
    return service ? service->GetPasswordDlg(*this, prompt, password, validator, options) : RESULT_NOT_INSTALLED;
}

int CUI::GetPasswordFromKeyDevice(CPassword& password, IPasswordValidator* validator, IKeyDevice* device)
{
    IKeyDeviceService* service = GetKeyDeviceService();
    return service ? service->GetPasswordFromKeyDevice(*this, password, validator, device) : RESULT_NOT_INSTALLED;
}

int CUI::GetNewPasswordWithKeyDevice(CPassword& password, IKeyDevice* device)
{
    IKeyDeviceService* service = GetKeyDeviceService();
    return service ? service->GetNewPasswordWithKeyDevice(*this, password, device) : RESULT_NOT_INSTALLED;
}

CTaskChain* CUI::CreateGetNewPasswordTaskChainKeyDevice(CPassword& password, IKeyDevice* device)
{
    IKeyDeviceService* service = GetKeyDeviceService();
    return service ? service->CreateGetNewPasswordTaskChainKeyDevice(*this, password, device) : nullptr;
}

} // namespace Velmorak
