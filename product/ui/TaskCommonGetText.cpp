// The text input page and the UI service's question for one line of text.
#include "product/ui/TaskCommonGetText.h"
#include "product/ui/CommonDlg.h"

namespace Velmorak {

CTaskCommonGetText::CTaskCommonGetText(const wchar_t* text, const wchar_t* value, int readOnly, const wchar_t* hint)
    : m_value(value ? value : L""), m_hint(hint ? hint : L""), m_readOnly(readOnly)
{
    SetText(text);
}

CTaskCommonGetText::~CTaskCommonGetText()
{
    m_value.Empty();
    m_hint.Empty();
}

int CTaskCommonGetText::CreateControls()
{
    (void)CTaskCommonMessageImpl::CreateControls(); // the message page always builds
    m_editId = AllocateControlId();
    AddHandler(m_editId, &CTaskCommonGetText::OnEditChange, EN_CHANGE);
    if (m_value.GetLength() > SHORT_VALUE_LENGTH)
        SetLayoutColumn(100);
    AddEdit(m_editId, m_value, m_readOnly ? FORM_EDIT_READONLY : FORM_EDIT_TEXT);
    if (!m_hint.IsEmpty()) {
        AdvanceLayout(HINT_GAP);
        AddLabel(-1, m_hint);
    }
    return 0;
}

int CTaskCommonGetText::OnPageShown()
{
    SetEditSelection(m_editId, 0, -1, FALSE);
    (void)SetFocusControl(m_editId); // the window that had the focus is of no interest
    return 0;
}

void CTaskCommonGetText::OnEditChange()
{
    m_value = GetControlText(m_editId);
}

int CUI::GetTextFromUser(const wchar_t* text, TStrW& value, int readOnly, const wchar_t* hint)
{
    CTaskCommonGetText page(text, value, readOnly, hint);
    int result = RunCommonDlg(&page, COMMONDLG_BUTTONS_OKCANCEL, COMMONDLG_ICON_INPUT, COMMONDLG_LAYOUT_ICON_RIGHT,
                              L"", 0, RESULT_SUCCESS);
    if (result == RESULT_SUCCESS)
        value = page.GetValue();
    return result;
}

} // namespace Velmorak
