// CTaskAutoFillDone: the message after a fill, with the check box that stops filling the page.
#pragma once
#include "product/task/TTask.h"
#include "product/ui/TaskCommonMessage.h"

namespace Velmorak {
namespace PasswordManager {

class CTaskAutoFillDone : public CTaskCommonMessageImpl<TTask<CTaskAutoFillDone, ITask, ITask>> {
public:
    CTaskAutoFillDone(const wchar_t* text, const wchar_t* checkBoxText);
    [[nodiscard]] int CreateControls() override;
    // Nothing to stop: the message has only OK.
    [[nodiscard]] int OnCancel() override { return 0; }
    [[nodiscard]] int OnDeactivate() override;
    // The check box's state when the page was left.
    [[nodiscard]] int IsChecked() const { return m_checked; }
    [[nodiscard]] int GetCheckBoxId() const { return m_checkBoxId; }

private:
    TStrW m_checkBoxText;
    int m_checkBoxId = -1;
    int m_checked = 0;
};

} // namespace PasswordManager
} // namespace Velmorak
