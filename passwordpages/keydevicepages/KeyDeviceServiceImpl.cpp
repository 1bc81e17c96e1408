#include "passwordpages/keydevicepages/KeyDeviceServiceImpl.h"
#include "core/base/Result.h"
#include "passwordpages/keydevicepages/NewPasswordWithKeyDevice.h"
#include "passwordpages/keydevicepages/StoreOnKeyDeviceWizard.h"
#include "passwordpages/keydevicepages/TaskGetPassword.h"
#include "passwords/policy/PasswordPolicy.h"
#include "product/ui/PasswordService.h"
#include "passwordpages/keydevicepages/TaskInsertRequest.h"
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

int CKeyDeviceServiceImpl::GetNewPasswordWithKeyDevice(CUI& ui, CPassword& password, IKeyDevice* device)
{
    return Velmorak::GetNewPasswordWithKeyDevice(ui, password, device);
}

CTaskChain* CKeyDeviceServiceImpl::CreateGetNewPasswordTaskChainKeyDevice(CUI&, CPassword& password, IKeyDevice* device)
{
    return new CGetNewPasswordTaskChainKeyDevice(password, device);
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

namespace {

// The new-password operation of the installed password service, followed by the storing wizard
// when the user chose to keep the password on a key device; the other operations unchanged.
class CKeyDevicePasswordService : public IPasswordService {
public:
    IPasswordService* m_inner = nullptr;

    int GetNewPasswordDlg(CUI& ui, const wchar_t* text, CPassword& password, IPasswordPolicy* policy,
                          const CNewPasswordOptions& options) override
    {
        int result = m_inner->GetNewPasswordDlg(ui, text, password, policy, options);
        // the page alone hands a key-device password back as not stored
        if ((result != RESULT_SUCCESS && result != RESULT_NOT_IMPLEMENTED) ||
            password.GetType().Compare(PASSWORD_TYPE_KEY_DEVICE) != 0)
            return result;
        return StoreNewPasswordOnKeyDevice(ui, password, options.excludedDevicePaths);
    }
    TStrW GetPasswordQualityText(CUI& ui, int bits) override { return m_inner->GetPasswordQualityText(ui, bits); }
    int AskUseBadPassword(CUI& ui, const CPassword& password) override
    {
        return m_inner->AskUseBadPassword(ui, password);
    }
    int GeneratePasswordDlg(CUI& ui, TStrW& password) override { return m_inner->GeneratePasswordDlg(ui, password); }
    int GetRandomDataFromUser(CUI& ui, CVariant& data) override { return m_inner->GetRandomDataFromUser(ui, data); }
};

} // namespace

void InstallKeyDeviceService()
{
    static CKeyDeviceServiceImpl service;
    SetKeyDeviceService(&service);
    static CKeyDevicePasswordService passwords;
    IPasswordService* installed = GetPasswordService();
    if (installed && installed != &passwords) {
        passwords.m_inner = installed;
        SetPasswordService(&passwords);
    }
}

} // namespace Velmorak
