// The password operations of the UI service.
#include "core/base/Result.h"
#include "passwordpages/pages/GeneratePasswordPages.h"
#include "passwordpages/pages/PasswordServiceImpl.h"
#include "passwordpages/pages/RandomDataDlg.h"
#include "passwordpages/pages/TaskGetNewPassword.h"
#include "passwords/quality/BadPasswordLists.h"
#include "passwords/quality/PasswordQuality.h"
#include "product/ui/LocalizedText.h"

namespace Velmorak {

int CPasswordServiceImpl::GetNewPasswordDlg(CUI& ui, const wchar_t* text, CPassword& password, IPasswordPolicy* policy,
                                            const CNewPasswordOptions& options)
{
    return RunNewPasswordPage(ui, text, password, policy, options);
}

TStrW CPasswordServiceImpl::GetPasswordQualityText(CUI&, int bits)
{
    return LoadStringFormated(PasswordQualityTextKey(PasswordQualityLevel(bits > 0 ? unsigned(bits) : 0)));
}

int CPasswordServiceImpl::AskUseBadPassword(CUI& ui, const CPassword& password)
{
    if (!CBadPasswordLists().Contains(password))
        return RESULT_SUCCESS;
    return AskUseListedPassword(ui);
}

int CPasswordServiceImpl::GeneratePasswordDlg(CUI& ui, TStrW& password)
{
    return Velmorak::GeneratePasswordDlg(ui, password);
}

int CPasswordServiceImpl::GetRandomDataFromUser(CUI& ui, CVariant& data)
{
    return Velmorak::GetRandomDataFromUser(ui, data);
}

void InstallPasswordService()
{
    static CPasswordServiceImpl service;
    SetPasswordService(&service);
}

} // namespace Velmorak
