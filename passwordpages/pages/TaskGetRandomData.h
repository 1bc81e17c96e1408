// CTaskGetRandomData: the wizard page on which the user moves the mouse until 100 bytes of
// movement are gathered; then the random bytes its owner asked for are drawn from the pool and
// the page moves on by itself.
#pragma once
#include "core/variants/Variant.h"
#include "passwords/random/MouseEntropy.h"
#include "product/ui/TaskCommonMessage.h"

namespace Velmorak {

class CTaskGetRandomData : public CTaskCommonMessageImpl<TTask<CTaskGetRandomData, ITask, ITask>> {
    using Base = CTaskCommonMessageImpl<TTask<CTaskGetRandomData, ITask, ITask>>;

public:
    ~CTaskGetRandomData() override;

    // The owner sets the buffer's size to the number of bytes wanted before the page is shown;
    // once the movements are complete it holds that many random bytes.
    CVariant& GetResultBuffer() { return m_result; }
    [[nodiscard]] int GetGathered() const { return m_entropy.GetCount(); }
    bool IsComplete() const { return m_finished; }
    // RESULT_USER_CANCELED once the page was left before its bytes were complete, else 0.
    [[nodiscard]] int GetCancelValue() const { return m_cancel; }
    // The form's ids of the bar and the status label; -1 before they were made.
    [[nodiscard]] int GetProgressBarId() const { return m_barId; }
    [[nodiscard]] int GetStatusLabelId() const { return m_statusId; }

    [[nodiscard]] int CreateControls() override;
    // Next and Finish stay disabled until the bytes are complete.
    [[nodiscard]] int OnPageShown() override;
    // The wizard's own movements (not those over its controls) are gathered as in the
    // random-data dialog.
    BOOL OnMouseMove(UINT keys, int x, int y) override;
    // The display refresh: the bar shows the gathered bytes as a percentage.
    void OnIdle() override;
    [[nodiscard]] int OnActivate() override;
    [[nodiscard]] int OnDeactivate() override;
    [[nodiscard]] int OnBack() override;
    [[nodiscard]] int OnNext() override;
    [[nodiscard]] int OnCancel() override;

private:
    void ShowProgress();
    void Finish();

    CMouseEntropy m_entropy;
    CVariant m_result;
    bool m_finished = false;
    int m_cancel = 0;
    int m_shownProgress = -1;
    int m_barId = -1;
    int m_statusId = -1;
};

} // namespace Velmorak
