// What the UI service's password operations need from the password library (passwordpages/): that
// library sits above this one, so a module that links it installs its implementation at
// start-up, as it installs the secure-deletion engine, and CUI forwards to it.
#pragma once
#include "core/containers/Array.h"
#include "core/text/Str.h"

namespace Velmorak {

class CUI;
class CPassword;
class CVariant;
class IPasswordPolicy;

// The options of CUI::GetNewPasswordDlg.
struct CNewPasswordOptions {
    // Paths of key devices the password must not be stored on.
    TArray<TStrW> excludedDevicePaths;
    // Set: a typed password is handed out as typed, not in its hashed form.
    int plainPassword = 0;
    // Set: the dialog's window carries UI_IGNOREDIALOG_PROPERTY = 1 (UI_PASSWORD_IGNOREDIALOG).
    int ignoreDialog = 0;
};

class IPasswordService {
public:
    [[nodiscard]] virtual int GetNewPasswordDlg(CUI& ui, const wchar_t* text, CPassword& password, IPasswordPolicy* policy,
                                  const CNewPasswordOptions& options) = 0;
    virtual TStrW GetPasswordQualityText(CUI& ui, int bits) = 0;
    [[nodiscard]] virtual int AskUseBadPassword(CUI& ui, const CPassword& password) = 0;
    [[nodiscard]] virtual int GeneratePasswordDlg(CUI& ui, TStrW& password) = 0;
    [[nodiscard]] virtual int GetRandomDataFromUser(CUI& ui, CVariant& data) = 0;

protected:
    ~IPasswordService() {}
};

// The installed implementation; null until a module installs one, and then the password
// operations of CUI answer RESULT_NOT_INSTALLED and show nothing.
IPasswordService* GetPasswordService();
// null takes it away again. The caller keeps it alive while it is set.
void SetPasswordService(IPasswordService* service);

} // namespace Velmorak
