// The page that picks one safe.
#include "features/safe/collection/ChooseSafePage.h"
#include "product/ui/CommonDlg.h"

namespace Velmorak {
namespace Safe {

int CTaskSafeChooseSecureDrive::CreateControls()
{
    AddLabel(-1, m_headline);
    AddLabel(-1, GetHostUI() ? GetHostUI()->LoadString(L"IDS_SAFE_DLG_ID") : TStrW(L"IDS_SAFE_DLG_ID"));
    const TStrW first = m_names && m_names->GetCount() ? (*m_names)[0] : TStrW();
    AddComboBox(COMBO_ID, first, m_names, CBS_DROPDOWNLIST);
    return 0;
}

int CTaskSafeChooseSecureDrive::OnDeactivate()
{
    m_chosen = GetControlText(COMBO_ID);
    return TTask::OnDeactivate();
}

TStrW RunChooseSafe(CUI* ui, const TStrW& headline, TArray<TStrW>* names)
{
    if (!names || !names->GetCount())
        return TStrW();
    CTaskSafeChooseSecureDrive page(names, headline);
    const int result = ui->RunCommonDlg(&page, COMMONDLG_BUTTONS_OKCANCEL, COMMONDLG_ICON_NONE, COMMONDLG_LAYOUT_ICON_RIGHT, L"", 0, 0);
    return result == RESULT_SUCCESS ? page.GetChosen() : TStrW();
}

} // namespace Safe
} // namespace Velmorak
