// The password pages of the file manager wizard.
#include "features/filemanager/wizards/WizPasswordPages.h"
#include "core/files/Path.h"

namespace Velmorak::FileManager {

// The page is its own validator: the entry is compared with itself.
CTaskGetPasswordEx::CTaskGetPasswordEx() : CTaskGetPassword(this, L"", CGetPasswordOptions()) {}

int CTaskGetPasswordEx::CreateControls()
{
    SetPrompt(GetPageText(L"ENTER_PASSWORD_FOR_X", GetFileNameComponent(GetData()->path)));
    return CTaskGetPassword::CreateControls();
}

int CTaskGetPasswordEx::VetoNext()
{
    const int result = ValidatePassword();
    if (result == 0)
        GetData()->password = GetPassword();
    return result;
}

int CTaskGetNewPasswordEx::CreateControls()
{
    const TStrW name = GetFileNameComponent(GetData()->path);
    TStrW text;
    if (IsEncryptCommand(GetCommand()))
        text = GetPageText(L"ENTER_PASSWORD_ENCRYPT_X", name);
    else if (IsHideCommand(GetCommand()))
        text = GetPageText(L"ENTER_PASSWORD_HIDE_IN_X", name);
    if (!text.IsEmpty())
        SetExtraText(text);
    return CTaskGetNewPassword::CreateControls();
}

int CTaskGetNewPasswordEx::VetoNext()
{
    const int result = ValidateNewPassword();
    return result != 0 ? result : OnWizardNext();
}

int CTaskGetNewPasswordEx::OnWizardNext()
{
    GetData()->password = CPassword::GetPassword();
    return 0;
}

} // namespace Velmorak::FileManager
