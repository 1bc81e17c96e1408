// The choice pages of the file manager wizard.
#include "features/filemanager/wizards/ChoicePages.h"

namespace Velmorak::FileManager {

void CTaskMySelect::AddOption(ITask* target, const wchar_t* key)
{
    m_targets.Add(target);
    m_texts.Add(GetPageText(key));
    if (m_targets.GetCount() == 1)
        SetNextTask(target);
}

void CTaskMySelect::RemoveOptions()
{
    m_targets.RemoveAll();
    m_texts.RemoveAll();
}

int CTaskMySelect::CreateControls()
{
    (void)CTaskDefaultFM::CreateControls();   // the base page's controls cannot fail (always 0)
    AdvanceLayout(10);
    for (int i = 0; i < m_targets.GetCount(); ++i) {
        AddRadioButton(i, TaskText(m_texts[i]), i == 0);
        // an option without a page (a feature that is not there) would end the wizard as if it
        // had been done
        if (!m_targets[i])
            EnableControl(i, FALSE);
        AddControlHandler(i, &CTaskMySelect::OnOptionClicked, i, BN_CLICKED);
    }
    return 0;
}

void CTaskMySelect::OnOptionClicked(LPARAM index)
{
    SetNextTask(m_targets[int(index)]);
}

int CTaskMySelect::GetCheckedOption()
{
    for (int i = 0; i < m_targets.GetCount(); ++i)
        if (GetCheck(i))
            return i;
    return 0;
}

void CTaskMySelect::CheckOption(int index)
{
    for (int i = 0; i < m_targets.GetCount(); ++i)
        SetCheck(i, i == index ? BST_CHECKED : BST_UNCHECKED);
}

int CTaskMySelect::OnWizardNext()
{
    const int checked = GetCheckedOption();
    if (checked < m_targets.GetCount())
        SetNextTask(m_targets[checked]);
    return 0;
}

int CTaskEncryptOrHide::OnPageShown()
{
    CheckOption(IsHideCommand(GetCommand()) ? 1 : 0);
    return 0;
}

int CTaskEncryptOrHide::OnWizardNext()
{
    const int checked = GetCheckedOption();
    Command().Set(checked == 0 ? FMWIZ_ENCRYPT : FMWIZ_HIDE);
    return CTaskMySelect::OnWizardNext();
}

int CTaskSearchOrSelect::OnPageShown()
{
    CheckOption(GetData()->search ? 0 : 1);
    return 0;
}

int CTaskSearchOrSelect::OnWizardNext()
{
    GetData()->search = GetCheckedOption() == 0 ? 1 : 0;
    return CTaskMySelect::OnWizardNext();
}

int CTaskShredOriginals::OnPageShown()
{
    const int option = GetData()->shred && GetOptionCount() > 0 && GetOptionTarget(0) ? 0 : 1;
    CheckOption(option);
    (void)CTaskMySelect::OnWizardNext();   // only links the chosen page: it never vetoes
    // after the link above: a new link refreshes the buttons
    EnableBack(FALSE);
    return 0;
}

int CTaskShredOriginals::OnWizardNext()
{
    GetData()->shred = GetCheckedOption() == 0 ? 1 : 0;
    return CTaskMySelect::OnWizardNext();
}

} // namespace Velmorak::FileManager
