// The temp-files details dialog.
#include "features/tracecatalogue/windows/DlgITDDetailsTempFiles.h"
#include "core/base/Result.h"
#include "core/text/TextConversion.h"

namespace Velmorak {

namespace {

int Clamp(long value)
{
    if (value > CDlgITDDetailsTempFiles::MAX_AGE)
        return CDlgITDDetailsTempFiles::MAX_AGE;
    if (value < CDlgITDDetailsTempFiles::MIN_AGE)
        return CDlgITDDetailsTempFiles::MIN_AGE;
    return int(value);
}

TStrW Decimal(int value)
{
    TStrW text;
    text.Format(L"%d", value);
    return text;
}

} // namespace

int CDlgITDDetailsTempFiles::Show(CUIHost* ui, int* maxAge, BOOL* useAge)
{
    CDlgITDDetailsTempFiles dialog(*maxAge, *useAge);
    if (ui)
        dialog.CopyFrom(ui);
    if (dialog.DoModal() != IDOK)
        return RESULT_USER_CANCELED;
    *maxAge = dialog.m_maxAge;
    *useAge = dialog.m_useAge ? TRUE : FALSE;
    return RESULT_SUCCESS;
}

int CDlgITDDetailsTempFiles::ClampedAge(const wchar_t* text)
{
    return Clamp(ParseLong(text));
}

void CDlgITDDetailsTempFiles::OnBeforeBuild()
{
    SetControlId(L"CtrlCheckUseAge", ID_CHECK_USE_AGE);
    SetControlId(L"CtrlEditAllowedAge", ID_EDIT_ALLOWED_AGE);
    CXMLDialogImpl::OnBeforeBuild();
}

void CDlgITDDetailsTempFiles::RegisterStandardActions()
{
    RegisterAction(L"OnCheckUseAge", &CDlgITDDetailsTempFiles::OnUpdate);
    RegisterAction(L"OnEditAllowedAge", &CDlgITDDetailsTempFiles::OnUpdate);
    CXMLDialogImpl::RegisterStandardActions();
}

BOOL CDlgITDDetailsTempFiles::OnInitDialog()
{
    const BOOL result = CXMLDialogImpl::OnInitDialog();
    m_updating = true;
    SetCheck(ID_CHECK_USE_AGE, m_useAge ? BST_CHECKED : BST_UNCHECKED);
    EnableControl(ID_EDIT_ALLOWED_AGE, m_useAge ? TRUE : FALSE);
    m_maxAge = Clamp(m_maxAge);
    SetControlText(ID_EDIT_ALLOWED_AGE, Decimal(m_maxAge));
    m_updating = false;
    return result;
}

void CDlgITDDetailsTempFiles::OnUpdate()
{
    // writing the clamped number back raises the edit's change notification again
    if (m_updating)
        return;
    m_updating = true;
    m_useAge = GetCheck(ID_CHECK_USE_AGE) == BST_CHECKED ? 1 : 0;
    EnableControl(ID_EDIT_ALLOWED_AGE, m_useAge ? TRUE : FALSE);
    const TStrW text = GetControlText(ID_EDIT_ALLOWED_AGE);
    m_maxAge = ClampedAge(text);
    const TStrW clamped = Decimal(m_maxAge);
    if (text != clamped)
        SetControlText(ID_EDIT_ALLOWED_AGE, clamped);
    m_updating = false;
}

} // namespace Velmorak
