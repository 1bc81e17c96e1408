#include "passwords/keydevicepages/KeyDeviceServiceImpl.h"
#include "core/base/Result.h"
#include "passwords/keydevicepages/TaskGetPassword.h"
#include "passwords/keydevicepages/TaskInsertRequest.h"
#include "product/ui/LocalizedText.h"
#include "product/ui/UI.h"

namespace Velmorak {

int CKeyDeviceServiceImpl::GetPasswordDlg(CUI& ui, const wchar_t* prompt, CPassword& password,
                                          IPasswordValidator* validator, const CGetPasswordOptions& options)
{
    return RunGetPasswordPage(ui, prompt, password, validator, options);
}

int CKeyDeviceServiceImpl::GetPasswordFromKeyDevice(CUI& ui, CPassword& password, IPasswordValidator* validator,
                                                    IKeyDevice* device)
{
    return Velmorak::GetPasswordFromKeyDevice(ui, password, validator, device);
}

int CKeyDeviceServiceImpl::GetNewPasswordWithKeyDevice(CUI&, CPassword&, IKeyDevice*)
{
    return RESULT_NOT_IMPLEMENTED;
}

ITaskChain* CKeyDeviceServiceImpl::CreateGetNewPasswordTaskChainKeyDevice(CUI&, CPassword&, IKeyDevice*)
{
    return nullptr;
}

int GetPasswordFromKeyDevice(CUI& ui, CPassword& password, IPasswordValidator* validator, IKeyDevice* device)
{
    if (!validator || !device)
        return RESULT_PARAMETER_INVALID;
    CTagMap tags = MakeKeyDeviceTagMap(device);
    int waited = RunInsertRequest(ui, tags.Expand(LoadStringFormated(L"IDS_KEYDEVICE_INSERT_REQUEST")), device);
    if (waited == RESULT_SUCCESS && device->ReadPassword(password) == RESULT_SUCCESS &&
        validator->Validate(password) == RESULT_SUCCESS)
        return RESULT_SUCCESS;
    return RunGetPasswordPage(ui, tags.Expand(LoadStringFormated(L"IDS_KEYDEVICE_PASSWORD_FALLBACK")), password,
                              validator, CGetPasswordOptions());
}

void InstallKeyDeviceService()
{
    static CKeyDeviceServiceImpl service;
    SetKeyDeviceService(&service);
}

} // namespace Velmorak
