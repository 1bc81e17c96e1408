// The UI service's password operations, forwarded to the implementation the module installed.
#include "product/ui/PasswordService.h"
#include "core/base/Result.h"
#include "crypto/keys/Password.h"
#include "product/ui/UI.h"

namespace Velmorak {

namespace {

IPasswordService* g_passwordService = nullptr;

} // namespace

IPasswordService* GetPasswordService()
{
    return g_passwordService;
}

void SetPasswordService(IPasswordService* service)
{
    g_passwordService = service;
}

int CUI::GetNewPasswordDlg(const wchar_t* text, CPassword& password, IPasswordPolicy* policy,
                           const CNewPasswordOptions& options)
{
    IPasswordService* service = GetPasswordService();
    return service ? service->GetNewPasswordDlg(*this, text, password, policy, options) : RESULT_NOT_INSTALLED;
}

int CUI::IsNonTextPassword(const CPassword& password)
{
    return password.GetType() != L"TEXT" ? 1 : 0;
}

TStrW CUI::GetPasswordQualityText(int strength)
{
    IPasswordService* service = GetPasswordService();
    return service ? service->GetPasswordQualityText(*this, strength) : TStrW();
}

int CUI::AskUseBadPassword(const CPassword& password)
{
    IPasswordService* service = GetPasswordService();
    return service ? service->AskUseBadPassword(*this, password) : RESULT_NOT_INSTALLED;
}

int CUI::GeneratePasswordDlg(TStrW& password)
{
    password.Empty();
    IPasswordService* service = GetPasswordService();
    return service ? service->GeneratePasswordDlg(*this, password) : RESULT_NOT_INSTALLED;
}

int CUI::GetRandomDataFromUser(CVariant& data)
{
    IPasswordService* service = GetPasswordService();
    return service ? service->GetRandomDataFromUser(*this, data) : RESULT_NOT_INSTALLED;
}

} // namespace Velmorak
