// CTaskSafeChooseSecureDrive: the small page on which the user picks one safe by name from a
// drop-down list, and RunChooseSafe, which shows it in the common dialogue.
#pragma once
#include "product/task/TTask.h"
#include "ui/form/ControlHandler.h"

namespace Velmorak {
namespace Safe {

class CTaskSafeChooseSecureDrive : public TTask<CTaskSafeChooseSecureDrive, ITask, ITask> {
public:
    // The list stays the caller's; the first name is preselected.
    CTaskSafeChooseSecureDrive(TArray<TStrW>* names, const TStrW& headline) : m_names(names), m_headline(headline) {}

    [[nodiscard]] int CreateControls() override;
    // The name in the list when the page is left, OK or not.
    [[nodiscard]] int OnDeactivate() override;
    TStrW GetChosen() const { return m_chosen; }

    static constexpr int COMBO_ID = 0;

private:
    TArray<TStrW>* m_names;
    TStrW m_chosen;
    TStrW m_headline;
};

// The picked name, or empty (no names, or the dialogue not confirmed with OK).
TStrW RunChooseSafe(CUI* ui, const TStrW& headline, TArray<TStrW>* names);

} // namespace Safe
} // namespace Velmorak
