// The message after a fill.
#include "features/passwordmanager/formfill/TaskAutoFillDone.h"

namespace Velmorak {
namespace PasswordManager {

CTaskAutoFillDone::CTaskAutoFillDone(const wchar_t* text, const wchar_t* checkBoxText) : m_checkBoxText(checkBoxText)
{
    SetText(text);
}

int CTaskAutoFillDone::CreateControls()
{
    const int result = CTaskCommonMessageImpl::CreateControls();
    m_checkBoxId = AllocateControlId();
    AddCheckBox(m_checkBoxId, m_checkBoxText, FALSE);
    return result;
}

int CTaskAutoFillDone::OnDeactivate()
{
    m_checked = m_checkBoxId >= 0 && GetCheck(m_checkBoxId) ? 1 : 0;
    return CTaskCommonMessageImpl::OnDeactivate();
}

} // namespace PasswordManager
} // namespace Velmorak
