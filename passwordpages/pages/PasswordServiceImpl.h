// The password operations of the UI service (product/ui/PasswordService.h), made of this
// library's pages and dialogs.
#pragma once
#include "product/ui/PasswordService.h"

namespace Velmorak {

class CPasswordServiceImpl : public IPasswordService {
public:
    [[nodiscard]] int GetNewPasswordDlg(CUI& ui, const wchar_t* text, CPassword& password, IPasswordPolicy* policy,
                          const CNewPasswordOptions& options) override;
    TStrW GetPasswordQualityText(CUI& ui, int bits) override;
    [[nodiscard]] int AskUseBadPassword(CUI& ui, const CPassword& password) override;
    [[nodiscard]] int GeneratePasswordDlg(CUI& ui, TStrW& password) override;
    [[nodiscard]] int GetRandomDataFromUser(CUI& ui, CVariant& data) override;
};

// Makes the module's password pages the ones CUI's password operations reach; once at
// start-up by every module that links this library.
void InstallPasswordService();

} // namespace Velmorak
