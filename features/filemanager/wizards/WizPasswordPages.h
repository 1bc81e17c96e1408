// The password pages of the file manager wizard: the password of the file to decrypt or unhide
// (GETPASSWORD) and the new password of the file to write (GETNEWPASSWORD).
#pragma once
#include "features/filemanager/wizards/TaskDefaultFM.h"
#include "passwordpages/keydevicepages/TaskGetPassword.h"
#include "passwordpages/pages/TaskGetNewPassword.h"

namespace Velmorak::FileManager {

// Any non-empty entry passes: whether it opens the file shows on the page that opens it, which
// sends the user back here when it does not.
class CTaskGetPasswordEx : public CTaskGetPassword, public CDynWizChild {
public:
    CTaskGetPasswordEx();
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
};

class CTaskGetNewPasswordEx : public CTaskDefaultFMImpl<CTaskGetNewPassword> {
public:
    explicit CTaskGetNewPasswordEx(IPasswordPolicy* policy) : CTaskDefaultFMImpl<CTaskGetNewPassword>(policy) {}
    [[nodiscard]] int CreateControls() override;
    [[nodiscard]] int VetoNext() override;
    [[nodiscard]] int OnWizardNext() override;
};

} // namespace Velmorak::FileManager
