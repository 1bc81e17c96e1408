#include "core/base/Result.h"
#include "passwordpages/pages/TaskGetRandomData.h"
#include "product/ui/LocalizedText.h"

namespace Velmorak {

namespace {

// Dialog units between the message and the status label, and between the label and the bar.
constexpr int kStatusGap = 10;
constexpr int kBarGap = 3;

} // namespace

CTaskGetRandomData::~CTaskGetRandomData()
{
    m_entropy.Reset();
}

int CTaskGetRandomData::CreateControls()
{
    SetText(LoadStringFormated(L"IDS_RANDOM_MOVEMOUSE_TASK"));
    if (const int result = Base::CreateControls())
        return result;
    AdvanceLayout(kStatusGap);
    m_statusId = AllocateControlId();
    AddLabel(m_statusId, L" ");
    AdvanceLayout(kBarGap);
    m_barId = AllocateControlId();
    AddProgressBar(m_barId, 0, CMouseEntropy::kBytesWanted);
    m_shownProgress = -1;
    ShowProgress();
    return 0;
}

int CTaskGetRandomData::OnPageShown()
{
    EnableNext(m_finished);
    return 0;
}

BOOL CTaskGetRandomData::OnMouseMove(UINT, int x, int y)
{
    if (m_finished || !m_entropy.AddMovement(int16_t(x), int16_t(y)))
        return FALSE;
    ShowProgress();
    if (m_entropy.IsComplete())
        Finish();
    return FALSE;  // the wizard still sees its own pointer move
}

void CTaskGetRandomData::OnIdle()
{
    ShowProgress();
}

void CTaskGetRandomData::ShowProgress()
{
    const int progress = m_entropy.GetCount();  // of 100: the percentage
    if (m_barId < 0 || progress == m_shownProgress)
        return;
    m_shownProgress = progress;
    SetProgress(m_barId, double(progress));
}

void CTaskGetRandomData::Finish()
{
    m_finished = true;
    m_result = m_entropy.Finish(m_result.GetSize());
    EnableNext(TRUE);
    GoNext();
}

int CTaskGetRandomData::OnActivate()
{
    // A page shown again gathers anew: its earlier bytes are spent.
    m_entropy.Reset();
    m_finished = false;
    m_cancel = 0;
    m_shownProgress = -1;
    return Base::OnActivate();
}

int CTaskGetRandomData::OnDeactivate()
{
    m_cancel = m_finished ? 0 : RESULT_USER_CANCELED;
    return Base::OnDeactivate();
}

int CTaskGetRandomData::OnBack()
{
    m_cancel = RESULT_USER_CANCELED;
    return Base::OnBack();
}

int CTaskGetRandomData::OnNext()
{
    if (!m_finished)
        m_cancel = RESULT_USER_CANCELED;
    return Base::OnNext();
}

int CTaskGetRandomData::OnCancel()
{
    m_cancel = RESULT_USER_CANCELED;
    return Base::OnCancel();
}

} // namespace Velmorak
